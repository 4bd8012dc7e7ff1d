"""Every export is written all or not at all, and stops at Ctrl-C, tried as a user's machine
meets it: a file-size limit over an earlier export, a kill at any moment, SIGINT while it runs.

Each case runs in a child process (a limit, a kill or a signal must not reach the test run),
which exports a grid town once, changes the map so that the next export differs, and exports
it again under the fault. Afterwards every file of the earlier export holds its bytes or, once
renamed, the new export's whole; a temporary file left by a killed process is taken away by
the next export. The SIGINT case prints how long each call ran on after the signal."""

import hashlib
import json
import os
import pathlib
import signal
import subprocess
import sys
import textwrap
import time

import pytest

HERE = pathlib.Path(__file__).resolve().parent

# Each export into its own folder `out`, as the child calls it.
EXPORTS = {
    "ir": "m.export_ir(out / 'town.ir.json')",
    "opendrive": "m.export_opendrive(out / 'town.xodr')",
    "lanelet2": "m.export_lanelet2(out / 'town.osm')",
    "osm": "m.export_osm(out / 'plain.osm')",
    "gpudrive": "m.export_gpudrive(out / 'scene.json')",
    "sumo": "m.export_sumo(out)",
    "clipgt": "m.export_clipgt(out)",
    "pointcloud": "m.export_pointcloud_map(out, spacing=1.0)",
}
try:
    import pyarrow  # noqa: F401  (ClipGT's Parquet goes through it)
    HAVE_PYARROW = True
except ImportError:
    HAVE_PYARROW = False


def exports_here():
    """The exports this machine can run; ClipGT's needs pyarrow, said once here."""
    if HAVE_PYARROW:
        return list(EXPORTS)
    print("ClipGT left out: pyarrow is not installed")
    return [name for name in EXPORTS if name != "clipgt"]


# The child's helpers: the town, a change to it, the files of a folder with their digests.
PRELUDE = """
    import hashlib, json, os, pathlib, random, resource, signal, sys, time
    from korvane import Map
    from maps import build_grid_town, street_lanes

    EXPORTS = json.loads(sys.argv[1])
    root = pathlib.Path(sys.argv[2])

    def town(n):
        m = build_grid_town(Map(name="grid"), n).map
        m.validate()
        return m

    added = [0]
    def change(m):
        # A street far from the town: every file of the next export differs.
        added[0] += 1
        y = -400.0 - 30.0 * added[0]
        m.add_road(street_lanes(), start=(0.0, y, 0.0), end=(60.0, y, 0.0),
                   name=f"added{added[0]}")

    def files(folder):
        # Every entry under the folder by its path, a file with its SHA-256.
        out = {}
        for p in sorted(folder.rglob("*")):
            rel = str(p.relative_to(folder))
            out[rel] = hashlib.sha256(p.read_bytes()).hexdigest() if p.is_file() else "/"
        return out

    def temporaries(folder):
        return sorted(name for name in files(folder)
                      if pathlib.Path(name).name.startswith(".")
                      and pathlib.Path(name).name.endswith(".tmp")
                      or pathlib.Path(name).parts[0].endswith(".tmp"))

    # Compiled once: exec of a text marks a KeyboardInterrupt through it as never caught, and
    # the interpreter would end by SIGINT.
    CALLS = {name: compile(call, name, "eval") for name, call in EXPORTS.items()}
    def run(name, m, out):
        eval(CALLS[name], {"m": m, "out": out})

    def sigint_after(delay):
        # A process of its own sends SIGINT after `delay` and writes when it sent it.
        read, write = os.pipe()
        pid = os.fork()
        if pid == 0:
            os.close(read)
            time.sleep(delay)
            sent = time.monotonic()
            os.kill(os.getppid(), signal.SIGINT)
            os.write(write, repr(sent).encode())
            os._exit(0)
        os.close(write)
        return pid, read

    # Ctrl-C's KeyboardInterrupt while an export runs; a signal that comes after it is let go
    # (the scripts that send SIGINT install it).
    armed = [False]
    def on_sigint(signum, frame):
        if armed[0]:
            armed[0] = False
            raise KeyboardInterrupt
"""


def run_child(script: str, *args, timeout=300) -> list:
    """The script after PRELUDE in a fresh interpreter; one JSON value a line of its output."""
    code = textwrap.dedent(PRELUDE) + textwrap.dedent(script)
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(HERE)] + sys.path))
    run = subprocess.run([sys.executable, "-c", code, *map(str, args)], capture_output=True,
                         text=True, timeout=timeout, env=env)
    assert run.returncode == 0, run.stderr
    return [json.loads(line) for line in run.stdout.splitlines()]


