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
    m, refused = loop_network(seed)         # the same, with roads whose two ends meet one junction
    m, refused = junction_loops_network(seed)  # one-way loops, teardrops, rings and pieces
    m, street = street_light_network(seed)  # one light over a street through 2 to 4 junctions

`signalised_network` draws tighter junctions, their arms ending 2 to 12 m from the middle and
leaving it 30 to 150 degrees from an arm it has, with a traffic light, its rule and a stop
line on every lane that arrives at a junction, as a user signals a crossroads; the tables of
SUMO's traffic over them take every seed of SIGNALISED_SEEDS.

`loop_network` draws smaller signalised networks (1 or 2 junctions, 2 to 4 roads between
them) whose every junction also has a road both of whose ends meet it: a loop leaving by one new arm and coming back by another, joined to every other
arm through it, and a short piece of 0.5 to 3 m across its middle between the two arms farthest
apart, joined to those two, so that it lies between two of its connecting roads (a median's
gap, say); its tables take every seed of LOOP_SEEDS.

`junction_loops_network` draws networks of the same size whose junctions each hold one of the
kinds of road users draw with both ends at one junction: a one-way loop leaving by one new arm
and coming back by the next, a teardrop coming back beside the arm it left, two such loops, or
a one-way ring round a roundabout's island drawn as one junction; and a piece of 0.5 to 8 m
across its middle between two of its connecting roads. Even seeds are signalised, odd ones are
not; its tables take every seed of JUNCTION_LOOP_SEEDS.

`street_light_network` draws a street through 2 to 4 junctions 35 to 90 m apart, bending up to
30 degrees at each, the junctions of 3, 4 and 5 arms (no two neighbours alike), each side arm a
road of its own out to a dead end; every pair of arms at a junction is joined through it with
`connect`. One traffic light governs the street's lanes at every junction (a light per
junction would be the user's other choice) and each side road has a light of its own; its
tables take every seed of STREET_LIGHT_SEEDS.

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
LOOP_JUNCTIONS = (1, 2)
LOOP_ROADS = (2, 4)
LOOP_REACH = (6.0, 14.0)
LOOP_LANES = (1, 2)      # a direction, on a loop or a short piece
SHORT_PIECE = (0.5, 3.0)  # metres
LOOP_SEEDS = range(40)
LONG_PIECE = (0.5, 8.0)   # metres, junction_loops_network's pieces
JUNCTION_LOOP_SEEDS = range(40)
JUNCTION_LOOP_KINDS = ("loop", "teardrop", "two loops", "ring")
STREET_JUNCTIONS = (2, 4)
STREET_APART = (35.0, 90.0)  # metres between neighbouring junctions' middles
STREET_BEND = 30.0          # degrees the street may turn at a junction
STREET_REACH = (8.0, 14.0)  # metres from a junction's middle to the end of an arm
STREET_LIGHT_SEEDS = range(24)


def _lanes(rng, lanes=LANES) -> list:
    forward, backward = rng.randint(*lanes), rng.randint(*lanes)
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


def _draw(rng, reach=ARM_REACH, turn=None, loops=False):
    """The roads of one network: [(name, lanes, points, ((end, junction), ...))], a road's
    ends at junctions ("start" or "end", and the junction's number) last; arms end `reach`
    metres from a junction's middle, at `turn` (see _arm). With `loops`, LOOP_JUNCTIONS and
    LOOP_ROADS, and every junction also has a loop and a short piece (_loop_roads)."""
    places = _junction_places(rng, rng.randint(*(LOOP_JUNCTIONS if loops else JUNCTIONS)))
    arms: list[list[float]] = [[] for _ in places]
    roads = []
    count = max(rng.randint(*(LOOP_ROADS if loops else ROADS)), len(places) - 1)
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
    if loops == "kinds":
        roads += _junction_loops(rng, places, arms, reach, turn, roads)
    elif loops:
        roads += _loop_roads(rng, places, arms, reach, turn, roads)
    return roads


def _loop_points(rng, centre, out, back, reach):
    """The points of a loop leaving the junction at `centre` along heading `out` and coming back
    along `back`: its ends `reach` (least, most) from the centre, a lead of 12 to 20 m straight
    out of each, and its apex 35 to 70 m out between the two headings."""
    mx, my = centre
    r_out, r_back = rng.uniform(*reach), rng.uniform(*reach)
    start = (mx + r_out * math.cos(out), my + r_out * math.sin(out))
    end = (mx + r_back * math.cos(back), my + r_back * math.sin(back))
    lead = rng.uniform(12, 20)
    middle = math.atan2(math.sin(out) + math.sin(back), math.cos(out) + math.cos(back))
    apex = rng.uniform(35, 70)
    points = [start, (start[0] + lead * math.cos(out), start[1] + lead * math.sin(out)),
              (mx + apex * math.cos(middle), my + apex * math.sin(middle)),
              (end[0] + lead * math.cos(back), end[1] + lead * math.sin(back)), end]
    return [(round(x, 3), round(y, 3), 0.0) for x, y in points]


