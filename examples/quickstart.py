"""A small town written in five formats: two streets crossing at a signalised crossroads and
a bypass carried over one of them by a bridge, built, validated, written as OpenDRIVE,
Lanelet2, SUMO, a CARLA package and ClipGT, and drawn as SVG.

    python3 examples/quickstart.py [FOLDER] [--svg PICTURE]

FOLDER defaults to a new scratch folder; the picture goes to FOLDER/quickstart.svg unless
--svg names another place (docs/quickstart.svg is made with --svg docs/quickstart.svg).
"""

import argparse
import pathlib
import tempfile

import korvane
from korvane import Lane, Map

m = Map(name="quickstart")
street = [Lane(3.5, "backward"), Lane(3.5), Lane(2.0, type_="sidewalk", side="left"),
          Lane(2.0, type_="sidewalk", side="right")]
# High Street (west-east) and Mill Lane (south-north), each in two arms that stop 10 m short
# of the crossroads; the junction's connecting roads fill the gap.
arms = [(m.add_road(street, start=a, end=b, name=name), end) for name, a, b, end in [
    ("High Street west", (-80, 0, 0), (-10, 0, 0), "end"),
    ("High Street east", (10, 0, 0), (80, 0, 0), "start"),
    ("Mill Lane south", (0, -80, 0), (0, -10, 0), "end"),
    ("Mill Lane north", (0, 10, 0), (0, 160, 0), "start")]]
cross = m.add_junction("cross")
for i, (a, end_a) in enumerate(arms):
    for b, end_b in arms[i + 1:]:
        m.connect(a, b, junction=cross, ends=(end_a, end_b))
for road, end in arms:  # a light, its stop line and its rule for the lane arriving
    lane = road.lane(1 if end == "end" else 0)
    light = m.add_traffic_light(lane, end, height=5.0, setback=1.0)
    m.add_traffic_light_rule([light], [lane], stop_line=m.add_stop_line(lane, end, setback=1.0))
# The bypass runs 8 m up and crosses Mill Lane on a bridge from station 50 to 110.
m.add_road([Lane(3.75), Lane(3.75, "backward")], start=(-80, 110, 8), end=(80, 110, 8),
           name="bypass", type_="rural", speed_limit_kph=80)
m.add_bridge([("bypass", 50.0, 110.0)], name="Mill Lane bridge")
m.validate()

if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", type=pathlib.Path,
                        help="where the files go (default: a new scratch folder)")
    parser.add_argument("--svg", type=pathlib.Path, help="where the picture goes")
    args = parser.parse_args()
    out = args.folder or pathlib.Path(tempfile.mkdtemp(prefix="korvane-quickstart-"))
    out.mkdir(parents=True, exist_ok=True)

    m.export_opendrive(out / "quickstart.xodr")
    m.export_lanelet2(out / "quickstart.osm")
    prefix = m.export_sumo(out / "sumo")
    carla = m.export_carla(out / "carla")
    clip = m.export_clipgt(out / "clipgt")
    picture = args.svg or out / "quickstart.svg"
    picture.parent.mkdir(parents=True, exist_ok=True)
    picture.write_text(korvane.render_opendrive(out / "quickstart.xodr"), encoding="utf-8")

    print(f"korvane {korvane.__version__}: {m!r}")
    print("OpenDRIVE:", out / "quickstart.xodr")
    print("Lanelet2: ", out / "quickstart.osm")
    print("SUMO:     ", out / "sumo" / f"{prefix}.netccfg",
          f"(netconvert -c {prefix}.netccfg builds {prefix}.net.xml)")
    print("CARLA:    ", carla["descriptor"])
    print("ClipGT:   ", out / "clipgt", f"(clip {clip})")
    print("picture:  ", picture)
