"""Map.connect through a junction lays every connecting lane forward from end to end, bending
nowhere tighter than half its width, or the build refuses the movement naming both roads;
validate() holds the connecting lanes a map makes to that, and leaves a read map's as its file
has them."""

import json
import math
import random
import runpy

import pytest

from lxml import etree

import korvane
from korvane import Lane, Map
from consumers import carla_joined_roads
from error_capture import error_of as raised
from lane_turns import MOST_TURN, turn_back
from lanelet2_joins import Joins
from test_junctions import random_lanes
from test_opendrive_movements import numbering
from test_read_opendrive_corpus import REPRO

# Every export, each with the file or folder it writes.
EXPORTS = (("opendrive", "m.xodr"), ("lanelet2", "m.osm"), ("osm", "plain.osm"),
           ("sumo", "sumo"), ("gpudrive", "scene.json"), ("clipgt", "clip"), ("carla", "carla"))


def connecting_turns(m, junction="j") -> dict[str, float]:
    """The sharpest turn (degrees) of each connecting lane's centre line in `junction`, between
    steps of a centimetre or more."""
    return {lane: turn_back(m.lane_centerline(lane), 0.01) for lane in m.lane_ids()
            if lane.startswith(f"lane/{junction}/")}


def room_to_bend(m, directory, junction="j") -> dict[str, float]:
    """Each connecting lane's room to bend in `junction`: the radius of its centre line's
    tightest bend over half the lane's width there. A bend's radius is that of the circle
    through a point of the line and the points before and after it, the line's steps each a
    centimetre or more (0 where the line turns by more than a right angle: it runs back
    there); the width is the lane's as the OpenDRIVE export writes it, its <width> polynomial
    at the point's distance along the line."""
    lanes, _ = numbering(m, directory / "room.xodr")
    widths = {}  # (road, section, number) -> [(sOffset, a, b, c, d)]
    for road in etree.parse(str(directory / "room.xodr")).iter("road"):
        for k, section in enumerate(road.iter("laneSection")):
            for lane in section.iter("lane"):
                widths[road.get("id"), k, int(lane.get("id"))] = [
                    tuple(float(w.get(key)) for key in ("sOffset", "a", "b", "c", "d"))
                    for w in lane.iter("width")]

    def width(pieces, s):
        start, a, b, c, d = [piece for piece in pieces if piece[0] <= s][-1]
        ds = s - start
        return a + b * ds + c * ds * ds + d * ds ** 3

    room = {}
    for lane in m.lane_ids():
        if not lane.startswith(f"lane/{junction}/"):
            continue
        kept = []
        for p in m.lane_centerline(lane):
            if not kept or math.dist(p[:2], kept[-1][:2]) >= 0.01:
                kept.append(p)
        along, least = 0.0, math.inf
        for p, q, r in zip(kept, kept[1:], kept[2:]):
            along += math.dist(p[:2], q[:2])
            u, v = (q[0] - p[0], q[1] - p[1]), (r[0] - q[0], r[1] - q[1])
            turn = abs(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))
            if turn > 0:
                radius = (0.0 if turn > math.pi / 2
                          else math.dist(p[:2], r[:2]) / (2 * math.sin(turn)))
                least = min(least, radius / (width(widths[lanes[lane]], along) / 2))
        room[lane] = least
    return room


def export_everything(m, directory) -> float:
    """Writes every export into `directory`; the sharpest turn of a lane the GPUDrive scene
    writes."""
    for name, target in EXPORTS:
        getattr(m, "export_" + name)(directory / target)
    scene = json.loads((directory / "scene.json").read_text(encoding="utf-8"))
    return max((turn_back([(p["x"], p["y"]) for p in road["geometry"]], 0.01)
                for road in scene["roads"] if road["type"] == "lane"), default=0.0)


