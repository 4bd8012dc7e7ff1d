"""Builds a small town, validates it, prints what was built and writes it as OpenDRIVE.

Four streets meet at a crossroads run by traffic lights; a bypass on a bridge carries
through traffic over the northern street, and the bridge and the crossing beneath it are
found by the build.
"""

import korvane
from korvane import Lane, Map

m = Map(name="small town")


def street(name, start, end):
    """A two-way street with a raised pavement on each side. Lane 0 runs backward, lane 1
    forward; lanes 2 and 3 are the pavements."""
    return m.add_road(
        [
            Lane(3.5, "backward", left_marking="broken"),
            Lane(3.5, left_marking="broken"),
            Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15)),
            Lane(2.0, type_="sidewalk", side="right", height=(0.15, 0.15)),
        ],
        start=start,
        end=end,
        name=name,
        speed_limit_kph=50,
    )


# The four arms stop 10 m short of the crossroads at the origin; the junction's connecting
# roads fill the gap when the map is built.
west = street("west", (-60.0, 0.0, 0.0), (-10.0, 0.0, 0.0))
east = street("east", (10.0, 0.0, 0.0), (60.0, 0.0, 0.0))
south = street("south", (0.0, -60.0, 0.0), (0.0, -10.0, 0.0))
north = street("north", (0.0, 10.0, 0.0), (0.0, 160.0, 0.0))

cross = m.add_junction("cross")
# Where each arm meets the crossroads, and the lane whose traffic arrives there.
approaches = [(west, "end", 1), (south, "end", 1), (east, "start", 0), (north, "start", 0)]
for i, (a, end_a, _) in enumerate(approaches):
    for b, end_b, _ in approaches[i + 1:]:
        m.connect(a, b, junction=cross, ends=(end_a, end_b))

for road, end, arriving in approaches:
    lane = road.lane(arriving)
    stop_line = m.add_stop_line(lane, end, setback=1.0)
    light = m.add_traffic_light(lane, end, height=5.0, setback=1.0)
    m.add_traffic_light_rule([light], [lane], stop_line=stop_line)
    m.add_crosswalk(road, 1.0 if end == "end" else 0.0, width=4.0)

# The bypass runs 8 m up, across the northern street 100 m from the crossroads, on a bridge
# from station 50 to station 110.
bypass = m.add_road(
    [Lane(3.75), Lane(3.75, "backward")],
    start=(-80.0, 110.0, 8.0),
    end=(80.0, 110.0, 8.0),
    name="bypass",
    type_="rural",
    speed_limit_kph=80,
)
m.add_bridge([("bypass", 50.0, 110.0)], name="North Street bridge", material="steel")

m.validate()

print(f"korvane {korvane.__version__}: {m!r}")
print("roads:", m.road_ids())
print("connections through the crossroads:", len(m.connections()))
for structure in m.structure_ids():
    record = m.structure(structure)
    supports = [support["kind"] for support in record["supports"]]
    print(f"{structure}: a {record['material']} {record['form']} named {record['name']!r},"
          f" {record['deck_depth']} m deep, carrying {record['carries']}, on {supports}")
for separation in m.grade_separations():
    print(f"{separation['id']}: {separation['over']} over {separation['under']}"
          f" via {separation['via']}")
for road in ("bypass", "north"):
    print(f"{road}: {m.road_form(road)}, structures {m.road_structures(road)}")

# Run as a script, it writes the town as OpenDRIVE into the current directory, with the
# trace of where each record came from beside it, and says what OpenDRIVE and Lanelet2
# cannot hold of it (format_warnings lists OpenDRIVE's sentences, then Lanelet2's).
if __name__ == "__main__":
    m.export_opendrive("small_town.xodr")
    print("wrote small_town.xodr and small_town.xodr.trace.json")
    print("what OpenDRIVE and Lanelet2 cannot hold of the town:")
    for warning in m.format_warnings():
        print("  -", warning)
