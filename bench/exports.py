"""Every export of the grid town beside its peer, in one run at a chosen N.

Each job runs korvane on the machine's threads (`korvane`), on one (`korvane1`,
KORVANE_THREADS=1) and its peer, each in a process of its own so that each peak is its own,
and prints wall and CPU seconds, the peak memory and the bytes written, then the ratio of
each korvane run to the peer:

    town        describe + build + validate + OpenDRIVE with trace (bench/grid_town.py's
                process, interpreter start and import included) vs netgenerate + netconvert
                making the same grid and writing it as OpenDRIVE (their time summed, the
                larger peak)
    lanelet2    `export_lanelet2` vs lanelet2's own `io.write` of the same map (the file
                korvane wrote, loaded by lanelet2 beforehand)
    carla       `export_carla` vs korvane's OpenDRIVE export with trace of the same town
    pointcloud  `export_pointcloud_map` (default spacing) vs `export_carla` of the same town
    read        `read_opendrive` of the town's OpenDRIVE file vs netconvert converting the
                same file to a SUMO network (its whole process)
    clipgt      `export_clipgt` vs pyarrow writing the same rows (the clip's tables, read back
                beforehand, written as the export writes them: snappy; pyarrow is imported
                before the clock starts in both)

Except for `town` and netconvert, a job's time is that of the one call, after the town is
built (or the peer's input loaded) in the same process; its peak is the process's, and `rise`
is how far the call took it above the peak before the call. With --repeats R every process
runs R times in turn and each figure is the least of its runs; every run's output stays in
the bench's temporary folder until the bench ends. The point cloud runs at N or
--pointcloud-n, whichever is smaller (default 20: at N=40 it takes minutes and gigabytes).

    python3 bench/grid_town.py --setup-sumo       once, unless netconvert is at hand already
    PYTHONPATH=build/dev/pkg python3 bench/exports.py [--repeats R] [--jobs town,lanelet2,...]
        [--pointcloud-n M] [--sumo-venv DIR] [N]

Default N 40. lanelet2 (the lanelet2 job's peer), pyarrow (clipgt's) and SUMO's tools (town's
and read's) must be at hand; a job whose peer is missing says so and is left out.
"""

from __future__ import annotations

import argparse
import importlib.util
import json
import os
import pathlib
import shutil
import sys
import tempfile
import time

from measure import (DEFAULT_SUMO_VENV, MIB, find_sumo, peak_bytes, run_process, size_of,
                     sumo_grid)

HERE = pathlib.Path(__file__).resolve().parent
JOBS = ("town", "lanelet2", "carla", "pointcloud", "read", "clipgt")
# The korvane runs: the tool's name and KORVANE_THREADS (None: the machine's threads).
KORVANE_RUNS = (("korvane", None), ("korvane1", "1"))


# --- inside a job's process -----------------------------------------------------------------

def grid_town(n: int):
    sys.path.insert(0, str(HERE))
    import korvane
    from grid import build_grid_town

    town = build_grid_town(korvane.Map(name=f"grid{n}"), n)
    town.map.validate()
    return town.map


def timed(call, out: pathlib.Path) -> dict:
    before = peak_bytes()
    clock = (time.perf_counter(), time.process_time())
    call()
    wall, cpu = time.perf_counter() - clock[0], time.process_time() - clock[1]
    peak = peak_bytes()
    return {"wall": wall, "cpu": cpu, "peak": peak, "rise": max(0, peak - before),
            "bytes": size_of(out)}


def lanelet2_write(work: pathlib.Path, out: pathlib.Path) -> dict:
    import lanelet2
    from lanelet2.io import Origin
    from lanelet2.projection import LocalCartesianProjector

    projector = LocalCartesianProjector(Origin(0.0, 0.0, 0.0))
    lanelet_map = lanelet2.io.load(str(work / "lanelet2-korvane" / "grid.osm"), projector)
    return timed(lambda: lanelet2.io.write(str(out), lanelet_map, projector), out)


def pyarrow_write(work: pathlib.Path, out: pathlib.Path) -> dict:
    import pyarrow.parquet as pq

    clip = work / "clipgt-korvane"
    tables = {f.relative_to(clip): pq.read_table(f) for f in sorted(clip.rglob("*.parquet"))}

    def write():
        for name, table in tables.items():
            (out / name).parent.mkdir(parents=True, exist_ok=True)
            pq.write_table(table, out / name, compression="snappy",
                           use_compliant_nested_type=False)

    return timed(write, out)


