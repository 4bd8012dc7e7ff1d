"""Grid towns of growing size to OpenDRIVE, Lanelet2, GPUDrive, SUMO and ClipGT, side by side
with netgenerate and netconvert.

For each N an N x N grid of signalised four-way junctions (bench/grid.py) is described
through the Python surface, built and validated by `Map.validate()` (the surface builds and
validates in one call), then exported: written as OpenDRIVE with its trace beside it
(`opendrive`), made as Lanelet2 OSM text by `Map.to_lanelet2_osm()` (`lanelet2`), made
as plain OSM text by `Map.to_osm_xml()`, with what it loses by `Map.osm_warnings()` (`osm`),
written as a GPUDrive scene of one default agent with its trace (`gpudrive`), written as a
SUMO plain-XML directory with its trace by `Map.export_sumo()` (`sumo`), and written as a
ClipGT clip with its trace (`clipgt`; left out when pyarrow is not installed). Every
stage prints one line with wall and CPU seconds, the process's peak memory at the stage's end
and the bytes written. Each size runs in a process of its own, so that its peak memory is its
own; the `process` line is that whole process measured from outside, interpreter start and
import included. `--exports lanelet2` leaves OpenDRIVE out, so that the Lanelet2 stage's peak
is its own (and so for `--exports osm`, `--exports gpudrive`, `--exports sumo` and
`--exports clipgt`; `--exports carla` and `--exports pointcloud` run only when asked for).
`--exports opendrive-xml` makes the OpenDRIVE text by
`Map.to_opendrive_xml()` instead of writing it, to set its peak beside the file export's.

When SUMO's tools are at hand, the same grid (N x N junctions 100 m apart, traffic lights
guessed) goes through `netgenerate` and then `netconvert --opendrive-output` in the same
run, each a process of its own, and a `ratio` line compares korvane's process with the two
of them (time: their sum; memory: the larger peak). `--threads 1` runs korvane with
`KORVANE_THREADS=1` (one thread, as `korvane1`), `--threads both` runs it both ways in the
same run, each with its ratio line; the default uses the machine's threads. The tools are
looked for in the bench's
own virtual environment (made by `--setup-sumo`), then in this interpreter (the PyPI
package `eclipse-sumo`), then on PATH.

    python3 bench/grid_town.py --setup-sumo [--sumo-venv DIR]     once: DIR/ gets eclipse-sumo
    PYTHONPATH=build/dev/pkg python3 bench/grid_town.py [--repeats R] [--no-sumo]
        [--exports opendrive,lanelet2,osm,gpudrive,sumo,clipgt,opendrive-xml,carla,pointcloud]
        [--threads machine|1|both] [N ...]

Default sizes 10 20 40 60. With --repeats R each process runs R times and the run with the
least wall time is shown. A `growth` line compares N=20 with N=60 when both were run.
"""

from __future__ import annotations

import argparse
import importlib.util
import json
import os
import pathlib
import sys
import tempfile
import time

from measure import (DEFAULT_SUMO_VENV, MIB, find_sumo, peak_bytes, run_process, setup_sumo,
                     size_of, sumo_grid)

HERE = pathlib.Path(__file__).resolve().parent


# --- korvane, inside the process of one size ------------------------------------------------

EXPORTS = ("opendrive", "lanelet2", "osm", "gpudrive", "sumo", "clipgt")
# Stages run only when asked for: `carla` writes the CARLA package with its trace, `pointcloud`
# Autoware's point-cloud map of the same surface.
EXTRA_EXPORTS = ("opendrive-xml", "carla", "pointcloud")


