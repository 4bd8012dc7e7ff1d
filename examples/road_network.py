"""Builds a small road network, validates it and prints what was built.

Three roads, each given its reference line a different way: a straight high street
between two points, a side street along a list of points, and a bypass that follows an
alignment of a straight, a transition, a bend and a transition back.
"""

import korvane
from korvane import Alignment, Lane, Map

m = Map(name="example town", sampling=2.0)

# Two lanes, one each way, with a pavement that changes to setts halfway along.
high_street = m.add_road(
    [Lane(3.5), Lane(3.5, "backward")],
    start=(0.0, 0.0, 0.0),
    end=(200.0, 0.0, 0.0),
    name="High Street",
    speed_limit_kph=50,
    pavement=[(0.0, "asphalt"), (100.0, "cobblestone")],
)

# Unnamed roads are numbered: road/0, road/1, ...
side_street = m.add_road(
    [Lane(3.0), Lane(3.0, "backward"), Lane(2.0, type_="sidewalk", side="right")],
    points=[(0.0, 40.0, 0.0), (80.0, 40.0, 0.0), (160.0, 60.0, 0.0)],
)

bend = Alignment((0.0, -60.0, 0.0), heading=0.0)
bend.line(80.0, rise=1.0)
bend.spiral(60.0, 1 / 120, rise=1.0)
bend.arc(60.0, 1 / 120, rise=1.0)
bend.spiral(60.0, 0.0, rise=1.0)
bypass = m.add_road(
    [Lane(3.75), Lane(3.75)],
    alignment=bend,
    name="bypass",
    type_="rural",
    speed_limit_kph=80,
    cross_sections=[(150.0, [Lane(3.75), Lane(3.75), Lane(3.75)])],
)

m.validate()

print(f"korvane {korvane.__version__}: {m!r}")
for road in (high_street, side_street, bypass):
    print(f"  {road!r}: lanes {[lane.id for lane in road.lanes()]}")
print("roads:", m.road_ids())
print("lanes:", len(m.lane_ids()))
for lane in m.lane_ids():
    line = m.lane_centerline(lane)
    (x0, y0, z0), (x1, y1, z1) = line[0], line[-1]
    print(f"  {lane}: {len(line)} points from ({x0:.1f}, {y0:.1f}, {z0:.1f})"
          f" to ({x1:.1f}, {y1:.1f}, {z1:.1f})")
print("High Street pavement:", m.road_pavement("High Street"))
