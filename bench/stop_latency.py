"""How long each export, and read_opendrive, runs on after Ctrl-C on an N x N grid town.

For each export the town is built once in a child process and the export run whole once to
time it; then, for each fraction of that time given (`--at`), a fresh child runs the export
and this process sends it SIGINT when that much of its time has passed. The child notes when
KeyboardInterrupt reached it (or when the call returned, if it did not), so that the figure
printed is the time from the signal to the end of the call, on the system's monotonic clock.

    python3 bench/stop_latency.py --size 30
    python3 bench/stop_latency.py --size 8 --exports pointcloud --at 0.3 0.6
    python3 bench/stop_latency.py --exports read     # the town's OpenDRIVE file read back

With `--over-earlier` the export of a town one size larger is first run whole into the same
folder, so that the timed call replaces an earlier export (the point cloud then has old cells
to take away); each line then also says which files the call left: "old" (every file as
before the call), "new" (the call's export whole) or "mixed", and how many temporary files
(the old cells a late stop leaves for the next export to take away) lie beside them.

    python3 bench/stop_latency.py --size 20 --exports pointcloud --pointcloud-spacing 1.0 \
        --over-earlier --at 0.1 0.3 0.5 0.7 0.8 0.9 0.95 0.99

Needs korvane importable (PYTHONPATH=build/dev/pkg) and pyarrow for `clipgt`.
"""

from __future__ import annotations

import argparse
import hashlib
import json
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import textwrap
import time

HERE = pathlib.Path(__file__).resolve().parent

EXPORTS = {
    "ir": "m.export_ir(out / 'town.ir.json')",
    "opendrive": "m.export_opendrive(out / 'town.xodr')",
    "lanelet2": "m.export_lanelet2(out / 'town.osm')",
    "osm": "m.export_osm(out / 'plain.osm')",
    "gpudrive": "m.export_gpudrive(out / 'town.json')",
    "sumo": "m.export_sumo(out / 'sumo')",
    "clipgt": "m.export_clipgt(out / 'clip')",
    "pointcloud": "m.export_pointcloud_map(out / 'autoware', spacing=POINTCLOUD_SPACING)",
    "carla": "m.export_carla(out / 'carla')",
    "read": "korvane.read_opendrive(out / 'read.xodr')",
}
# What a call needs made before it is timed.
PREPARE = {"read": "m.export_opendrive(out / 'read.xodr', trace=False)"}
# With --over-earlier, what the larger town leaves in the folder first: its export, or, for a
# call that writes nothing, what it reads.
EARLIER = {"read": PREPARE["read"]}

CHILD = """
    import json, os, pathlib, signal, sys, time
    # Ctrl-C raises KeyboardInterrupt even where this was started with SIGINT ignored (a
    # background job of a shell without job control).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.path.insert(0, sys.argv[1])
    import korvane
    from grid import build_grid_town

    size, out, POINTCLOUD_SPACING = int(sys.argv[2]), pathlib.Path(sys.argv[3]), float(sys.argv[4])
    if OVER_EARLIER:
        m = build_grid_town(korvane.Map(name="grid"), size + 1).map
        BEFORE
    m = build_grid_town(korvane.Map(name="grid"), size).map
    m.validate()
    PREPARE
    print(json.dumps({"ready": time.monotonic()}), flush=True)
    sys.stdin.readline()
    started = time.monotonic()
    try:
        CALL
        print(json.dumps({"started": started, "returned": time.monotonic()}), flush=True)
    except KeyboardInterrupt:
        print(json.dumps({"started": started, "interrupted": time.monotonic()}), flush=True)
"""


def temporary(relative: pathlib.Path) -> bool:
    """Whether a path lies in or is a temporary an export leaves for the next one to take."""
    return any(part.startswith(".") and part.endswith(".tmp") for part in relative.parts)


def digests(folder: str) -> dict[str, str]:
    """Every file under the folder by its path, with the SHA-256 of its bytes; temporaries
    counted under "temporaries"."""
    out = {}
    left = 0
    for path in sorted(pathlib.Path(folder).rglob("*")):
        relative = path.relative_to(folder)
        if not path.is_file() or path.name.endswith(".xodr"):
            continue
        if temporary(relative):
            left += 1
            continue
        out[str(relative)] = hashlib.sha256(path.read_bytes()).hexdigest()
    if left:
        out["temporaries"] = str(left)
    return out


def run(export: str, size: int, spacing: float, fraction: float | None, took: float,
        earlier: bool = False, before: dict | None = None) -> dict:
    with tempfile.TemporaryDirectory() as folder:
        script = (textwrap.dedent(CHILD)
                  .replace("BEFORE", EARLIER.get(export, EXPORTS[export]))
                  .replace("CALL", EXPORTS[export])
                  .replace("PREPARE", PREPARE.get(export, "pass"))
                  .replace("OVER_EARLIER", "True" if earlier else "False"))
        child = subprocess.Popen(
            [sys.executable, "-c", script, str(HERE), str(size), folder, str(spacing)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        json.loads(child.stdout.readline())
        old = digests(folder)
        child.stdin.write("\n")
        child.stdin.flush()
        sent = None
        if fraction is not None:
            time.sleep(fraction * took)
            sent = time.monotonic()
            child.send_signal(signal.SIGINT)
        line = child.stdout.readline()
        child.wait()
        result = json.loads(line) if line else {}
        result["sent"] = sent
        left = digests(folder)
        temporaries = left.pop("temporaries", None)
        old.pop("temporaries", None)
        result["files"] = left
        if before is not None:
            result["left"] = ("old" if left == old else "new" if left == before else "mixed")
            if temporaries:
                result["left"] += f" +{temporaries} temporary files"
        return result


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=int, default=30)
    parser.add_argument("--exports", nargs="*", default=[e for e in EXPORTS if e != "carla"])
    parser.add_argument("--at", type=float, nargs="*", default=[0.25, 0.5, 0.75])
    parser.add_argument("--pointcloud-spacing", type=float, default=0.5)
    parser.add_argument("--over-earlier", action="store_true",
                        help="replace an earlier export of a different map in the same folder")
    args = parser.parse_args()
    for export in args.exports:
        whole = run(export, args.size, args.pointcloud_spacing, None, 0, args.over_earlier)
        took = whole["returned"] - whole["started"]
        new = whole["files"] if args.over_earlier else None
        late = []
        for fraction in args.at:
            result = run(export, args.size, args.pointcloud_spacing, fraction, took,
                         args.over_earlier, new)
            end = result.get("interrupted", result.get("returned"))
            how = "KeyboardInterrupt" if "interrupted" in result else "returned"
            if "left" in result:
                how += ", " + result["left"]
            if end < result["sent"]:  # the call was over before the signal was sent
                late.append(f"{fraction:.2f}: over before the signal ({how})")
            else:
                late.append(f"{fraction:.2f}: {end - result['sent']:.3f} s ({how})")
        print(f"{export:>10}  whole {took:7.2f} s   " + "   ".join(late), flush=True)


if __name__ == "__main__":
    main()