def test_the_shared_map_whose_connecting_lanes_folded_back_runs_forward(tmp_path):
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    # The script validates the map itself.
    m = runpy.run_path(str(REPRO / "generated" / "connect_lanes_fold.py"))["m"]
    turns = connecting_turns(m)
    assert sorted(turns) == ["lane/j/a_1_b_2/0", "lane/j/a_2_b_3/0", "lane/j/b_0_a_0/0"]
    assert max(turns.values()) < 5.0, turns
    assert export_everything(m, tmp_path) <= MOST_TURN


def looping_pair() -> Map:
    """Road a runs north to the origin; road b starts 30 m south of it and 10 m east, running
    east: both movements between them turn round through 270 degrees."""
    m = Map(name="loop")
    a = m.add_road([Lane(3.5, "forward"), Lane(3.5, "backward")],
                   points=[(0, -100, 0), (0, 0, 0)], name="a")
    b = m.add_road([Lane(3.5, "forward"), Lane(3.0, "backward")],
                   points=[(10, -30, 0), (110, -30, 0)], name="b")
    assert m.connect(a, b, junction=m.add_junction("j")) == [("lane/a/0", "lane/b/0"),
                                                             ("lane/b/1", "lane/a/1")]
    return m


def test_movements_round_to_an_end_behind_loop_forward(tmp_path):
    m = looping_pair()
    m.validate()
    lengths = {lane: sum(math.dist(p[:2], q[:2]) for p, q in zip(line, line[1:]))
               for lane in connecting_turns(m) for line in [m.lane_centerline(lane)]}
    assert lengths == pytest.approx({"lane/j/a_0_b_0/0": 180.10082410031805,
                                     "lane/j/b_1_a_1/0": 152.42718456218105}, abs=1e-6)
    assert max(connecting_turns(m).values()) < 10.0
    assert export_everything(m, tmp_path) <= MOST_TURN
    # CARLA's parser leads each road into its loop and the loop into the other road.
    _, roads = numbering(m, tmp_path / "numbered.xodr")
    written = {road: odr for odr, road in roads.items()}
    joined = carla_joined_roads(tmp_path / "numbered.xodr")
    for a, loop, b in (("a", "j/a_0_b_0", "b"), ("b", "j/b_1_a_1", "a")):
        assert (written[f"road/{a}"], written[f"road/{loop}"]) in joined
        assert (written[f"road/{loop}"], written[f"road/{b}"]) in joined


def a_into_b(start, heading: float, type_: str = "driving") -> Map:
    """Road a runs north to the origin; road b runs 100 m from `start` heading `heading`
    degrees; one forward lane of 3.5 m each of `type_`, a's end joined to b's start (by
    `connect`, or, for sidewalks, which it does not pair through a junction, `connect_lanes`)."""
    m = Map(name="a_into_b")
    a = m.add_road([Lane(3.5, "forward", type_=type_)], points=[(0, -100, 0), (0, 0, 0)],
                   name="a")
    toward = (math.cos(math.radians(heading)), math.sin(math.radians(heading)))
    b = m.add_road([Lane(3.5, "forward", type_=type_)],
                   points=[(*start, 0), (start[0] + 100 * toward[0], start[1] + 100 * toward[1], 0)],
                   name="b")
    if type_ == "sidewalk":
        m.connect_lanes(a.lane(0), b.lane(0), junction=m.add_junction("j"))
    else:
        m.connect(a, b, junction=m.add_junction("j"))
    return m


def refusal_of(call):
    """(message, notes) of the ValueError `call()` raises; None where it raises none."""
    try:
        call()
    except ValueError as refused:
        return str(refused), getattr(refused, "__notes__", [])
    return None


def test_a_lane_that_cannot_run_forward_is_refused_naming_both_roads(tmp_path):
    # b starts 3 m behind a's end and 1 m beside it, the same way: a lane from the one into
    # the other would have to loop round in 3 m.
    refusal = ("cannot connect road/a to road/b: through junction/j, no lane 3.50 m wide runs "
               "forward from lane/a/0 at the end of road/a into lane/b/0 at the start of road/b, "
               "as their ends are 3.162 m apart and the turn between them is too tight for its "
               "width; give the junction more room between the two road ends, or turn them to "
               "face each other")
    m = a_into_b((1, -3), 90)
    for call in (m.validate, m.issues, lambda: m.export_opendrive(tmp_path / "m.xodr")):
        assert raised(call) == (ValueError, refusal, ["while building road/j/a_0_b_0"])
    # Ahead of a's end instead, the lane is laid.
    m = a_into_b((1, 30), 90)
    m.validate()
    assert max(connecting_turns(m).values()) < 1.0