def measure_korvane(n: int, out: pathlib.Path, exports: list[str]) -> dict:
    sys.path.insert(0, str(HERE))
    import korvane
    from grid import build_grid_town

    stages = []
    clock = (time.perf_counter(), time.process_time())

    def stage(name: str, written: int | None = None) -> None:
        nonlocal clock
        now = (time.perf_counter(), time.process_time())
        stages.append({"stage": name, "wall": now[0] - clock[0], "cpu": now[1] - clock[1],
                       "peak": peak_bytes(), "bytes": written})
        clock = (time.perf_counter(), time.process_time())

    imported = peak_bytes()
    clock = (time.perf_counter(), time.process_time())
    town = build_grid_town(korvane.Map(name=f"grid{n}"), n)
    stage("describe")
    town.map.validate()
    stage("build+validate")
    written = 0
    # The file exports: the method and the file's suffix; each writes its trace beside it.
    files = {"opendrive": (town.map.export_opendrive, "xodr"),
             "gpudrive": (town.map.export_gpudrive, "gpudrive.json")}
    # The directory exports: every file they write, the trace included, counts.
    directories = {"sumo": town.map.export_sumo, "clipgt": town.map.export_clipgt,
                   "carla": town.map.export_carla, "pointcloud": town.map.export_pointcloud_map}
    for export in exports:
        if export in files:
            method, suffix = files[export]
            path = out / f"grid{n}.{suffix}"
            method(path)
            size = size_of(path)
            stage(f"{export}+trace", size)
        elif export in directories:
            directory = out / f"grid{n}.{export}"
            directories[export](directory)
            size = size_of(directory)
            stage(export if export == "pointcloud" else f"{export}+trace", size)
        elif export == "opendrive-xml":
            text = town.map.to_opendrive_xml()
            # An ASCII str's length is its size in UTF-8, with no copy to count it.
            size = len(text) if text.isascii() else len(text.encode())
            del text
            stage("opendrive text", size)
        elif export == "lanelet2":
            text = town.map.to_lanelet2_osm()
            size = len(text.encode())
            del text
            stage("lanelet2 text", size)
        else:
            text = town.map.to_osm_xml()
            size = len(text.encode())
            del text
            stage("osm text", size)
            town.map.osm_warnings()
            stage("osm warnings")
        written += size
    return {"stages": stages, "imported": imported, "roads": len(town.map.road_ids()),
            "written": written}


# --- processes measured from outside --------------------------------------------------------

def korvane_size(n: int, exports: list[str], threads: str | None = None) -> dict:
    """One size in a process of its own; `threads` sets KORVANE_THREADS, None leaves it."""
    env = dict(os.environ)
    if threads is not None:
        env["KORVANE_THREADS"] = threads
    with tempfile.TemporaryDirectory(prefix=f"grid{n}-") as out:
        proc = run_process([sys.executable, __file__, "--one", str(n), out, ",".join(exports)],
                           env)
    row = json.loads(proc["stdout"])
    row["process"] = {k: proc[k] for k in ("wall", "cpu", "peak")}
    return row


# --- the table -------------------------------------------------------------------------------

def best(runs: list[dict], wall) -> dict:
    return min(runs, key=wall)


def line(n: int, tool: str, stage: str, wall: float, cpu: float, peak: int,
         written: int | None, note: str = "") -> None:
    shown = f"{written:>12,}" if written is not None else f"{'-':>12}"
    print(f"{n:>4}  {tool:<8} {stage:<16} {wall:>8.3f} {cpu:>8.3f} {peak / MIB:>9.1f} {shown}"
          f"  {note}".rstrip(), flush=True)


# The korvane runs of each --threads mode: the tool's name and KORVANE_THREADS (None: unset).
THREAD_MODES = {"machine": [("korvane", None)], "1": [("korvane1", "1")],
                "both": [("korvane", None), ("korvane1", "1")]}


