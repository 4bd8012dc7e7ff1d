"""Generated road networks for the SUMO export's tables, one for every seed: 3 to 8 polyline
roads of 1 to 4 lanes a direction (some with sidewalks) joined through 2 to 5 junctions with
`connect`, every pair of a junction's arms, their arms at sharp angles among them.

Each junction's arms leave its centre on headings 30° apart or more (two roads to one
neighbour, or to neighbours in nearly one direction, leave 30 to 60° apart), straight for their
first 20 to 40 m, from 8 m out or half as far as would keep neighbouring arms clear of each
other (wide arms overlap near their ends); between junctions a
road wanders through up to three points. A road may end away from any junction; one between
junctions may be two roads of the same lanes joined directly at a joint, and a road may change
its lanes (a lane more or one fewer) at a later cross-section. A pair of arms whose movement
the build refuses is left out.

    spec = network(seed)             # a Network: its roads and the pairs joined
    m = Map(name="table")
    place(m, spec, dx=0.0)           # adds it to a map, `dx` metres along x

Several networks may share one map (`dx` apart) so that one run of a consumer reads them all.

Beside generated_networks.py, whose arms end 4 to 16 m from a junction's middle however wide
they are (so that wide arms lie over one another there), these end wider arms farther out, and
add what meets at nodes that stand for no junction: joints between roads, and lane sections
that add or drop a lane.
"""

from __future__ import annotations

import math
import random
import re
from dataclasses import dataclass, field

from korvane import Lane, Map

SLOT = math.radians(30.0)   # arms leave a junction on headings this far apart or more
SLOTS = round(2 * math.pi / SLOT)
EXTENT = 500.0              # metres: the square the junctions' centres lie in
APART = 160.0               # metres between two junctions' centres at least


@dataclass
class Road:
    name: str
    lanes: list            # [(width, direction, type, side)]
    points: list           # [(x, y, z)], from its start to its end
    start: int | None      # the junction its start meets, if any
    end: int | None        # the junction its end meets, if any
    # A later cross-section: (station, lanes), a lane more or one fewer on one side.
    section: tuple | None = None
    joined_to: int | None = None  # the road its end is joined to directly (a joint), if any


@dataclass
class Network:
    seed: int
    junctions: int
    roads: list[Road] = field(default_factory=list)
    # Arms joined through each junction: (junction, (road, end), (road, end)).
    pairs: list = field(default_factory=list)


def _lanes(rng):
    lanes = [(rng.uniform(2.75, 3.75), "forward", "driving", None)
             for _ in range(rng.randint(1, 4))]
    lanes += [(rng.uniform(2.75, 3.75), "backward", "driving", None)
              for _ in range(rng.randint(1, 4))]
    if rng.random() < 0.25:
        lanes += [(2.0, "forward", "sidewalk", side) for side in ("left", "right")]
    return lanes


def _half_width(lanes):
    """Half the road's width: the wider of its two sides."""
    sides = {"forward": 0.0, "backward": 0.0}
    for width, direction, kind, side in lanes:
        if kind == "sidewalk":
            sides["backward" if side == "left" else "forward"] += width
        else:
            sides[direction] += width
    return max(sides.values())


def lane_objects(lanes) -> list[Lane]:
    out = []
    for width, direction, kind, side in lanes:
        if kind == "sidewalk":
            out.append(Lane(width, type_="sidewalk", side=side, height=(0.15, 0.15)))
        else:
            out.append(Lane(width, direction, left_marking="broken"))
    return out


def _changed(rng, lanes):
    """The lanes with a driving lane more or one fewer in one direction (never the last)."""
    direction = rng.choice(["forward", "backward"])
    ours = [k for k, lane in enumerate(lanes) if lane[1] == direction and lane[2] == "driving"]
    out = list(lanes)
    if len(ours) > 1 and rng.random() < 0.5:
        del out[ours[-1]]
    else:
        added = (rng.uniform(2.75, 3.75), direction, "driving", None)
        out.insert(ours[-1] + 1 if ours else 0, added)
    return out


def _length(points):
    return sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:]))


