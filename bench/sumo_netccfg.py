"""netconvert building korvane's SUMO export of an OpenDRIVE file, beside netconvert's own
import of the same file.

For each file: korvane reads it and exports it as SUMO (not timed), then three netconvert
processes are timed, each the least of --repeats runs:

    netccfg     `netconvert -c {prefix}.netccfg`, as the export's configuration asks (its files
                read without checking them against SUMO's schemas)
    validated   the same with `--xml-validation local`, as the tests run it
    own import  `netconvert --opendrive-files FILE --offset.disable-normalization true`

and the ratio of the first to the last (the export's promise: a few times at most).

    PYTHONPATH=build/dev/pkg python3 bench/sumo_netccfg.py [--repeats R] [FILE.xodr ...]

Without files: ../shared/repro/conversions/long_arc_9km.xodr beside the checkout, else a
9 km arc of radius 3 km that korvane writes as OpenDRIVE first. netconvert comes from the
`eclipse-sumo` package or PATH (bench/measure.py: find_sumo).
"""

from __future__ import annotations

import argparse
import pathlib
import sys
import tempfile

from measure import DEFAULT_SUMO_VENV, find_sumo, run_process

HERE = pathlib.Path(__file__).resolve().parent
REPRO_ARC = HERE.parent.parent / "shared" / "repro" / "conversions" / "long_arc_9km.xodr"


def generated_arc(work: pathlib.Path) -> pathlib.Path:
    import math

    import korvane

    m = korvane.Map(name="long arc")
    radius, length = 3000.0, 9000.0
    points = [(radius * math.sin(s / radius), radius * (1 - math.cos(s / radius)), 0.0)
              for s in [length * k / 450 for k in range(451)]]
    m.add_road([korvane.Lane(3.5, "backward"), korvane.Lane(3.5)], points=points, name="arc")
    path = work / "long_arc.xodr"
    m.export_opendrive(path, trace=False)
    return path


def least(argv: list[str], env: dict, repeats: int, cwd: pathlib.Path) -> float:
    return min(run_process(argv, env, cwd)["wall"] for _ in range(repeats))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--sumo-venv", type=pathlib.Path, default=DEFAULT_SUMO_VENV)
    args = parser.parse_args()
    sumo = find_sumo(args.sumo_venv)
    if sumo is None:
        sys.exit("netconvert not found (python3 bench/grid_town.py --setup-sumo)")
    tools, env = sumo
    netconvert = tools["netconvert"]

    import korvane

    with tempfile.TemporaryDirectory(prefix="sumo-netccfg-") as tmp:
        work = pathlib.Path(tmp)
        files = args.files or [REPRO_ARC if REPRO_ARC.exists() else generated_arc(work)]
        print(f"{'file':32} {'netccfg':>9} {'validated':>10} {'own import':>11} {'ratio':>6}")
        for k, path in enumerate(files):
            out = work / f"export{k}"
            prefix = korvane.read_opendrive(path).export_sumo(out, trace=False)
            config = [netconvert, "-c", f"{prefix}.netccfg"]
            ours = least(config, env, args.repeats, out)
            checked = least(config + ["--xml-validation", "local"], env, args.repeats, out)
            own = least([netconvert, "--opendrive-files", str(path.resolve()),
                         "--offset.disable-normalization", "true", "-o",
                         str(work / f"own{k}.net.xml")], env, args.repeats, work)
            print(f"{path.stem[:32]:32} {ours:8.2f}s {checked:9.2f}s {own:10.2f}s "
                  f"{ours / own:6.2f}")


if __name__ == "__main__":
    main()