def run(sizes: list[int], repeats: int, sumo, exports: list[str],
        threads: str = "machine") -> None:
    print(f"{'N':>4}  {'tool':<8} {'stage':<16} {'wall s':>8} {'cpu s':>8} {'peak MiB':>9} "
          f"{'bytes':>12}")
    totals: dict[int, dict] = {}
    for n in sizes:
        totals[n] = {}
        processes = []
        for tool, variable in THREAD_MODES[threads]:
            row = best([korvane_size(n, exports, variable) for _ in range(repeats)],
                       lambda r: r["process"]["wall"])
            for s in row["stages"]:
                line(n, tool, s["stage"], s["wall"], s["cpu"], s["peak"], s["bytes"])
            written = row["written"]
            line(n, tool, "stages", sum(s["wall"] for s in row["stages"]),
                 sum(s["cpu"] for s in row["stages"]), row["stages"][-1]["peak"], written,
                 f"{row['roads']:,} roads; "
                 f"{(row['stages'][-1]['peak'] - row['imported']) / MIB:.1f} MiB over import")
            p = row["process"]
            line(n, tool, "process", p["wall"], p["cpu"], p["peak"], written)
            processes.append((tool, p, written))
            totals[n][tool] = p
            totals[n]["korvane_roads"] = row["roads"]
        if sumo is None:
            continue
        tools, env = sumo
        s = best([sumo_grid(n, tools, env) for _ in range(repeats)],
                 lambda r: r["netgenerate"]["wall"] + r["netconvert"]["wall"])
        g, c = s["netgenerate"], s["netconvert"]
        line(n, "sumo", "netgenerate", g["wall"], g["cpu"], g["peak"], g["bytes"])
        line(n, "sumo", "netconvert", c["wall"], c["cpu"], c["peak"], c["bytes"],
             f"{s['roads']:,} roads")
        both = s["process"]
        line(n, "sumo", "process", both["wall"], both["cpu"], both["peak"], c["bytes"])
        totals[n]["sumo"] = both
        for tool, p, written in processes:
            print(f"{n:>4}  {'ratio':<8} {tool + '/sumo':<16} {p['wall'] / both['wall']:>8.2f} "
                  f"{p['cpu'] / both['cpu']:>8.2f} {p['peak'] / both['peak']:>9.2f} "
                  f"{written / c['bytes']:>12.2f}", flush=True)
    if 20 in totals and 60 in totals:
        small, large = totals[20], totals[60]
        for tool in ("korvane", "korvane1", "sumo"):
            if tool in small and tool in large:
                a, b = small[tool], large[tool]
                print(f"growth N=20 -> 60 {tool}: wall x{b['wall'] / a['wall']:.1f}, "
                      f"cpu x{b['cpu'] / a['cpu']:.1f}, peak x{b['peak'] / a['peak']:.1f}"
                      + (f", roads x{large['korvane_roads'] / small['korvane_roads']:.1f}"
                         if tool != "sumo" else ""))


def main(argv: list[str]) -> None:
    if len(argv) == 4 and argv[0] == "--one":
        print(json.dumps(measure_korvane(int(argv[1]), pathlib.Path(argv[2]),
                                         argv[3].split(","))))
        return
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sizes", nargs="*", type=int, default=[10, 20, 40, 60])
    parser.add_argument("--repeats", type=int, default=1)
    parser.add_argument("--no-sumo", action="store_true", help="run korvane alone")
    parser.add_argument("--exports", default=",".join(EXPORTS),
                        help="the exports to time, comma-separated, in this order: "
                             + ", ".join(EXPORTS))
    parser.add_argument("--threads", choices=tuple(THREAD_MODES), default="machine",
                        help="korvane on the machine's threads, on one (KORVANE_THREADS=1), "
                             "or both ways")
    parser.add_argument("--sumo-venv", type=pathlib.Path, default=DEFAULT_SUMO_VENV)
    parser.add_argument("--setup-sumo", action="store_true",
                        help="make the virtual environment with eclipse-sumo and stop")
    args = parser.parse_args(argv)
    if args.setup_sumo:
        setup_sumo(args.sumo_venv)
        return
    sumo = None if args.no_sumo else find_sumo(args.sumo_venv)
    if sumo is None and not args.no_sumo:
        print("netgenerate/netconvert not found: korvane alone (see --setup-sumo)")
    exports = [e for e in args.exports.split(",") if e]
    if not exports or any(e not in EXPORTS + EXTRA_EXPORTS for e in exports):
        parser.error(f"--exports takes {', '.join(EXPORTS + EXTRA_EXPORTS)}, "
                     f"got {args.exports!r}")
    if "clipgt" in exports and importlib.util.find_spec("pyarrow") is None:
        print("pyarrow not found: the clipgt stage is left out (pip install pyarrow)")
        exports.remove("clipgt")
        if not exports:
            return
    run(args.sizes, args.repeats, sumo, exports, args.threads)


if __name__ == "__main__":
    main(sys.argv[1:])
