"""Road networks a user might build with `connect`, drawn from a seed: 2 to 5 junctions, 3 to 8
polyline roads of 1 to 4 lanes a direction between them (or from one out to a dead end), each
road end at a junction an arm pointing at its middle, the arms of a junction at any angles
among them (sharp ones too), and every pair of arms at a junction joined through it with
`connect`. A pair `connect` refuses (its lanes cannot turn in the room the road ends leave) is
left out, and so is a road whose corners cannot be rounded: each is drawn again, or dropped,
from the seed's own stream, so a seed always gives the same network.

    m, refused = network(seed)       # a Map that validates, and the pairs left out
    m = turn_placement(90, 4.0, 2)   # two roads joined round one turn (tight_turn_lanelets.py)
    m, refused = signalised_network(seed)   # tight junctions, every arm signalised

`signalised_network` draws tighter junctions, their arms ending 2 to 12 m from the middle and
leaving it 30 to 150 degrees from an arm it has, with a traffic light, its rule and a stop
line on every lane that arrives at a junction, as a user signals a crossroads; the tables of
SUMO's traffic over them take every seed of SIGNALISED_SEEDS.

Each seed's map is small (a few hundred metres across) so that a table of them runs in seconds
through a real consumer.
"""

from __future__ import annotations

import math
import random

from korvane import Lane, Map

JUNCTIONS = (2, 5)
ROADS = (3, 8)
LANES = (1, 4)          # a direction
ARM_REACH = (4.0, 16.0)  # metres from a junction's middle to the end of an arm
APART = 140.0           # metres between junctions, about
SIGNALISED_REACH = (2.0, 12.0)
SIGNALISED_TURN = (30.0, 150.0)  # degrees between a new arm and one the junction has
SIGNALISED_SEEDS = range(40)


def _lanes(rng) -> list:
    forward, backward = rng.randint(*LANES), rng.randint(*LANES)
    width = lambda: round(rng.uniform(2.75, 3.75), 2)
    return ([Lane(width(), "backward") for _ in range(backward)]
            + [Lane(width(), "forward") for _ in range(forward)])


def _junction_places(rng, count: int) -> list[tuple[float, float]]:
    """Junction middles on a loose grid, APART metres or so from one another."""
    cells = rng.sample([(i, j) for i in range(3) for j in range(2)], count)
    return [(i * APART + rng.uniform(-25, 25), j * APART + rng.uniform(-25, 25))
            for i, j in cells]


def _arm(rng, taken: list[float], toward: float | None, turn=None) -> float:
    """A heading for a new arm of a junction, `toward` another junction within a right angle or
    so (anywhere when None), or close beside an arm the junction has (a sharp angle between
    them), but never within 15 degrees of one. With `turn` (degrees, least and most), the arm
    leaves turn[0] to turn[1] degrees from one the junction has, and never nearer turn[0] to
    any."""
    apart = math.radians(turn[0] if turn else 15)
    for _ in range(50):
        if turn and taken:
            heading = rng.choice(taken) + rng.choice((-1, 1)) * math.radians(rng.uniform(*turn))
        elif taken and rng.random() < 0.4:
            heading = rng.choice(taken) + rng.choice((-1, 1)) * math.radians(rng.uniform(15, 45))
        elif toward is None:
            heading = rng.uniform(-math.pi, math.pi)
        else:
            heading = toward + rng.uniform(-1.2, 1.2)
        if all(abs(math.remainder(heading - t, math.tau)) > apart for t in taken):
            taken.append(heading)
            return heading
    raise LookupError("no room for another arm")


def _points(rng, start, start_heading, end, end_heading):
    """A polyline leaving `start` along `start_heading` and reaching `end` along `end_heading`,
    through 0 to 2 points drawn between, its corners rounded by the builder."""
    lead = rng.uniform(15, 30)
    points = [start, (start[0] + lead * math.cos(start_heading),
                      start[1] + lead * math.sin(start_heading))]
    before_end = (end[0] - lead * math.cos(end_heading), end[1] - lead * math.sin(end_heading))
    for k in range(rng.randint(0, 2)):
        t = (k + 1) / 3
        x = points[1][0] + (before_end[0] - points[1][0]) * t + rng.uniform(-12, 12)
        y = points[1][1] + (before_end[1] - points[1][1]) * t + rng.uniform(-12, 12)
        points.append((x, y))
    points += [before_end, end]
    return [(round(x, 3), round(y, 3), 0.0) for x, y in points]