def _loop_roads(rng, places, arms, reach, turn, roads):
    """At every junction, a loop road leaving it along a new arm, out 35 to 70 m and back
    along another, and a short piece of SHORT_PIECE metres between the ends of the two arms
    of `roads` and the loop farthest apart round the junction, across its middle from one
    toward the other; both with LOOP_LANES lanes a direction and their two ends at that
    junction."""
    added = []
    for k, (mx, my) in enumerate(places):
        out, back = _arm(rng, arms[k], None, turn), _arm(rng, arms[k], None, turn)
        points = _loop_points(rng, (mx, my), out, back, reach)
        added.append((f"loop{k}", _lanes(rng, LOOP_LANES), points, (("start", k), ("end", k))))
        added.append(_short_piece(rng, (mx, my), k, roads + added, SHORT_PIECE))
    return added


def _one_way_loop(rng, centre, arms, reach, apart, name):
    """A one-way road of LOOP_LANES lanes leaving the junction at `centre` along a new arm and
    coming back along another `apart` degrees (least, most) round from it, out 35 to 70 m."""
    for _ in range(50):
        out = rng.uniform(-math.pi, math.pi)
        back = out + rng.choice((-1, 1)) * math.radians(rng.uniform(*apart))
        if all(abs(math.remainder(h - t, math.tau)) > math.radians(12)
               for h in (out, back) for t in arms):
            break
    else:
        raise LookupError("no room for a loop")
    arms += [out, back]
    points = _loop_points(rng, centre, out, back, reach)
    return (name, [Lane(3.25) for _ in range(rng.randint(*LOOP_LANES))], points)


def _ring(rng, centre, arms, reach, name):
    """A one-way ring of LOOP_LANES lanes round an island 12 to 20 m across beside the junction
    at `centre`, leaving it and coming back to it 40 to 60 degrees apart (a roundabout whose
    every way in and out is one junction), drawn through a point every 15 degrees."""
    mx, my = centre
    for _ in range(50):
        toward = rng.uniform(-math.pi, math.pi)
        spread = math.radians(rng.uniform(20, 30))
        if all(abs(math.remainder(h - t, math.tau)) > math.radians(12)
               for h in (toward - spread, toward + spread) for t in arms):
            break
    else:
        raise LookupError("no room for a ring")
    arms += [toward - spread, toward + spread]
    radius = rng.uniform(12, 20)
    gap = rng.uniform(*reach)
    cx, cy = mx + (gap + radius) * math.cos(toward), my + (gap + radius) * math.sin(toward)
    # Anticlockwise round the island from the junction's side, back to it.
    first = toward + math.pi + math.radians(25)
    steps = [first + math.radians(15 * k) for k in range(21)] + [first + math.radians(310)]
    points = [(cx + radius * math.cos(a), cy + radius * math.sin(a), 0.0) for a in steps]
    return (name, [Lane(3.5) for _ in range(rng.randint(*LOOP_LANES))],
            [(round(x, 3), round(y, 3), 0.0) for x, y, _ in points])


def _junction_loops(rng, places, arms, reach, turn, roads):
    """At every junction, one of JUNCTION_LOOP_KINDS, and a piece of LONG_PIECE metres across
    its middle between the two road ends farthest apart round it (as _loop_roads lays it)."""
    added = []
    for k, centre in enumerate(places):
        kind = rng.choice(JUNCTION_LOOP_KINDS)
        if kind == "ring":
            made = [_ring(rng, centre, arms[k], reach, f"ring{k}")]
        elif kind == "teardrop":
            made = [_one_way_loop(rng, centre, arms[k], reach, (25, 35), f"teardrop{k}")]
        else:
            made = [_one_way_loop(rng, centre, arms[k], reach, (40, 75), f"loop{k}")]
            if kind == "two loops":
                made.append(_one_way_loop(rng, centre, arms[k], reach, (40, 75), f"loop{k}b"))
        added += [(name, lanes, points, (("start", k), ("end", k))) for name, lanes, points in made]
        added.append(_short_piece(rng, centre, k, roads + added, LONG_PIECE))
    return added