@pytest.mark.parametrize("join, gap, height, movement, remedy", [
    # ../shared/repro/generated/connect_same_point.py: a's end at b's start, facing the same way;
    # once refused with "the curve has no extent in the horizontal plane", naming nothing.
    ("connect", 0.0, 0.0, ("b", 0, "start", "a", 0, "end"),
     ", or join the roads without a junction"),
    ("connect_lanes", 0.0, 0.0, ("a", 1, "end", "b", 1, "start"),
     ", or join the roads without a junction"),
    # b 1 m above a's end: no joint without a junction meets it either.
    ("connect", 0.0, 1.0, ("b", 0, "start", "a", 0, "end"), ""),
    # Ends within a micrometre meet too: once refused with "a polyline needs at least 2
    # distinct points", naming no road.
    ("connect", 1e-9, 0.0, ("b", 0, "start", "a", 0, "end"),
     ", or join the roads without a junction"),
    ("connect_lanes", 9e-7, 0.0, ("a", 1, "end", "b", 1, "start"),
     ", or join the roads without a junction"),
])
def test_lane_ends_at_one_point_are_refused_naming_both_roads(join, gap, height, movement,
                                                              remedy, tmp_path):
    m = Map(name="same_point")
    a = m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(-40, 0, 0), end=(0, 0, 0), name="a")
    b = m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(gap, 0, height),
                   end=(40, 0, height), name="b")
    j = m.add_junction("j")
    if join == "connect":
        m.connect(a, b, j)
    else:
        m.connect_lanes(a.lane(1), b.lane(1), j)
    p, i, p_end, q, k, q_end = movement
    refusal = (f"cannot connect road/{p} to road/{q}: through junction/j, no lane runs from "
               f"lane/{p}/{i} at the {p_end} of road/{p} into lane/{q}/{k} at the {q_end} of "
               f"road/{q}, as their ends meet at one point in plan, which leaves it no length; "
               f"give the junction room between the two road ends{remedy}")
    for call in (m.validate, lambda: m.export_gpudrive(tmp_path / "scene.json")):
        assert raised(call) == (ValueError, refusal, [f"while building road/j/{p}_{i}_{q}_{k}"])


@pytest.mark.parametrize("join", ["connect", "connect_lanes"])
@pytest.mark.parametrize("gap", [2e-6, 5e-4, 9e-4])
def test_lane_ends_a_hair_apart_are_joined_across_the_gap(join, gap, tmp_path):
    # Ends more than a micrometre apart do not meet at one point: a converter's rounding
    # leaves road ends a fraction of a millimetre apart, and the movement runs across it.
    m = Map(name="hair")
    a = m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(-40, 0, 0), end=(0, 0, 0), name="a")
    b = m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(gap, 0, 0), end=(40, 0, 0),
                   name="b")
    j = m.add_junction("j")
    if join == "connect":
        m.connect(a, b, j)
    else:
        m.connect_lanes(a.lane(1), b.lane(1), j)
    assert refusal_of(m.validate) is None
    lanes = {lane: m.lane_centerline(lane) for lane in m.lane_ids() if lane.startswith("lane/j/")}
    assert sorted(lanes) == (["lane/j/a_1_b_1/0", "lane/j/b_0_a_0/0"] if join == "connect"
                             else ["lane/j/a_1_b_1/0"])
    for lane, line in lanes.items():
        assert sum(math.dist(p[:2], q[:2]) for p, q in zip(line, line[1:])) == pytest.approx(
            gap, rel=1e-6), lane
        assert sorted((line[0][0], line[-1][0])) == pytest.approx([0, gap], abs=1e-9), lane
    m.export_gpudrive(tmp_path / "scene.json")