# What each korvane call writes: a file (with its trace beside it) or a directory.
TARGETS = {"lanelet2": "grid.osm", "opendrive": "grid.xodr", "carla": "", "pointcloud": "",
           "clipgt": ""}


def run_job(job: str, tool: str, n: int, work: pathlib.Path) -> dict:
    """One korvane call (or a peer inside Python) timed in this process; the output goes to
    work/<job>-<tool>. korvane's own runs call the job's export; a peer that is korvane too
    (`opendrive`, `carla`) calls its own."""
    out = work / f"{job}-{tool}"
    out.mkdir()
    if tool == "lanelet2":
        return lanelet2_write(work, out / "grid.osm")
    if tool == "pyarrow":
        return pyarrow_write(work, out)
    if job == "read":
        import korvane
        xodr = work / "grid.xodr"
        return timed(lambda: korvane.read_opendrive(xodr), xodr)
    if job == "clipgt":
        import pyarrow.parquet  # noqa: F401  (imported before the clock, as the peer's is)
    m = grid_town(n)
    export = tool if tool in TARGETS else job
    target = out / TARGETS[export]
    calls = {"lanelet2": m.export_lanelet2, "opendrive": m.export_opendrive,
             "carla": m.export_carla, "pointcloud": m.export_pointcloud_map,
             "clipgt": m.export_clipgt}
    return timed(lambda: calls[export](target), target)


# --- the runs, from outside -----------------------------------------------------------------

def child(job: str, tool: str, n: int, work: pathlib.Path, threads: str | None) -> dict:
    # An earlier run's output is moved aside, not removed: ext4 passes over the inodes freed in
    # the last minute or more each time it makes a file, so removing thousands of files just
    # before a run would charge the bench's clean-up to that run's file creation (a second and
    # more for the point cloud's cells). They go with the temporary folder at the end.
    out = work / f"{job}-{tool}"
    if out.exists():
        earlier = work / "earlier"
        earlier.mkdir(exist_ok=True)
        out.rename(earlier / f"{job}-{tool}-{sum(1 for _ in earlier.iterdir())}")
    env = dict(os.environ)
    if threads is not None:
        env["KORVANE_THREADS"] = threads
    proc = run_process([sys.executable, __file__, "--child", job, tool, str(n), str(work)], env)
    return json.loads(proc["stdout"])


def town_process(n: int, threads: str | None) -> dict:
    """bench/grid_town.py's process for N with the OpenDRIVE export alone."""
    import grid_town
    row = grid_town.korvane_size(n, ["opendrive"], threads)
    return dict(row["process"], rise=None, bytes=row["written"])


def write_town_xodr(n: int, work: pathlib.Path) -> None:
    """The town's OpenDRIVE file, read by the read job (not timed)."""
    if not (work / "grid.xodr").exists():
        child("carla", "opendrive", n, work, None)
        shutil.copy(work / "carla-opendrive" / "grid.xodr", work / "grid.xodr")


def netconvert_read(work: pathlib.Path, tools: dict[str, str], env: dict) -> dict:
    net = work / "read-netconvert.net.xml"
    proc = run_process([tools["netconvert"], "--opendrive-files", str(work / "grid.xodr"),
                        "--offset.disable-normalization", "-o", str(net)], env)
    return {"wall": proc["wall"], "cpu": proc["cpu"], "peak": proc["peak"], "rise": None,
            "bytes": net.stat().st_size}


def job_runs(job: str, n: int, work: pathlib.Path, sumo) -> tuple[str, dict]:
    """The runs of one job, korvane's first (a peer may read what they wrote): the peer's name
    and, for each tool, a function making one run."""
    runs = {}
    for tool, threads in KORVANE_RUNS:
        if job == "town":
            runs[tool] = lambda threads=threads: town_process(n, threads)
        else:
            runs[tool] = lambda tool=tool, threads=threads: child(job, tool, n, work, threads)
    if job == "town":
        peer, runs["sumo"] = "sumo", lambda: sumo_grid(n, *sumo)["process"]
    elif job == "read":
        peer, runs["netconvert"] = "netconvert", lambda: netconvert_read(work, *sumo)
    else:
        peer = {"lanelet2": "lanelet2", "carla": "opendrive", "pointcloud": "carla",
                "clipgt": "pyarrow"}[job]
        runs[peer] = lambda: child(job, peer, n, work, None)
    return peer, runs


