"""Maps of the kinds users draw with `connect`, shared by the tests that drive SUMO over them:
a roundabout (a one-way ring in four pieces, one junction where each arm meets it), a service
area (a one-way loop off a road and back onto it), a campus (a street of junctions with
streets off it that end nowhere), a square (four streets round a block, each corner a
junction with a street out) and a hairpin road (a road up a hill in three hairpin bends
between two T junctions). `street(seed)` draws a street of 2 to 5 junctions, each a T or a
crossroads with arms at any angle, one to three lanes a direction: a network without a
cycle, as every one of these but the square is (no junction gives a U-turn).

    m = USER_MAPS["roundabout"]()     # a Map that validates
    m = street(seed)
    m = crossing("tee", (270.0,))   # one junction of a street and arms along the headings
"""

from __future__ import annotations

import math
import random

from korvane import Alignment, Lane, Map


def two_way(lanes: int = 1, width: float = 3.5) -> list[Lane]:
    return [Lane(width, "backward") for _ in range(lanes)] + [Lane(width) for _ in range(lanes)]


def _polar(r: float, degrees: float, centre=(0.0, 0.0)) -> tuple[float, float, float]:
    a = math.radians(degrees)
    return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a), 0.0)


def roundabout() -> Map:
    """A ring of 30 m radius run anticlockwise, in four pieces between the junctions where four
    two-way arms of 150 m meet it."""
    m = Map(name="roundabout")
    radius, gap, arms = 30.0, 14.0, (0.0, 90.0, 180.0, 270.0)
    ring = []
    for k, a in enumerate(arms):
        points = [_polar(radius, a + gap + s * (90.0 - 2 * gap) / 6) for s in range(7)]
        ring.append(m.add_road([Lane(4.0)], points=points, name=f"ring{k}", form="roundabout"))
    for k, a in enumerate(arms):
        junction = m.add_junction(f"r{k}")
        arm = m.add_road(two_way(), start=_polar(radius + 180, a), end=_polar(radius + 12, a),
                         name=f"arm{k}")
        into, out = ring[k - 1], ring[k]
        m.connect(into, out, junction=junction)
        m.connect(arm, out, junction=junction, ends=("end", "start"))
        m.connect(into, arm, junction=junction, ends=("end", "end"))
    m.validate()
    return m


def service_area() -> Map:
    """A two-way road of two lanes a direction, 900 m along +x in three roads, with a one-way
    service road leaving it at x = 300 and coming back at x = 600, 80 m off its side."""
    m = Map(name="service_area")
    west = m.add_road(two_way(2), start=(0, 0, 0), end=(290, 0, 0), name="west")
    middle = m.add_road(two_way(2), start=(310, 0, 0), end=(590, 0, 0), name="middle")
    east = m.add_road(two_way(2), start=(610, 0, 0), end=(900, 0, 0), name="east")
    service = m.add_road([Lane(3.5)], points=[(312, -14, 0), (360, -80, 0), (540, -80, 0),
                                              (588, -14, 0)], name="service")
    off, on = m.add_junction("off"), m.add_junction("on")
    m.connect(west, middle, junction=off)
    m.connect(west, service, junction=off)
    m.connect(middle, east, junction=on)
    m.connect(service, east, junction=on)
    m.validate()
    return m


def _junction_arms(m: Map, name: str, centre, through: list, headings, reach: float,
                   length: float, lanes, junction=None):
    """Arms of `length` m out of the junction at `centre` along `headings` (degrees), their
    ends `reach` m from its middle, every pair of them and of the road ends of `through`
    ((road, end) pairs) joined through it."""
    junction = junction or m.add_junction(name)
    ends = list(through)
    for h in headings:
        arm = m.add_road(lanes(), start=_polar(reach, h, centre),
                         end=_polar(reach + length, h, centre), name=f"{name}_{int(h)}")
        ends.append((arm, "start"))
    for i, (a, end_a) in enumerate(ends):
        for b, end_b in ends[i + 1:]:
            m.connect(a, b, junction=junction, ends=(end_a, end_b))
    return junction


def campus() -> Map:
    """An entrance road into a street through three junctions 160 m apart, each with streets
    of 60 to 100 m off it to buildings, where they end."""
    m = Map(name="campus")
    reach = 10.0
    streets = [m.add_road(two_way(), start=(k * 160 + reach, 0, 0), end=((k + 1) * 160 - reach, 0, 0),
                          name=f"main{k}") for k in range(2)]
    entrance = m.add_road(two_way(), start=(-200, 0, 0), end=(-reach, 0, 0), name="entrance")
    _junction_arms(m, "c0", (0, 0), [(entrance, "end"), (streets[0], "start")], (90.0,),
                   reach, 80.0, two_way)
    _junction_arms(m, "c1", (160, 0), [(streets[0], "end"), (streets[1], "start")],
                   (90.0, 270.0), reach, 60.0, two_way)
    _junction_arms(m, "c2", (320, 0), [(streets[1], "end")], (0.0, 270.0), reach, 100.0, two_way)
    m.validate()
    return m