def _short_piece(rng, centre, k, roads, length):
    """A piece of `length` metres (least, most) of LOOP_LANES lanes a direction across the
    middle of junction k, from the end of one of `roads` toward the end farthest round from it,
    both its ends at the junction."""
    mx, my = centre
    ends = [points[0] if end == "start" else points[-1]
            for _, _, points, at in roads for end, junction in at if junction == k]
    turned = lambda p, q: abs(math.remainder(math.atan2(p[1] - my, p[0] - mx)
                                             - math.atan2(q[1] - my, q[0] - mx), math.tau))
    a, b = max(((p, q) for i, p in enumerate(ends) for q in ends[i + 1:]),
               key=lambda pq: turned(*pq))
    heading, size = math.atan2(b[1] - a[1], b[0] - a[0]), rng.uniform(*length)
    size = min(size, 0.6 * math.dist(a[:2], b[:2]))
    cx, cy = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    dx, dy = size / 2 * math.cos(heading), size / 2 * math.sin(heading)
    return (f"short{k}", _lanes(rng, LOOP_LANES),
            [(round(cx - dx, 3), round(cy - dy, 3), 0.0), (round(cx + dx, 3), round(cy + dy, 3), 0.0)],
            (("start", k), ("end", k)))


def _through_short_pieces(roads, pairs):
    """The pairs, those with a short piece's end kept only where the other arm's end lies
    straight behind its start or ahead of its end (the two arms _loop_roads laid it between)."""
    by_name = {name: points for name, _, points, _ in roads}

    def point(arm):
        points = by_name[arm[0]]
        return points[0] if arm[1] == "start" else points[-1]

    def lined_up(short, other):
        p, q = by_name[short[0]][0], by_name[short[0]][-1]
        along = (q[0] - p[0], q[1] - p[1])
        far = point(other)
        to = (far[0] - q[0], far[1] - q[1]) if short[1] == "end" else (p[0] - far[0], p[1] - far[1])
        cross, dot = along[0] * to[1] - along[1] * to[0], along[0] * to[0] + along[1] * to[1]
        return dot > 0 and abs(cross) < 0.02 * dot

    def through(x, y):
        return not x[0].startswith("short") or (y[0] != x[0] and lined_up(x, y))

    return [(x, y, j) for x, y, j in pairs if through(x, y) and through(y, x)]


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
    return _signalised(roads, kept, f"signalised{seed}"), refused


def loop_network(seed: int) -> tuple[Map, list]:
    """The seed's signalised network (as signalised_network's, its arms ending LOOP_REACH
    metres from a junction's middle) with a loop road and a short piece at every junction,
    each with both ends there (_loop_roads), built and validated, and the arm pairs left out
    because `connect` refuses them (a road's two ends among them: a lane cannot continue into
    itself). A short piece is joined only to the two arms it lies between, a loop to every
    arm."""
    roads, kept, refused = _network(seed + 200_000, LOOP_REACH, SIGNALISED_TURN, loops=True)
    return _signalised(roads, kept, f"loops{seed}"), refused


def junction_loops_network(seed: int) -> tuple[Map, list]:
    """The seed's network (as loop_network's) whose every junction holds one of
    JUNCTION_LOOP_KINDS and a piece across its middle (_junction_loops), signalised as
    signalised_network's for an even seed and left unsignalised for an odd one, built and
    validated, and the arm pairs left out because `connect` refuses them (a one-way road's
    two leaving ends, and a road's two ends, among them)."""
    roads, kept, refused = _network(seed + 300_000, LOOP_REACH, SIGNALISED_TURN, loops="kinds")
    if seed % 2 == 0:
        return _signalised(roads, kept, f"junctionloops{seed}"), refused
    m = _built(roads, kept, f"junctionloops{seed}")
    m.validate()
    return m, refused


def _signalised(roads, kept, name):
    """The network built, every lane arriving at a junction under a traffic light with its rule
    and stop line (1 m back from the end, a quarter of the road's length on a shorter road),
    and validated."""
    m, handles = _built_with_handles(roads, kept, name)
    for road_name, lanes, points, ends in roads:
        length = sum(math.dist(p[:2], q[:2]) for p, q in zip(points, points[1:]))
        setback = min(1.0, length / 4)
        for end, _ in ends:
            # A road's forward lanes arrive at its end, its backward lanes at its start.
            direction = "forward" if end == "end" else "backward"
            for index, lane in enumerate(lanes):
                if lane.direction != direction:
                    continue
                ref = handles[road_name].lane(index)
                light = m.add_traffic_light(ref, end, setback=setback)
                m.add_traffic_light_rule([light], [ref],
                                         stop_line=m.add_stop_line(ref, end, setback=setback))
    m.validate()
    return m


def _network(seed: int, reach, turn, loops=False):
    rng = random.Random(seed)
    while True:
        try:
            roads = _draw(rng, reach, turn, loops)
            _built(roads, [], "roads").validate()
        except (ValueError, LookupError):
            continue  # a corner that cannot be rounded, or roads the map refuses: drawn again
        break
    kept, refused = [], []
    pairs = _arm_pairs(roads)
    for pair in _through_short_pieces(roads, pairs) if loops else pairs:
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