def missing_peer(job: str, sumo) -> str | None:
    if job in ("town", "read") and sumo is None:
        return "netgenerate/netconvert not found (python3 bench/grid_town.py --setup-sumo)"
    if job == "lanelet2" and importlib.util.find_spec("lanelet2") is None:
        return "lanelet2 not found (pip install lanelet2)"
    if job == "clipgt" and importlib.util.find_spec("pyarrow") is None:
        return "pyarrow not found (pip install pyarrow)"
    return None


def line(job: str, n: int, tool: str, r: dict) -> None:
    rise = f"{r['rise'] / MIB:>8.1f}" if r.get("rise") is not None else f"{'-':>8}"
    print(f"{job:<10} {n:>3}  {tool:<24} {r['wall']:>8.3f} {r['cpu']:>8.3f} "
          f"{r['peak'] / MIB:>9.1f} {rise} {r['bytes']:>13,}", flush=True)


def run(n: int, jobs: list[str], repeats: int, pointcloud_n: int, sumo) -> None:
    print(f"{'job':<10} {'N':>3}  {'tool':<24} {'wall s':>8} {'cpu s':>8} {'peak MiB':>9} "
          f"{'rise MiB':>8} {'bytes':>13}", flush=True)
    with tempfile.TemporaryDirectory(prefix=f"exports{n}-") as tmp:
        for job in jobs:
            why = missing_peer(job, sumo)
            if why:
                print(f"{job:<10} left out: {why}", flush=True)
                continue
            size = min(n, pointcloud_n) if job == "pointcloud" else n
            work = pathlib.Path(tmp, f"n{size}")
            work.mkdir(exist_ok=True)
            if job == "read":
                write_town_xodr(size, work)
            peer, runs = job_runs(job, size, work, sumo)
            results: dict[str, list[dict]] = {tool: [] for tool in runs}
            for _ in range(repeats):
                for tool, make in runs.items():
                    results[tool].append(make())
            least = {tool: {k: (min(r[k] for r in rs) if rs[0][k] is not None else None)
                            for k in rs[0]} for tool, rs in results.items()}
            for tool, r in least.items():
                line(job, size, tool, r)
            p = least[peer]
            for tool, _ in KORVANE_RUNS:
                k = least[tool]
                print(f"{job:<10} {size:>3}  {'ratio ' + tool + '/' + peer:<24} "
                      f"{k['wall'] / p['wall']:>8.2f} {k['cpu'] / p['cpu']:>8.2f} "
                      f"{k['peak'] / p['peak']:>9.2f}", flush=True)


def main(argv: list[str]) -> None:
    if len(argv) == 5 and argv[0] == "--child":
        job, tool, n, work = argv[1], argv[2], int(argv[3]), pathlib.Path(argv[4])
        print(json.dumps(run_job(job, tool, n, work)))
        return
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("n", nargs="?", type=int, default=40)
    parser.add_argument("--repeats", type=int, default=1)
    parser.add_argument("--jobs", default=",".join(JOBS),
                        help="the jobs to run, comma-separated: " + ", ".join(JOBS))
    parser.add_argument("--pointcloud-n", type=int, default=20,
                        help="the largest N the point cloud runs at (default 20)")
    parser.add_argument("--sumo-venv", type=pathlib.Path, default=DEFAULT_SUMO_VENV)
    args = parser.parse_args(argv)
    jobs = [j for j in args.jobs.split(",") if j]
    if not jobs or any(j not in JOBS for j in jobs):
        parser.error(f"--jobs takes {', '.join(JOBS)}, got {args.jobs!r}")
    if args.n < 1 or args.repeats < 1 or args.pointcloud_n < 1:
        parser.error("N, --repeats and --pointcloud-n are at least 1")
    run(args.n, jobs, args.repeats, args.pointcloud_n, find_sumo(args.sumo_venv))


if __name__ == "__main__":
    main(sys.argv[1:])