def _draw(rng, reach=ARM_REACH, turn=None):
    """The roads of one network: [(name, lanes, points, ((end, junction), ...))], a road's
    ends at junctions ("start" or "end", and the junction's number) last; arms end `reach`
    metres from a junction's middle, at `turn` (see _arm)."""
    places = _junction_places(rng, rng.randint(*JUNCTIONS))
    arms: list[list[float]] = [[] for _ in places]
    roads = []
    count = max(rng.randint(*ROADS), len(places) - 1)
    for r in range(count):
        # A chain through every junction first, then roads between any two or out to an end.
        if r < len(places) - 1:
            a, b = r, r + 1
        else:
            a = rng.randrange(len(places))
            b = rng.choice([k for k in range(len(places)) if k != a] + [None])
        ends = []
        for junction, other in ((a, b), (b, a)):
            if junction is None:
                ends.append(None)
                continue
            toward = None if other is None else math.atan2(
                places[other][1] - places[junction][1], places[other][0] - places[junction][0])
            heading = _arm(rng, arms[junction], toward, turn)
            out_to = rng.uniform(*reach)
            mx, my = places[junction]
            ends.append((junction, (mx + out_to * math.cos(heading), my + out_to * math.sin(heading)),
                         heading))
        _, start, out = ends[0]
        if ends[1] is None:
            heading = out + rng.uniform(-0.8, 0.8)
            length = rng.uniform(50, 110)
            end = (start[0] + length * math.cos(heading), start[1] + length * math.sin(heading))
            points = _points(rng, start, out, end, heading)
        else:
            _, end, into = ends[1]
            points = _points(rng, start, out, end, into + math.pi)
        roads.append((f"r{r}", _lanes(rng), points,
                      (("start", ends[0][0]),) + ((("end", ends[1][0]),) if ends[1] else ())))
    return roads


def _built(roads, pairs, name):
    return _built_with_handles(roads, pairs, name)[0]


def _built_with_handles(roads, pairs, name):
    m = Map(name=name)
    handles = {}
    for road_name, lanes, points, _ in roads:
        handles[road_name] = m.add_road(lanes, points=points, name=road_name)
    junctions = {}
    for (a, end_a), (b, end_b), junction in pairs:
        if junction not in junctions:
            junctions[junction] = m.add_junction(f"j{junction}")
        m.connect(handles[a], handles[b], junction=junctions[junction], ends=(end_a, end_b))
    return m, handles


def _arm_pairs(roads):
    """Every pair of arms meeting at a junction: ((road, end), (road, end), junction)."""
    at: dict[int, list[tuple[str, str]]] = {}
    for name, _, _, ends in roads:
        for end, junction in ends:
            at.setdefault(junction, []).append((name, end))
    return [(x, y, junction) for junction in sorted(at)
            for i, x in enumerate(at[junction]) for y in at[junction][i + 1:]]


def network(seed: int) -> tuple[Map, list]:
    """The seed's network, built and validated, and the arm pairs left out because `connect`
    refuses them."""
    roads, kept, refused = _network(seed, ARM_REACH, None)
    m = _built(roads, kept, f"network{seed}")
    m.validate()
    return m, refused


def signalised_network(seed: int) -> tuple[Map, list]:
    """The seed's network of tight junctions (SIGNALISED_REACH, SIGNALISED_TURN), every lane
    arriving at a junction under a traffic light with its rule and stop line, built and
    validated, and the arm pairs left out because `connect` refuses them."""
    roads, kept, refused = _network(seed + 100_000, SIGNALISED_REACH, SIGNALISED_TURN)
    m, handles = _built_with_handles(roads, kept, f"signalised{seed}")
    for name, lanes, _, ends in roads:
        for end, _ in ends:
            # A road's forward lanes arrive at its end, its backward lanes at its start.
            direction = "forward" if end == "end" else "backward"
            for index, lane in enumerate(lanes):
                if lane.direction != direction:
                    continue
                ref = handles[name].lane(index)
                light = m.add_traffic_light(ref, end, setback=1.0)
                m.add_traffic_light_rule([light], [ref],
                                         stop_line=m.add_stop_line(ref, end, setback=1.0))
    m.validate()
    return m, refused


def _network(seed: int, reach, turn):
    rng = random.Random(seed)
    while True:
        try:
            roads = _draw(rng, reach, turn)
            _built(roads, [], "roads").validate()
        except (ValueError, LookupError):
            continue  # a corner that cannot be rounded, or roads the map refuses: drawn again
        break
    kept, refused = [], []
    for pair in _arm_pairs(roads):
        try:
            two = [r for r in roads if r[0] in (pair[0][0], pair[1][0])]
            _built(two, [pair], "pair").validate()
        except ValueError:
            refused.append(pair)
            continue
        kept.append(pair)
    return roads, kept, refused


def turn_placement(turn: float, gap: float, lanes: int) -> Map:
    """Two straight roads of `lanes` lanes a direction (3.5 m each) joined through junction j by
    `connect`: road a runs 60 m east to (0, 0); road b starts `gap` metres from there along the
    bisector of the turn and runs 60 m on at `turn` degrees (positive: a left-hand turn for a's
    traffic, and a right-hand one for b's). Not yet built: `connect` may refuse it."""
    m = Map(name="turn")
    both = lambda: [Lane(3.5, "backward") for _ in range(lanes)] + [Lane(3.5) for _ in range(lanes)]
    a = m.add_road(both(), start=(-60, 0, 0), end=(0, 0, 0), name="a")
    heading = math.radians(turn)
    x, y = gap * math.cos(heading / 2), gap * math.sin(heading / 2)
    b = m.add_road(both(), start=(x, y, 0),
                   end=(x + 60 * math.cos(heading), y + 60 * math.sin(heading), 0), name="b")
    m.connect(a, b, junction=m.add_junction("j"), ends=("end", "start"))
    return m