def street_light_network(seed: int, shared: bool = True) -> tuple[Map, list[str]]:
    """The seed's street through STREET_JUNCTIONS junctions (see the module's note), built and
    validated, and the ids of the street's lights: the one governing its lanes at all of them,
    or (not `shared`) one per junction governing the street's lanes into it."""
    rng = random.Random(seed + 400_000)
    count = rng.randint(*STREET_JUNCTIONS)
    arms = [rng.choice((3, 4, 5))]
    while len(arms) < count:
        arms.append(rng.choice([n for n in (3, 4, 5) if n != arms[-1]]))
    width = round(rng.uniform(3.0, 3.6), 2)
    per_way = rng.randint(1, 2)
    street_lanes = lambda: ([Lane(width, "backward") for _ in range(per_way)]
                            + [Lane(width) for _ in range(per_way)])
    side_lanes = lambda: [Lane(3.25, "backward"), Lane(3.25)]
    # The junctions' middles and the street's heading into and out of each.
    heading = rng.uniform(-math.pi, math.pi)
    middles, ins, outs = [(0.0, 0.0)], [], []
    for k in range(count):
        ins.append(heading)
        if k > 0:
            heading += math.radians(rng.uniform(-STREET_BEND, STREET_BEND))
        outs.append(heading)
        if k + 1 < count:
            apart = rng.uniform(*STREET_APART)
            x, y = middles[-1]
            middles.append((x + apart * math.cos(heading), y + apart * math.sin(heading)))
    ins[0] = outs[0]
    m = Map(name=f"street{seed}")
    reach = [rng.uniform(*STREET_REACH) for _ in range(count)]

    def at(k, h, r):
        return (middles[k][0] + r * math.cos(h), middles[k][1] + r * math.sin(h), 0.0)

    # Arms: (road, end at the junction) per junction.
    ends: list[list] = [[] for _ in range(count)]
    street_roads = []
    first = m.add_road(street_lanes(), start=at(0, ins[0] + math.pi, reach[0]),
                       end=at(0, ins[0] + math.pi, reach[0] + 100), name="street_in")
    ends[0].append((first, "start"))
    street_roads.append(first)
    for k in range(count - 1):
        road = m.add_road(street_lanes(), start=at(k, outs[k], reach[k]),
                          end=at(k + 1, outs[k] + math.pi, reach[k + 1]), name=f"street{k}")
        ends[k].append((road, "start"))
        ends[k + 1].append((road, "end"))
        street_roads.append(road)
    last = m.add_road(street_lanes(), start=at(count - 1, outs[-1], reach[-1]),
                      end=at(count - 1, outs[-1], reach[-1] + 100), name="street_out")
    ends[-1].append((last, "start"))
    street_roads.append(last)
    sides = []
    for k in range(count):
        taken = [ins[k] + math.pi, outs[k]]
        for n in range(arms[k] - 2):
            # Into the widest gap between the arms the junction has, off its middle a little.
            taken.sort(key=lambda h: math.remainder(h, math.tau))
            gaps = [(math.remainder(taken[(i + 1) % len(taken)] - taken[i], math.tau) % math.tau
                     or math.tau, taken[i]) for i in range(len(taken))]
            gap, after = max(gaps)
            h = after + gap * rng.uniform(0.4, 0.6)
            taken.append(h)
            road = m.add_road(side_lanes(), start=at(k, h, reach[k]),
                              end=at(k, h, reach[k] + rng.uniform(60, 110)), name=f"side{k}_{n}")
            ends[k].append((road, "start"))
            sides.append(road)
    for k in range(count):
        junction = m.add_junction(f"j{k}")
        for i, (a, ea) in enumerate(ends[k]):
            for b, eb in ends[k][i + 1:]:
                try:
                    m.connect(a, b, junction=junction, ends=(ea, eb))
                except ValueError:
                    pass  # lanes that cannot turn in the room the arms leave: left out
    if shared:
        street = [m.add_traffic_light(first.lane(0), end="start")]
        m.add_traffic_light_rule(street, [r.lane(i) for r in street_roads
                                          for i in range(2 * per_way)])
    else:
        # Road k + 1 of the street (0 the one in) arrives at junction k by its backward lanes
        # and at junction k + 1 by its forward ones.
        street = []
        for k in range(count):
            lanes = ([street_roads[k].lane(i) for i in range(2 * per_way)
                      if (i >= per_way) == (k > 0)]
                     + [street_roads[k + 1].lane(i) for i in range(per_way)])
            street.append(m.add_traffic_light(lanes[-1], end="start"))
            m.add_traffic_light_rule(street[-1:], lanes)
    for road in sides:
        m.add_traffic_light_rule([m.add_traffic_light(road.lane(0), end="start")],
                                 [road.lane(0), road.lane(1)])
    m.validate()
    return m, street