def square(one_way: bool = False) -> Map:
    """Four two-way streets round a block 200 m a side, a junction at each corner with a street
    of 120 m out of it, away from the block; with `one_way`, the four round the block are one
    lane each, anticlockwise (so every street round it reaches every other)."""
    m = Map(name="one_way_square" if one_way else "square")
    reach, side = 10.0, 200.0
    corners = [(0.0, 0.0), (side, 0.0), (side, side), (0.0, side)]
    sides = []
    for k, (x, y) in enumerate(corners):
        nx, ny = corners[(k + 1) % 4]
        dx, dy = (nx - x) / side, (ny - y) / side
        sides.append(m.add_road([Lane(3.5)] if one_way else two_way(),
                                start=(x + reach * dx, y + reach * dy, 0),
                                end=(nx - reach * dx, ny - reach * dy, 0), name=f"side{k}"))
    for k, centre in enumerate(corners):
        out = (225.0 + 90.0 * k) % 360.0
        _junction_arms(m, f"q{k}", centre, [(sides[k - 1], "end"), (sides[k], "start")],
                       (out,), reach, 120.0, two_way)
    m.validate()
    return m


def hairpin() -> Map:
    """A two-way road up a hill in three hairpin bends of 20 m radius, 250 m legs, from a T
    junction at its foot to one at its head, each T with a side road of 150 m."""
    m = Map(name="hairpin")
    reach = 10.0
    climb = Alignment((reach, 0.0, 0.0), heading=0.0)
    for k in range(3):
        climb.line(250.0, rise=6.0)
        climb.arc(math.pi * 20.0, (1 if k % 2 == 0 else -1) / 20.0, rise=2.0)
    climb.line(250.0, rise=6.0)
    top = climb.point
    heading = climb.heading
    road = m.add_road(two_way(), alignment=climb, name="climb", type_="rural")
    foot_through = m.add_road(two_way(), start=(-reach, 0, 0), end=(-200, 0, 0), name="valley")
    _junction_arms(m, "foot", (0.0, 0.0), [(road, "start"), (foot_through, "start")], (270.0,),
                   reach, 150.0, two_way)
    centre = (top[0] + reach * math.cos(heading), top[1] + reach * math.sin(heading))
    h = math.degrees(heading)
    ridge = m.add_road(two_way(), start=(*_polar(reach, h, centre)[:2], top[2]),
                       end=(*_polar(reach + 200, h, centre)[:2], top[2]), name="ridge")
    side = m.add_road(two_way(), start=(*_polar(reach, h + 90, centre)[:2], top[2]),
                      end=(*_polar(reach + 150, h + 90, centre)[:2], top[2]), name="village")
    head = m.add_junction("head")
    ends = [(road, "end"), (ridge, "start"), (side, "start")]
    for i, (a, end_a) in enumerate(ends):
        for b, end_b in ends[i + 1:]:
            m.connect(a, b, junction=head, ends=(end_a, end_b))
    m.validate()
    return m


USER_MAPS = {"roundabout": roundabout, "service_area": service_area, "campus": campus,
             "square": square, "hairpin": hairpin}


def crossing(name: str, headings) -> Map:
    """One junction of a street along +x and arms of 150 m along `headings` (degrees)."""
    m = Map(name=name)
    west = m.add_road(two_way(), start=(-150, 0, 0), end=(-12, 0, 0), name="west")
    east = m.add_road(two_way(), start=(12, 0, 0), end=(150, 0, 0), name="east")
    _junction_arms(m, "x", (0.0, 0.0), [(west, "end"), (east, "start")], headings, 12.0, 138.0,
                   two_way)
    m.validate()
    return m


def street(seed: int) -> Map:
    """A street of 2 to 5 junctions about 150 m apart along +x, each a T or a crossroads: the
    street's arms and one or two side streets of 80 to 160 m at any angle at least 35 degrees
    from the others, 1 to 3 lanes a direction, every pair of arms joined through it. A street
    the map refuses (arms too close for their turns) is drawn again from the seed's own
    stream, so a seed always gives the same street."""
    rng = random.Random(seed)
    while True:
        try:
            return _street(rng, seed)
        except ValueError:
            continue


def _street(rng, seed: int) -> Map:
    count = rng.randint(2, 5)
    m = Map(name=f"street{seed}")
    reach = 14.0
    lanes = [rng.randint(1, 3) for _ in range(count + 1)]
    xs = [0.0]
    for _ in range(count - 1):
        xs.append(xs[-1] + rng.uniform(130, 180))
    pieces = [m.add_road(two_way(lanes[0]), start=(-150, 0, 0), end=(-reach, 0, 0), name="s0")]
    for k in range(1, count):
        pieces.append(m.add_road(two_way(lanes[k]), start=(xs[k - 1] + reach, 0, 0),
                                 end=(xs[k] - reach, 0, 0), name=f"s{k}"))
    pieces.append(m.add_road(two_way(lanes[count]), start=(xs[-1] + reach, 0, 0),
                             end=(xs[-1] + 150, 0, 0), name=f"s{count}"))
    for k, x in enumerate(xs):
        taken = [0.0, 180.0]
        headings = []
        for _ in range(rng.randint(1, 2)):
            for _ in range(100):
                h = rng.uniform(0, 360)
                if all(abs(math.remainder(h - t, 360.0)) >= 35 for t in taken):
                    break
            else:
                continue
            taken.append(h)
            headings.append(h)
        side_lanes = rng.randint(1, 3)
        length = rng.uniform(80, 160)
        _junction_arms(m, f"j{k}", (x, 0.0), [(pieces[k], "end"), (pieces[k + 1], "start")],
                       headings, reach, length, lambda n=side_lanes: two_way(n))
    m.validate()
    return m
