"""Exports are written whole or not at all: a kill in the middle of an export, a write that
fails part-way and a target that is not a regular file leave the target as it was (or
nothing), never a part of a file, and a trace never names a file that is not complete.

Each case runs in a child process, so that a kill, a file-size limit or a write that would
block cannot reach the test run. KORVANE_KILL_GRID=40 runs the kill test on the 40x40 grid
town instead of the small one (a minute or so)."""

import json
import os
import pathlib
import subprocess
import sys
import textwrap

BENCH = pathlib.Path(__file__).resolve().parents[2] / "bench"


def run_child(script: str, *args, timeout=120) -> list:
    """Runs `script` in a fresh interpreter; its standard output is one JSON value a line."""
    run = subprocess.run([sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
                         capture_output=True, text=True, timeout=timeout)
    assert run.returncode == 0, run.stderr
    return [json.loads(line) for line in run.stdout.splitlines()]


KILL = """
    import hashlib, json, os, pathlib, random, signal, sys, time
    sys.path.insert(0, sys.argv[1])
    import korvane
    from grid import build_grid_town

    n, rounds, out = int(sys.argv[2]), int(sys.argv[3]), pathlib.Path(sys.argv[4])
    town = build_grid_town(korvane.Map(name="kill"), n)
    town.map.validate()
    target, trace = out / "town.xodr", out / "town.xodr.trace.json"

    def digest(path):
        return "sha256:" + hashlib.sha256(path.read_bytes()).hexdigest()

    started = time.perf_counter()
    town.map.export_opendrive(target)
    took = time.perf_counter() - started
    whole = digest(target)
    print(json.dumps({"took": took, "whole": whole}), flush=True)

    rng = random.Random(62)
    for i in range(rounds):
        if i % 2 == 0:  # every other round starts from nothing, the others from the last files
            for path in (target, trace):
                path.unlink(missing_ok=True)
        pid = os.fork()
        if pid == 0:
            try:
                town.map.export_opendrive(target)
            finally:
                os._exit(0)
        time.sleep(rng.uniform(0, 1.2 * took))
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        state = {"round": i, "target": None, "trace": None,
                 "left": sorted(p.name for p in out.iterdir() if p.name.endswith(".tmp"))}
        if target.exists():
            state["target"] = digest(target)
        if trace.exists():
            state["trace"] = json.loads(trace.read_text(encoding="utf-8"))["files"][0]["sha256"]
        for name in state["left"]:
            (out / name).unlink()
        print(json.dumps(state), flush=True)
"""


def test_an_export_killed_at_any_moment_leaves_nothing_or_whole_files(tmp_path):
    size = int(os.environ.get("KORVANE_KILL_GRID", "8"))
    first, *rounds = run_child(KILL, BENCH, size, 20, tmp_path, timeout=600)
    assert len(rounds) == 20
    for state in rounds:
        # The file is there whole or not at all; so is its trace, which comes last and
        # names the file's digest.
        assert state["target"] in (None, first["whole"]), state
        assert state["trace"] in (None, first["whole"]), state
        if state["round"] % 2 == 0 and state["trace"] is not None:
            assert state["target"] is not None, state
        # A killed writer may leave its temporary file, named for its target.
        assert all(name.startswith(".town.xodr.") for name in state["left"]), state


FILE_SIZE_LIMIT = """
    import json, pathlib, resource, signal, sys
    sys.path.insert(0, sys.argv[1])
    import korvane
    from grid import build_grid_town

    out = pathlib.Path(sys.argv[2])
    town = build_grid_town(korvane.Map(name="limit"), 3)
    town.map.validate()
    target = out / "town.xodr"
    target.write_text("<?xml the old file?>")
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (16384, resource.RLIM_INFINITY))
    try:
        town.map.export_opendrive(target)
        print(json.dumps(None))
    except RuntimeError as error:
        print(json.dumps(str(error)))
"""


def test_a_write_that_fails_part_way_leaves_the_old_file(tmp_path):
    (message,) = run_child(FILE_SIZE_LIMIT, BENCH, tmp_path)
    target = tmp_path / "town.xodr"
    assert message == f"{target}: File too large (os error 27)"
    assert target.read_text() == "<?xml the old file?>"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["town.xodr"]


PIPE = """
    import json, os, pathlib, sys
    import korvane

    out = pathlib.Path(sys.argv[1])
    os.mkfifo(out / "pipe.xodr")
    m = korvane.Map()
    m.add_road([korvane.Lane(3.5)], start=(0, 0, 0), end=(50, 0, 0))
    for call in (lambda: m.export_opendrive(out / "pipe.xodr"),
                 lambda: m.export_ir(out / "pipe.xodr")):
        try:
            call()
            print(json.dumps(None))
        except RuntimeError as error:
            print(json.dumps(str(error)))
"""


def test_a_pipe_with_no_reader_is_refused_at_once(tmp_path):
    messages = run_child(PIPE, tmp_path, timeout=60)
    assert messages == [f"{tmp_path / 'pipe.xodr'}: not a regular file"] * 2
    assert sorted(p.name for p in tmp_path.iterdir()) == ["pipe.xodr"]


EXPORT_CALLS = {
    "export_ir": "path", "export_opendrive": "path", "export_lanelet2": "path",
    "export_osm": "path", "export_gpudrive": "path", "export_sumo": "directory",
    "export_clipgt": "directory", "export_carla": "directory",
    "export_pointcloud_map": "directory",
}


def test_an_empty_path_or_a_link_to_nothing_is_said_as_such(tmp_path):
    from error_capture import error_of
    from korvane import Lane, Map
    m = Map("t")
    m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(60, 0, 0), name="a")
    # An empty path names nothing to write, in every export: a bad argument.
    for method, parameter in EXPORT_CALLS.items():
        assert error_of(lambda: getattr(m, method)("")) == (
            ValueError, "an empty path names nothing to write",
            [f"while processing '{parameter}'"]), method
    # A folder asked for through a symbolic link that names nothing.
    link = tmp_path / "link"
    link.symlink_to(tmp_path / "nowhere")
    dangling = f"the symbolic link {link} names {tmp_path / 'nowhere'}, which does not exist"
    calls = {"sumo": (lambda: m.export_sumo(link), link),
             "carla": (lambda: m.export_carla(link), link / "t" / "Textures"),
             "pointcloud": (lambda: m.export_pointcloud_map(link), link / "pointcloud_map")}
    for name, (call, shown) in calls.items():
        assert error_of(call) == (RuntimeError, f"{shown}: {dangling}", []), name
    assert sorted(p.name for p in tmp_path.iterdir()) == ["link"]