def add_roads(m: Map, net: "Network", dx: float = 0.0, prefix: str = "") -> list:
    """Adds the network's roads to `m`, `dx` metres along x, named prefix + their names, and
    joins the roads joined at a joint; their handles in the network's order."""
    roads = []
    for r in net.roads:
        sections = [(r.section[0], lane_objects(r.section[1]))] if r.section else None
        points = [(x + dx, y, z) for x, y, z in r.points]
        roads.append(m.add_road(lane_objects(r.lanes), points=points, name=prefix + r.name,
                                cross_sections=sections))
    for i, r in enumerate(net.roads):
        if r.joined_to is not None:
            m.connect(roads[i], roads[r.joined_to])
    return roads


def _centres(rng, count):
    centres = []
    while len(centres) < count:
        p = (rng.uniform(0, EXTENT), rng.uniform(0, EXTENT))
        if all(math.dist(p, q) >= APART for q in centres):
            centres.append(p)
    return centres


def _slot(taken, heading):
    """The free slot of a junction nearest the heading, taken."""
    want = round(heading / SLOT) % SLOTS
    for k in sorted(range(SLOTS), key=lambda k: (min((k - want) % SLOTS, (want - k) % SLOTS), k)):
        if k not in taken:
            taken.add(k)
            return k
    raise AssertionError("a junction with more arms than slots")


def _draw(rng, seed) -> Network:
    count = rng.randint(2, 5)
    centres = _centres(rng, count)
    # Roads as (junction at the start, junction at the end or None): a chain through the
    # junctions, a road more at each junction of one arm, then roads drawn at will.
    ends = [(k, k + 1) for k in range(count - 1)]
    total = rng.randint(max(3, count + 1), 8)
    arms = [sum(k in e for e in ends) for k in range(count)]
    for k in range(count):
        if arms[k] < 2 and len(ends) < total:
            other = rng.choice([None] + [j for j in range(count) if j != k])
            ends.append((k, other))
            arms[k] += 1
            if other is not None:
                arms[other] += 1
    while len(ends) < total:
        a = rng.randrange(count)
        ends.append((a, rng.choice([None] + [j for j in range(count) if j != a])))
    net = Network(seed, count)
    taken = [set() for _ in range(count)]
    drawn = []
    for i, (a, b) in enumerate(ends):
        lanes = _lanes(rng)
        if b is None:
            heading = rng.uniform(-math.pi, math.pi)
            far = (centres[a][0] + rng.uniform(90, 200) * math.cos(heading),
                   centres[a][1] + rng.uniform(90, 200) * math.sin(heading))
        else:
            far = centres[b]
        toward = math.atan2(far[1] - centres[a][1], far[0] - centres[a][0])
        slot_a = _slot(taken[a], toward + rng.uniform(-0.5, 0.5))
        slot_b = None
        if b is not None:
            back = math.atan2(centres[a][1] - far[1], centres[a][0] - far[0])
            slot_b = _slot(taken[b], back + rng.uniform(-0.5, 0.5))
        drawn.append((a, b, slot_a, slot_b, far, lanes, rng.uniform(20, 40), rng.uniform(20, 40)))
    # How far out each junction's arms end: half as far as would keep neighbouring arms, 30°
    # apart, clear of each other, so that wide arms overlap near their ends.
    radius = [8.0] * count
    for a, b, slot_a, slot_b, far, lanes, _, _ in drawn:
        for k in (a, b):
            if k is not None:
                radius[k] = max(radius[k], (_half_width(lanes) + 1) / (2 * math.sin(SLOT / 2)))
    for i, (a, b, slot_a, slot_b, far, lanes, run_a, run_b) in enumerate(drawn):
        ha = slot_a * SLOT
        ca = centres[a]
        points = [(ca[0] + radius[a] * math.cos(ha), ca[1] + radius[a] * math.sin(ha)),
                  (ca[0] + (radius[a] + run_a) * math.cos(ha),
                   ca[1] + (radius[a] + run_a) * math.sin(ha))]
        if b is not None:
            hb = slot_b * SLOT
            cb = centres[b]
            tail = [(cb[0] + (radius[b] + run_b) * math.cos(hb),
                     cb[1] + (radius[b] + run_b) * math.sin(hb)),
                    (cb[0] + radius[b] * math.cos(hb), cb[1] + radius[b] * math.sin(hb))]
        else:
            tail = [far]
        # Up to three points between, each drawn off the straight way by up to a fifth of it.
        (x0, y0), (x1, y1) = points[-1], tail[0]
        span = math.dist((x0, y0), (x1, y1))
        inner = rng.randint(0, 3) if span > 120 else 0
        for k in range(1, inner + 1):
            t = k / (inner + 1)
            off = rng.uniform(-0.2, 0.2) * span
            nx, ny = -(y1 - y0) / span, (x1 - x0) / span
            points.append((x0 + (x1 - x0) * t + nx * off, y0 + (y1 - y0) * t + ny * off))
        points = [(round(x, 3), round(y, 3), 0.0) for x, y in points + tail]
        # A road between junctions may be two roads of the same lanes joined at a joint
        # halfway; any road may change its lanes at a later cross-section.
        if b is not None and rng.random() < 0.35:
            (x0, y0, _), (x1, y1, _) = points[1], points[2]
            half = (round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), 0.0)
            first = Road(f"r{i}", lanes, points[:2] + [half], a, None,
                         joined_to=len(net.roads) + 1)
            net.roads.append(first)
            net.roads.append(Road(f"r{i}b", lanes, [half] + points[2:], None, b))
            continue
        road = Road(f"r{i}", lanes, points, a, b)
        if rng.random() < 0.35:
            length = _length(points)
            road.section = (round(rng.uniform(0.3, 0.7) * length, 3), _changed(rng, lanes))
        net.roads.append(road)
    for k in range(count):
        at = [(i, "start") for i, r in enumerate(net.roads) if r.start == k]
        at += [(i, "end") for i, r in enumerate(net.roads) if r.end == k]
        for x in range(len(at)):
            for y in range(x + 1, len(at)):
                net.pairs.append((k, at[x], at[y]))
    return net