@pytest.mark.parametrize("type_, length", [("driving", 65.58), ("sidewalk", 2.99)])
def test_a_lane_with_no_room_to_turn_close_by_loops_wide(type_, length, tmp_path):
    # b starts 2 m ahead of a's end and 2 m to its left, heading 45 degrees right of a: no curve
    # of the usual handles turns a lane 3.5 m wide between those ends without bending tighter
    # than half its width; a longer handle loops it round wide, and the map validates. A
    # walkway keeps the first curve, which turns no sample by more than a right angle: a
    # pedestrian crosses where the sidewalks meet.
    m = a_into_b((-2, 2), 45, type_)
    assert refusal_of(m.validate) is None
    line = m.lane_centerline("lane/j/a_0_b_0/0")
    assert sum(math.dist(p[:2], q[:2]) for p, q in zip(line, line[1:])) == pytest.approx(
        length, abs=0.01)
    assert max(connecting_turns(m).values()) <= 90.0
    if type_ == "driving":
        assert min(room_to_bend(m, tmp_path).values()) >= 0.98


def u_turn_pair() -> Map:
    """../shared/repro/generated/connect_u_turn_tight.py's map: roads a and b lying side by side
    about 2 m apart, joined end to end through junction j; the connecting lane from lane/a/3
    into lane/b/1 once turned 170 degrees in 0.23 m, 2.86 m wide, and validated."""
    m = Map(name="u_turn")
    a = m.add_road([Lane(3.708, "backward"),
                    Lane(2.245, "backward", width_profile=[(0, 2.245), (36.89, 4.389)],
                         taper="smooth"),
                    Lane(4.004), Lane(3.16),
                    Lane(2.788, width_profile=[(0, 2.788), (15.7, 3.326)], taper="smooth")],
                   points=[(0.0, 0.0, 0.0), (-19.4002, 5.8049, 0.5111),
                           (-36.6944, 2.0087, 0.6383)], name="a")
    b = m.add_road([Lane(4.113, "backward"), Lane(2.858, "backward"), Lane(4.01, "backward"),
                    Lane(3.1, "backward"), Lane(3.749),
                    Lane(2.294, width_profile=[(0, 2.294), (14.2, 2.046)], taper="linear"),
                    Lane(3.386)],
                   points=[(4.8212, 18.4465, -0.3353), (-21.1912, 16.6091, 0.6494),
                           (-39.0392, 12.6913, 0.6383)], name="b")
    m.connect(a, b, junction=m.add_junction("j"), ends=("end", "end"))
    return m


def test_roads_side_by_side_joined_end_to_end_leave_no_room_and_are_refused(tmp_path):
    m = u_turn_pair()
    refusal = ("cannot connect road/a to road/b: through junction/j, no lane 3.16 m wide runs "
               "forward from lane/a/3 at the end of road/a into lane/b/1 at the end of road/b, "
               "as their ends are 0.189 m apart and the turn between them is too tight for its "
               "width; give the junction more room between the two road ends, or turn them to "
               "face each other")
    for call in (m.validate, lambda: m.export_sumo(tmp_path)):
        assert refusal_of(call) == (refusal, ["while building road/j/a_3_b_1"])


def test_a_right_turn_tighter_than_its_lanes_loops_wide_and_lanelet2_follows_it(tmp_path):
    # ../shared/repro/generated/tight_turn_lanelets.py: two roads of two lanes a way at a right
    # angle, their ends 4 m apart. The inner movements' lanes, 3.5 m wide, turned on radii of
    # 0.8 and 0.2 m; they loop round wide now, and lanelet2 follows every join.
    m = Map(name="tight_turn")
    two_ways = [Lane(3.5, "backward"), Lane(3.5, "backward"), Lane(3.5), Lane(3.5)]
    a = m.add_road(two_ways, start=(-60, 0, 0), end=(0, 0, 0), name="a")
    corner = 4.0 / math.sqrt(2)
    b = m.add_road(two_ways, start=(corner, corner, 0), end=(corner, corner + 60, 0), name="b")
    m.connect(a, b, junction=m.add_junction("j"), ends=("end", "start"))
    m.validate()
    room = room_to_bend(m, tmp_path)
    assert len(room) == 4 and min(room.values()) >= 0.98, room
    joins = Joins.exported(m, tmp_path)
    assert len(joins.driving_joins()) == 8
    assert [c["id"] for c in joins.driving_joins()
            if not joins.follows(c["from"]["lane"], c["to"]["lane"])] == []