FILE_SIZE_LIMIT = """
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    m = town(2)
    for name in EXPORTS:
        out = root / name
        out.mkdir()
        run(name, m, out)
        before = files(out)
        largest = max(os.path.getsize(out / p) for p, d in before.items() if d != "/")
        change(m)
        # Half the largest file: the export fails part-way, some files written whole first.
        soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.setrlimit(resource.RLIMIT_FSIZE, (largest // 2, hard))
        try:
            run(name, m, out)
            message = None
        except RuntimeError as error:
            message = str(error)
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        print(json.dumps({"export": name, "message": message, "same": files(out) == before,
                          "files": len(before)}), flush=True)
"""


def test_a_file_size_limit_over_an_earlier_export_leaves_it_as_it_was(tmp_path):
    names = exports_here()
    results = run_child(FILE_SIZE_LIMIT, json.dumps({n: EXPORTS[n] for n in names}), tmp_path)
    assert [r["export"] for r in results] == names
    for r in results:
        # The error names the file that could not be written and says why.
        assert r["message"] is not None and r["message"].startswith(str(tmp_path / r["export"])), r
        assert r["message"].endswith(": File too large (os error 27)"), r
        # Every earlier file with its bytes, nothing added, no temporary file left.
        assert r["same"], r
    # The point-cloud map's earlier cells are there, every one.
    assert next(r for r in results if r["export"] == "pointcloud")["files"] > 3


KILL = """
    import shutil
    name = sys.argv[3]
    m = town(2)
    out, kept = root / "out", root / "kept"
    out.mkdir()
    run(name, m, out)
    shutil.copytree(out, kept)
    old = files(out)
    change(m)
    started = time.perf_counter()
    run(name, m, out)
    took = time.perf_counter() - started
    new = files(out)
    rng = random.Random(118)
    for i in range(6):
        shutil.rmtree(out)
        shutil.copytree(kept, out)
        pid = os.fork()
        if pid == 0:
            try:
                run(name, m, out)
            finally:
                os._exit(0)
        time.sleep(rng.uniform(0, 1.2 * took))
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        state = files(out)
        left = temporaries(out)
        print(json.dumps({"round": i, "state": {p: d for p, d in state.items() if p not in left},
                          "left": left}), flush=True)
        # The next export takes away what the killed one left behind.
        if i == 5:
            run(name, m, out)
            print(json.dumps({"after": files(out) == new, "left": temporaries(out)}),
                  flush=True)
    print(json.dumps({"old": old, "new": new}), flush=True)
"""


def whole_states(name: str, old: dict, new: dict, state: dict) -> None:
    """What a kill may leave: each file its old or its new bytes (or absent where the old
    export had none); a new trace only once every file is new. The point cloud's cell folder
    is the old one or the new one, never a mix, and new metadata only beside new cells."""
    if name == "pointcloud":
        def cells(files):
            return {p: d for p, d in files.items() if p.startswith("pointcloud_map/")}
        assert cells(state) in (cells(old), cells(new)), state
        metadata = state.get("pointcloud_map_metadata.yaml")
        assert metadata in (old["pointcloud_map_metadata.yaml"],
                            new["pointcloud_map_metadata.yaml"]), state
        if metadata == new["pointcloud_map_metadata.yaml"]:
            assert cells(state) == cells(new), state
        return
    assert set(state) <= set(old) | set(new), state
    for path, digest in state.items():
        assert digest in (old.get(path), new.get(path)), (path, state)
    for path in old:
        assert path in state, (path, state)
    traces = [p for p in new if p.endswith(".trace.json")]
    if traces and state.get(traces[0]) == new[traces[0]] != old.get(traces[0]):
        assert state == new, state


@pytest.mark.parametrize("name", list(EXPORTS))
def test_a_kill_at_any_moment_leaves_each_file_old_or_whole(tmp_path, name):
    if name == "clipgt" and not HAVE_PYARROW:
        pytest.skip("ClipGT's Parquet is written through pyarrow, which is not installed")
    *rounds, after, digests = run_child(KILL, json.dumps(EXPORTS), tmp_path, name)
    old, new = digests["old"], digests["new"]
    assert old != new
    assert len(rounds) == 6
    for r in rounds:
        whole_states(name, old, new, r["state"])
    assert after == {"after": True, "left": []}