REFUSED = re.compile(r"cannot connect road/(\S+) to road/(\S+): through junction/(\S+),")


def _joined(net: Network) -> bool:
    """Leaves out the pairs whose movements the build refuses, one at a time; False where a
    refusal names no pair left (a corner walkway between two arms' sidewalks)."""
    while True:
        m = Map(name="check")
        place(m, net)
        try:
            m.issues()
            return True
        except ValueError as e:
            refused = REFUSED.search(str(e))
            if not refused:
                raise
            roads = {refused.group(1), refused.group(2)}
            prefix = f"s{net.seed}"
            kept = [(k, x, y) for k, x, y in net.pairs
                    if not ({prefix + net.roads[x[0]].name, prefix + net.roads[y[0]].name}
                            == roads and refused.group(3) == f"{prefix}j{k}")]
            if len(kept) == len(net.pairs):
                return False
            net.pairs = kept


def network(seed: int) -> Network:
    """The seed's network, its pairs those `connect` joins: a pair whose movement the build
    refuses is left out, and the rest built again. A network whose roads cannot be laid (a
    corner that cannot be rounded), or whose build refuses what no pair makes, is drawn again
    from the same stream."""
    rng = random.Random(seed)
    while True:
        net = _draw(rng, seed)
        try:
            m = Map(name="check")
            add_roads(m, net)
            m.issues()
        except ValueError as e:
            if "cannot be rounded" in str(e):
                continue
            raise
        if _joined(net):
            return net


def place(m: Map, net: Network, dx: float = 0.0) -> dict[str, str]:
    """Adds the network to `m`, `dx` metres along x, names prefixed "s{seed}": its roads
    ("s{seed}r{i}") and junctions ("s{seed}j{k}") joined as its pairs say. Returns the road
    names by the network's own ("r{i}")."""
    roads = add_roads(m, net, dx, f"s{net.seed}")
    junctions = {}
    for k, (i, end_i), (j, end_j) in net.pairs:
        if k not in junctions:
            junctions[k] = m.add_junction(f"s{net.seed}j{k}")
        m.connect(roads[i], roads[j], junction=junctions[k], ends=(end_i, end_j))
    return {r.name: f"s{net.seed}{r.name}" for r in net.roads}