def random_pair(seed: int):
    """Two straight roads of 0 to 4 lanes a side (one at least, some tapering), each facing any
    way, and the ends to join: 0.1 to 200 m apart (half the pairs), side by side (0.1 to 12 m
    across, the roads running on the same way or opposite ways), or at one point; and the ends
    drawn."""
    rng = random.Random(seed)
    m = Map(name=f"pair{seed}")
    ends = (rng.choice(("start", "end")), rng.choice(("start", "end")))
    placing = rng.choice(("apart", "apart", "side by side", "at one point"))
    away = [rng.uniform(-math.pi, math.pi)]  # each road's way from its end to join
    if placing == "apart":
        gap = 0.1 * 2000 ** rng.random()
        bearing = rng.uniform(-math.pi, math.pi)
        joint = (gap * math.cos(bearing), gap * math.sin(bearing))
        away.append(rng.uniform(-math.pi, math.pi))
    elif placing == "side by side":
        across, along = rng.uniform(0.1, 12), rng.uniform(-3, 3)
        joint = (along * math.cos(away[0]) - across * math.sin(away[0]),
                 along * math.sin(away[0]) + across * math.cos(away[0]))
        away.append(away[0] + rng.choice((0.0, math.pi)) + rng.uniform(-0.2, 0.2))
    else:
        joint = (0.0, 0.0)
        away.append(rng.uniform(-math.pi, math.pi))
    joints = [(0.0, 0.0, 0.0), (*joint, rng.uniform(-2, 2))]
    roads = []
    for name, end, at, way in zip("ab", ends, joints, away):
        length = rng.uniform(15, 120)
        far = (at[0] + length * math.cos(way), at[1] + length * math.sin(way),
               at[2] + rng.uniform(-3, 3))
        points = [far, at] if end == "end" else [at, far]
        roads.append(m.add_road(random_lanes(rng, length), points=points, name=name))
    return m, roads, ends


@pytest.mark.parametrize("seed", range(300))
def test_random_pairs_joined_through_a_junction_run_forward_or_are_refused(seed, tmp_path):
    m, roads, ends = random_pair(seed)
    try:
        m.connect(*roads, junction=m.add_junction("j"), ends=ends)
        m.validate()
    except ValueError as e:
        # The lanes do not pair, or a movement cannot be laid: either way both roads named.
        assert str(e).startswith(("no lane of road/a pairs with a lane of road/b",
                                  "no lane of road/b pairs with a lane of road/a",
                                  "cannot connect road/a to road/b: through junction/j",
                                  "cannot connect road/b to road/a: through junction/j")), str(e)
        return
    turns = connecting_turns(m)
    assert max(turns.values(), default=0.0) <= MOST_TURN, turns
    room = room_to_bend(m, tmp_path)
    assert min(room.values(), default=math.inf) >= 0.98, room
    assert export_everything(m, tmp_path) <= MOST_TURN
    # lanelet2's routing graph follows every join between driving lanes.
    joins = Joins.exported(m, tmp_path)
    assert [c["id"] for c in joins.driving_joins()
            if not joins.follows(c["from"]["lane"], c["to"]["lane"])] == []