SIGINT = """
    signal.signal(signal.SIGINT, on_sigint)
    def made_files(folder):
        # The files an export made, but the traces (which name the folder they are in).
        return {p: d for p, d in files(folder).items() if not p.endswith(".trace.json")}

    m = town(int(sys.argv[3]))
    for name in EXPORTS:
        out = root / name
        out.mkdir()
        run(name, m, out)
        result = {"export": name}
        delay = None
        for attempt in range(8):
            before = files(out)
            # The map changed, its export made once elsewhere to time it and to know its files.
            change(m)
            scratch = root / f"{name}-{attempt}"
            scratch.mkdir()
            started = time.perf_counter()
            run(name, m, scratch)
            took = time.perf_counter() - started
            expected = made_files(scratch)
            delay = 0.4 * took if delay is None else delay / 2
            pid, read = sigint_after(delay)
            ended = None
            armed[0] = True
            try:
                run(name, m, out)
            except KeyboardInterrupt:
                ended = time.monotonic()
            armed[0] = False
            os.waitpid(pid, 0)
            sent = float(os.read(read, 64).decode())
            os.close(read)
            if made_files(out) == expected and files(out) != before:
                continue  # the export ended before the signal: again, the signal sooner
            result.update(latency=None if ended is None else ended - sent, attempt=attempt,
                          took=took, same=files(out) == before, left=temporaries(out))
            break
        print(json.dumps(result), flush=True)
"""


def test_sigint_ends_every_export_at_once_and_leaves_the_earlier_one(tmp_path):
    names = exports_here()
    results = run_child(SIGINT, json.dumps({n: EXPORTS[n] for n in names}), tmp_path, 8,
                        timeout=600)
    assert [r["export"] for r in results] == names
    for r in results:
        # Within half a second as measured; asserted generously for a loaded machine.
        assert "latency" in r, r
        assert r["latency"] < 2.0, r
        assert r["same"] and r["left"] == [], r
    print("Ctrl-C latency:", {r["export"]: round(r["latency"], 3) for r in results})


LATE_SIGINT = """
    import shutil
    signal.signal(signal.SIGINT, on_sigint)
    name, size = sys.argv[3], int(sys.argv[4])

    def made(folder):
        # The export's files but its temporaries, which the next export takes away.
        left = set(temporaries(folder))
        return {p: d for p, d in files(folder).items() if p not in left}

    m = town(size)
    out, kept = root / "out", root / "kept"
    out.mkdir()
    run(name, m, out)
    shutil.copytree(out, kept)
    old = made(out)
    change(m)
    # Timed over the earlier export, as the calls below run.
    took = []
    for _ in range(3):
        shutil.rmtree(out)
        shutil.copytree(kept, out)
        started = time.perf_counter()
        run(name, m, out)
        took.append(time.perf_counter() - started)
    took = min(took)
    new = made(out)
    for fraction in (0.25, 0.5, 0.75):
        shutil.rmtree(out)
        shutil.copytree(kept, out)
        pid, read = sigint_after(fraction * took)
        armed[0] = True
        try:
            run(name, m, out)
            outcome = "returned"
        except KeyboardInterrupt:
            outcome = "interrupted"
        ended = time.monotonic()
        armed[0] = False
        os.waitpid(pid, 0)
        sent = float(os.read(read, 64).decode())
        os.close(read)
        state = made(out)
        print(json.dumps({"fraction": fraction, "outcome": outcome, "during": sent < ended,
                          "old": state == old, "new": state == new,
                          "left": len(temporaries(out))}), flush=True)
    # The next export takes away what a stop left behind.
    run(name, m, out)
    print(json.dumps({"after": made(out) == new, "left": temporaries(out)}), flush=True)
"""


@pytest.mark.parametrize("name, size", [("sumo", 8), ("pointcloud", 6)])
def test_ctrl_c_at_a_quarter_half_and_three_quarters(tmp_path, name, size):
    # KeyboardInterrupt only while every earlier file is as it was; a Ctrl-C too late to stop
    # the export (its files being put in place) lets it end, and the call returns with the
    # new export whole.
    *rounds, after = run_child(LATE_SIGINT, json.dumps(EXPORTS), tmp_path, name, size)
    assert [r["fraction"] for r in rounds] == [0.25, 0.5, 0.75]
    for r in rounds:
        if r["outcome"] == "interrupted":
            # So as to end at once, a stopped point-cloud map may leave the cells it staged
            # under a hidden name for the next export to take away (asserted below).
            assert r["old"] and (r["left"] == 0 or name == "pointcloud"), r
        else:
            assert r["new"], r
    assert after == {"after": True, "left": []}
    print(name, rounds)
