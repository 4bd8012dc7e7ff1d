"""A motorway corridor 6 km long with two interchanges: a diamond and a trumpet, each under a
crossroad square to it; planned, put on the map, and written as OpenDRIVE and SUMO.

    python3 examples/motorway.py [FOLDER]

The corridor is a plan first: its carriageways, ramps, junctions and structures are laid
out by `plan()` and land on the map only with `add_plan`.
"""

import pathlib
import sys
import tempfile

import korvane
from korvane import Lane, Map


def crossroad(x, half=600.0):
    return [(x, -half, 0.0), (x, half, 0.0)]


m = Map(name="motorway")
corridor = m.add_corridor("M1", [(0.0, 0.0, 0.0), (6000.0, 0.0, 0.0)], design_speed=120.0)
corridor.add_interchange("Eastfield", 1800, crossroad(1800),
                         [Lane(3.5, "backward"), Lane(3.5)])
corridor.add_interchange("Westgate", 4200, crossroad(4200), [Lane(3.5, "backward"), Lane(3.5)],
                         kind="trumpet", side="left")
plan = corridor.plan()
added = m.add_plan(plan)
m.validate()

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(
        tempfile.mkdtemp(prefix="korvane-motorway-"))
    out.mkdir(parents=True, exist_ok=True)
    m.export_opendrive(out / "motorway.xodr")
    prefix = m.export_sumo(out / "sumo")

    print(f"korvane {korvane.__version__}: {len(plan.roads)} roads,"
          f" {len(plan.junctions)} junctions, {len(plan.structures)} structures planned")
    for interchange in m.interchange_ids():
        record = m.interchange(interchange)
        print(f"{interchange}: a {record['kind']} of {len(record['roads'])} roads,"
              f" {len(record['junctions'])} junctions and {len(record['structures'])} structures")
    for note in plan.notes:
        print("plan:", note)
    print("wrote", out / "motorway.xodr", "and", out / "sumo" / f"{prefix}.netccfg")