def test_a_read_connecting_road_that_folds_keeps_its_fold_and_validates(tmp_path):
    # A connecting road of two 5 m lines, the second turned 0.6 rad, with a lane 8 m wide: its
    # centre line steps back at the joint, as the file has it.
    path = tmp_path / "kinked.xodr"
    path.write_text("""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="7" name="kinked"/>
  <road id="1" junction="-1" length="20">
    <link><successor elementType="junction" elementId="9"/></link>
    <planView><geometry s="0" x="0" y="0" hdg="0" length="20"><line/></geometry></planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving"><width sOffset="0" a="8" b="0" c="0" d="0"/></lane>
      </right></laneSection></lanes>
  </road>
  <road id="2" junction="9" length="10">
    <link><predecessor elementType="road" elementId="1" contactPoint="end"/></link>
    <planView>
      <geometry s="0" x="20" y="0" hdg="0" length="5"><line/></geometry>
      <geometry s="5" x="25" y="0" hdg="-0.6" length="5"><line/></geometry>
    </planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving"><link><predecessor id="-1"/></link>
        <width sOffset="0" a="8" b="0" c="0" d="0"/></lane></right></laneSection></lanes>
  </road>
  <junction id="9" name="j">
    <connection id="0" incomingRoad="1" connectingRoad="2" contactPoint="start">
      <laneLink from="-1" to="-1"/></connection>
  </junction>
</OpenDRIVE>
""", encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert turn_back(m.lane_centerline("lane/2/0"), 0.01) > 150.0
    m.validate()
    assert m.issues() == []



def overlong(m) -> dict[str, tuple[float, float]]:
    """The connecting lanes of `m` (lane/<junction>/<movement>/0) whose centre lines run longer
    in plan than 4 times the plan distance between their ends and 60 m besides: the length and
    the distance of each."""
    found = {}
    for lane in m.lane_ids():
        if lane.count("/") != 3:
            continue
        line = m.lane_centerline(lane)
        length = sum(math.dist(p[:2], q[:2]) for p, q in zip(line, line[1:]))
        apart = math.dist(line[0][:2], line[-1][:2])
        if length > 4 * apart + 60:
            found[lane] = (length, apart)
    return found


def loop_pair(number: str):
    """../shared/repro/generated/connect_loop_NNN.json's two roads on a map, and the call that
    joins them as connect_long_loops.py does."""
    spec = json.loads((REPRO / "generated" / f"connect_loop_{number}.json").read_text())

    def lanes(side):
        return [Lane(lane["width"], lane["direction"],
                     width_profile=[tuple(knot) for knot in lane["profile"]], taper=lane["taper"])
                if "profile" in lane else Lane(lane["width"], lane["direction"])
                for lane in side["lanes"]]

    m = Map(name="pair")
    a, b = (m.add_road(lanes(spec[name]), points=[tuple(p) for p in spec[name]["points"]],
                       name=name) for name in "ab")
    j = m.add_junction("j")
    if spec["via"] == "lanes":
        last = lambda side: [k for k, lane in enumerate(spec[side]["lanes"])
                             if lane["direction"] == "forward"] or [0]
        return m, lambda: m.connect_lanes(a.lanes()[last("a")[-1]], b.lanes()[last("b")[0]],
                                          junction=j)
    ends = {"ends": tuple(spec["ends"])} if spec["ends"] else {}
    return m, lambda: m.connect(a, b, junction=j, **ends)


@pytest.mark.parametrize("number, refused", [
    # A road behind the other facing the same way (121 m apart, 15 m aside): a lane turning
    # round twice, in 3.6 km.
    ("211", "cannot connect road/a to road/b: through junction/j, no lane 3.60 m wide runs "
            "forward from lane/a/0 at the start of road/a into lane/b/0 at the end of road/b, "
            "as their ends are 121.010 m apart"),
    # A U-turn 6.8 m across 33 m ahead, in 658 m over other lanes.
    ("127", "cannot connect road/a to road/b: through junction/j, no lane 4.41 m wide runs "
            "forward from lane/a/0 at the start of road/a into lane/b/0 at the end of road/b, "
            "as their ends are 33.531 m apart"),
    # Turning round twice 28.7 m apart with a lane 3.84 m wide: no curve of a connecting
    # road's kind leaves it room, however long.
    ("026", "cannot connect road/b to road/a: through junction/j, no lane 3.84 m wide runs "
            "forward from lane/b/2 at the start of road/b into lane/a/2 at the end of road/a, "
            "as their ends are 28.700 m apart"),
])
def test_the_shared_long_loops_are_refused_naming_both_roads(number, refused, tmp_path):
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    m, join = loop_pair(number)
    join()
    refusal = refusal_of(m.validate)
    assert refusal is not None, overlong(m)
    message, notes = refusal
    assert message.startswith(refused), message
    assert message.endswith("and the turn between them is too tight for its width; give the "
                            "junction more room between the two road ends, or turn them to face "
                            "each other")
    assert len(notes) == 1 and notes[0].startswith("while building road/j/")


def far_pair(seed: int):
    """Two straight roads of 0 to 4 lanes a side (one at least, some tapering), each facing any
    way, their ends to join 0.1 to 200 m apart at any bearing and heights within 2 m, and the
    ends drawn: [(name, lanes, points)] and the ends, the ends to join at (0, 0) and beside it."""
    rng = random.Random(seed)
    ends = (rng.choice(("start", "end")), rng.choice(("start", "end")))
    gap, bearing = 0.1 * 2000 ** rng.random(), rng.uniform(-math.pi, math.pi)
    joints = [(0.0, 0.0, 0.0), (gap * math.cos(bearing), gap * math.sin(bearing),
                                rng.uniform(-2, 2))]
    roads = []
    for name, end, at in zip("ab", ends, joints):
        way, length = rng.uniform(-math.pi, math.pi), rng.uniform(15, 120)
        far = (at[0] + length * math.cos(way), at[1] + length * math.sin(way),
               at[2] + rng.uniform(-3, 3))
        roads.append((name, random_lanes(rng, length), [far, at] if end == "end" else [at, far]))
    return roads, ends


def joined_pairs(seeds, at=lambda seed: (0.0, 0.0), name="pairs"):
    """One map of far_pair's roads for each seed, moved to `at(seed)` and joined through a
    junction of their own (road a<seed> and b<seed>, junction j<seed>) by `connect`."""
    m = Map(name=name)
    for seed in seeds:
        (_, a_lanes, a_points), (_, b_lanes, b_points) = far_pair(seed)[0]
        x, y = at(seed)
        moved = lambda points: [(p[0] + x, p[1] + y, p[2]) for p in points]
        a = m.add_road(a_lanes, points=moved(a_points), name=f"a{seed}")
        b = m.add_road(b_lanes, points=moved(b_points), name=f"b{seed}")
        m.connect(a, b, junction=m.add_junction(f"j{seed}"), ends=far_pair(seed)[1])
    return m


def test_random_pairs_apart_are_laid_within_four_times_their_distance_or_refused(tmp_path):
    # Each pair built alone: refused naming both roads, or every connecting lane no longer in
    # plan than 4 times the distance between its ends and 60 m besides.
    laid, refused = [], {}
    for seed in range(240):
        try:
            m = joined_pairs([seed])
            m.validate()
        except ValueError as e:
            assert str(e).startswith((f"no lane of road/a{seed} pairs with a lane of road/b{seed}",
                                      f"no lane of road/b{seed} pairs with a lane of road/a{seed}",
                                      f"cannot connect road/a{seed} to road/b{seed}: through",
                                      f"cannot connect road/b{seed} to road/a{seed}: through")), (
                seed, str(e))
            refused[seed] = str(e)
            continue
        assert overlong(m) == {}, seed
        laid.append(seed)
    # (Two of them, seeds 31 and 116, only on handle lengths finer than the usual ones.)
    assert len(laid) == 174, refused
    # The pairs laid, all on one map 2 km apart: lanelet2's routing graph follows every join
    # between driving lanes.
    m = joined_pairs(laid, lambda seed: (2000.0 * (seed % 16), 2000.0 * (seed // 16)), "laid")
    joins = Joins.exported(m, tmp_path)
    assert len(joins.driving_joins()) > 300
    assert [c["id"] for c in joins.driving_joins()
            if not joins.follows(c["from"]["lane"], c["to"]["lane"])] == []
