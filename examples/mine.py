"""An open-pit mine: a pit with a haul road winding down its wall, a waste heap and a
stockpile beside it, written as OpenDRIVE and as a CARLA package with the land.

    python3 examples/mine.py [FOLDER]

The pit, the heaps and the roads given the site are gathered into one site when the map is
built, and the land round them becomes a TIN surface with each part draped on it as a land
cover.
"""

import pathlib
import sys
import tempfile

import korvane
from korvane import Lane, Map

m = Map(name="mine")
pit = m.add_pit("north pit", centre=(0.0, 0.0, 30.0), floor=(160.0, 90.0), benches=4)
haul = [Lane(10.5), Lane(10.5, "backward")]
# The ramp's approach starts clear of the rim; the haul road runs on from there to the heaps.
ramp = pit.ramp(grade=0.08)
m.add_road(haul, points=ramp, name="ramp", type_="lowspeed", speed_limit_kph=30, site="north pit")
start = ramp[0]
m.add_road(haul, start=(start[0] + 400.0, start[1], start[2]), end=start, name="haul road",
           type_="lowspeed", speed_limit_kph=40, site="north pit")
waste = m.add_heap("waste dump", (start[0] + 250.0, start[1] - 180.0, start[2]), 90.0, 25.0,
                   site="north pit")
ore = m.add_heap("stockpile", (start[0] + 250.0, start[1] + 160.0, start[2]), 40.0, 12.0,
                 site="north pit")
m.validate()

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(
        tempfile.mkdtemp(prefix="korvane-mine-"))
    out.mkdir(parents=True, exist_ok=True)
    m.export_opendrive(out / "mine.xodr")
    carla = m.export_carla(out / "carla")

    print(f"korvane {korvane.__version__}: {m!r}")
    print(f"{pit.name}: rim at {pit.rim_height} m, floor at {pit.floor_height} m,"
          f" the ramp {len(ramp)} points long")
    for site in m.site_ids():
        print(f"{site}: {m.site(site)['kind']}")
    print("land covers:", ", ".join(m.land_cover_ids()))
    print("surfaces:", ", ".join(m.tin_surface_ids()))
    print("wrote", out / "mine.xodr", "and", carla["descriptor"],
          f"({carla['meshes']} meshes, {carla['triangles']} triangles)")
