"""Map.add_junction, Map.connect and Map.connect_lanes."""

import inspect
import json
import math
import random

import pytest

import korvane
from korvane import Lane, Map
from error_capture import error_of as raised
from opendrive_eval import OpenDriveDoc, lane_end_borders, lane_numbers


def fwd(**kw):
    return Lane(3.5, **kw)


def bwd(**kw):
    return Lane(3.5, direction="backward", **kw)


def sidewalk(side):
    return Lane(2.0, type_="sidewalk", side=side)


def road(m, name, lanes=None, x=0.0, y=0.0):
    lanes = lanes if lanes is not None else [fwd(), bwd()]
    return m.add_road(lanes, start=(x, y, 0.0), end=(x + 100.0, y, 0.0), name=name)


def test_method_order():
    order = ["add_road", "add_junction", "connect", "connect_lanes", "add_stop_line",
             "add_traffic_light", "add_traffic_sign", "add_crosswalk", "add_traffic_light_rule",
             "add_right_of_way", "add_speed_limit", "validate", "read_warnings", "add_barrier",
             "generation_notes"]
    assert [name for name in vars(Map) if name in order] == order


def test_signatures():
    assert str(inspect.signature(Map.add_junction)) == "(self, /, name=None)"
    assert str(inspect.signature(Map.connect)) == (
        "(self, /, a, b, junction=None, ends=('end', 'start'))")
    assert str(inspect.signature(Map.connect_lanes)) == (
        "(self, /, from_lane, to_lane, junction=None)")
    assert Map.connect.__doc__.startswith("Joins two roads, pairing lanes across the joint.")
    assert Map.connect_lanes.__doc__.startswith("Connects one specific lane to one specific lane.")


def test_junction_identifiers():
    m = Map()
    assert [m.add_junction().id, m.add_junction().id] == ["junction/j0", "junction/j1"]
    first, second = m.add_junction("x"), m.add_junction(name="x")
    assert first is not second and first.id == second.id == "junction/x"
    assert m.add_junction("Main Square ").id == "junction/Main Square "
    assert isinstance(m.add_junction(), korvane.Junction)
    assert repr(m.add_junction('say "hi"')) == 'Junction("junction/say \\"hi\\"")'

    other = Map()
    assert other.add_junction("j0").id == "junction/j0"
    assert other.add_junction().id == "junction/j0"  # the unnamed count still goes up
    assert other.add_junction().id == "junction/j1"
    assert raised(lambda: other.add_junction(3))[0] is TypeError


@pytest.mark.parametrize("lanes", [
    lambda: [fwd(), bwd()],
    lambda: [fwd(side="right"), bwd(side="left")],
], ids=["sides implied", "sides stated"])
def test_connect_pairs_in_the_order_of_a_lanes(lanes):
    m = Map()
    a, b = road(m, "a", lanes()), road(m, "b", lanes(), x=100)
    assert m.connect(a, b) == [("lane/a/0", "lane/b/0"), ("lane/b/1", "lane/a/1")]


def test_connect_end_to_end_swaps_sides():
    m = Map()
    a, b = road(m, "a"), road(m, "b", x=200)
    assert m.connect(a, b, ends=("end", "END")) == [
        ("lane/a/0", "lane/b/1"), ("lane/b/0", "lane/a/1")]


def test_ends_is_a_tuple_of_two_words():
    m = Map()
    a, b = road(m, "a"), road(m, "b", x=100)
    for ends in (["end", "start"], None):
        kind, _, notes = raised(lambda: m.connect(a, b, ends=ends))
        assert kind is TypeError and notes == ["while processing 'ends'"]
    assert raised(lambda: m.connect(a, b, ends=("end", "start", "end")))[:2] == (
        ValueError, "expected tuple of length 2, but got tuple of length 3")
    assert raised(lambda: m.connect(a, b, ends=("end", 1)))[0] is TypeError
    assert raised(lambda: m.connect(a, b, ends=("centre", "start"))) == (
        ValueError, "ends: a road end must be 'start' or 'end', got \"centre\"",
        ["while processing 'ends'"])
    assert raised(lambda: m.connect(a, b, ends=("end", "Start ")))[1].endswith('"start "')
    assert m.connect(a, b, ends=("End", "START")) == [
        ("lane/a/0", "lane/b/0"), ("lane/b/1", "lane/a/1")]


def test_handles_are_required():
    m = Map()
    a, b = road(m, "a"), road(m, "b", x=100)
    cases = [
        (lambda: m.connect("road/a", b), "a"),
        (lambda: m.connect(a, b.lane(0)), "b"),
        (lambda: m.connect(a, b, junction="junction/j0"), "junction"),
        (lambda: m.connect_lanes("lane/a/0", b.lane(0)), "from_lane"),
        (lambda: m.connect_lanes(a.lane(0), b), "to_lane"),
    ]
    for call, name in cases:
        kind, _, notes = raised(call)
        assert kind is TypeError and notes == [f"while processing '{name}'"]


def test_junctions_pair_only_driving_and_biking_lanes():
    lanes = lambda: [fwd(), bwd(), sidewalk("right")]
    m = Map()
    a, b = road(m, "a", lanes()), road(m, "b", lanes(), x=100)
    assert m.connect(a, b) == [
        ("lane/a/0", "lane/b/0"), ("lane/b/1", "lane/a/1"), ("lane/a/2", "lane/b/2")]
    c, d = road(m, "c", lanes(), y=50), road(m, "d", lanes(), x=100, y=50)
    assert m.connect(c, d, junction=m.add_junction()) == [
        ("lane/c/0", "lane/d/0"), ("lane/d/1", "lane/c/1")]


def test_refusals():
    m = Map()
    a, b, c = road(m, "a"), road(m, "b", x=100), road(m, "c", x=100, y=50)
    elsewhere = Map()
    ghost = road(elsewhere, "ghost")
    wide = road(elsewhere, "a", [fwd(), bwd(), fwd()])
    m.connect(a, b)
    cases = [
        (lambda: m.connect(a, ghost), "no such road: road/ghost"),
        (lambda: m.connect_lanes(wide.lane(2), b.lane(0)),
         "road road/a has 2 lane(s); there is no lane at index 2"),
        (lambda: m.connect(a, c),
         "conflicting link on road road/a: the end end already continues elsewhere; "
         "model the split or merge with a junction"),
        (lambda: m.connect(c, c, ends=("end", "start")),
         "cannot connect lane/c/0 to lane/c/0: a lane cannot connect to itself"),
        (lambda: m.connect(b, c, junction=elsewhere.add_junction("far")),
         "no such junction: junction/far"),
        (lambda: m.connect(c, road(m, "d", [bwd(side="right")], x=200, y=50)),
         "no lane of road/c pairs with a lane of road/d, though traffic could pass between "
         "them: lanes are paired by side and by rank outwards from the reference line, so the "
         "two cross-sections do not correspond \u2014 check that each road's lanes are listed "
         "outwards from the reference line on each side (carriageway before pavement), or join "
         "the lanes you mean with connect_lanes"),
    ]
    for call, message in cases:
        assert raised(call)[:2] == (ValueError, message)


def test_a_refused_call_changes_nothing():
    m = Map()
    a, b, c = road(m, "a"), road(m, "b", x=100), road(m, "c", x=100, y=50)
    # Each refusal comes after the links were worked out; none of them may be stored.
    assert raised(lambda: m.connect_lanes(a.lane(0), a.lane(0)))[0] is ValueError
    assert raised(lambda: m.connect(a, c, junction=Map().add_junction("far")))[0] is ValueError
    assert raised(lambda: m.connect_lanes(c.lane(1), a.lane(1), Map().add_junction()))[0] \
        is ValueError
    assert m.connect(a, b) == [("lane/a/0", "lane/b/0"), ("lane/b/1", "lane/a/1")]
    m.validate()


def test_the_same_connect_twice_is_accepted():
    m = Map()
    a, b = road(m, "a"), road(m, "b", x=100)
    assert m.connect(a, b) == m.connect(a, b)
    junction = m.add_junction()
    c, d = road(m, "c", y=50), road(m, "d", x=100, y=50)
    assert m.connect(c, d, junction) == m.connect(c, d, junction=junction)


def test_any_number_of_roads_meet_at_a_junction():
    m = Map()
    j = m.add_junction("cross")
    west, east = road(m, "west", x=-110), road(m, "east", x=10)
    south = m.add_road([fwd(), bwd()], start=(0, -110, 0), end=(0, -10, 0), name="south")
    for other, ends in ((east, ("end", "start")), (south, ("end", "end"))):
        assert len(m.connect(west, other, j, ends)) == 2
    assert len(m.connect(south, east, j, ("end", "start"))) == 2


def test_corner_walkways_pass_over_a_road_end_without_a_sidewalk():
    # Four arms with sidewalks but the eastern one: the corner walkways join the sidewalks
    # round the junction, and the one that meets the eastern arm's mouth passes over it, from
    # the southern arm's eastern sidewalk to the northern arm's.
    m = Map()
    walks = [fwd(), bwd(), sidewalk("left"), sidewalk("right")]
    arms = [("west", (-60, 0), (-10, 0), "end", walks), ("south", (0, -60), (0, -10), "end", walks),
            ("east", (10, 0), (60, 0), "start", [fwd(), bwd()]),
            ("north", (0, 10), (0, 60), "start", walks)]
    roads = [(m.add_road(lanes, start=(*a, 0), end=(*b, 0), name=name), end)
             for name, a, b, end, lanes in arms]
    j = m.add_junction("j")
    for i, (a, end_a) in enumerate(roads):
        for b, end_b in roads[i + 1:]:
            m.connect(a, b, junction=j, ends=(end_a, end_b))
    m.validate()
    corners = sorted(r for r in m.road_ids()
                     if r.startswith("road/j/") and not r.endswith(("_0", "_1")))
    assert corners == ["road/j/north_2_west_2", "road/j/south_3_north_3", "road/j/west_3_south_2"]


def test_connect_lanes_identifiers():
    m = Map()
    a, b = road(m, "a"), road(m, "b", x=100)
    j = m.add_junction()
    assert m.connect_lanes(a.lane(0), b.lane(1), j) == "connection/j0/a_0/b_1"
    assert m.connect_lanes(a.lane(0), b.lane(1), j) == "connection/j0/a_0/b_1"
    c, d = road(m, "c", y=50), road(m, "d", x=100, y=50)
    assert m.connect_lanes(from_lane=c.lane(0), to_lane=d.lane(0)) == "connection/c_0/d_0"


def test_a_connect_empties_the_built_map():
    m = Map()
    a, far = road(m, "a"), road(m, "far", x=500)
    m.validate()
    m.connect(a, far)
    with pytest.raises(ValueError, match="are linked but do not meet"):
        m.validate()


@pytest.mark.parametrize("bank", [0.0, 0.12, 0.2])
@pytest.mark.parametrize("handedness", ["rht", "lht"])
def test_a_junction_between_banked_roads_validates(bank, handedness):
    # The movements are banked from one road's roll to the other's, as their ends are.
    m = Map(handedness=handedness)
    west = m.add_road([fwd(), bwd()], start=(-60, 0, 0), end=(-10, 0, 0), name="west",
                      superelevation=[(0, bank)])
    east = m.add_road([fwd(), bwd()], start=(10, 0, 0), end=(60, 0, 0), name="east",
                      superelevation=[(0, -bank)])
    south = m.add_road([fwd(), bwd()], start=(0, -60, 0), end=(0, -10, 0), name="south")
    j = m.add_junction("j")
    m.connect(west, east, junction=j)
    m.connect(west, south, junction=j, ends=("end", "end"))
    assert m.issues() == []


def test_roads_of_tapering_lanes_ending_on_a_bend_join_through_a_junction(tmp_path):
    # Road a ends on the arc its last corner is rounded with, and its lanes taper: the
    # connecting lanes leave square to a's cross-section, so their boundaries span their width.
    m = Map(name="tapered_connect")
    a = m.add_road(
        [Lane(3.019399914424714, "forward", taper="linear",
              width_profile=[(75.65861839862332, 3.019399914424714),
                             (98.51607441746162, 3.145024659966582)]),
         Lane(3.805337659970364, "backward")],
        points=[(0.0, 0.0, 0.0), (27.718320861983333, 3.198765822034718, 0.0),
                (42.53211204942694, 8.531170274104332, 0.0),
                (45.73060805177991, 19.087486673461754, 0.0),
                (45.92228149657389, 21.073342877586857, 0.0),
                (36.374052912160025, 45.80732950190156, 0.0),
                (22.78585792481813, 46.73649126913589, 0.0),
                (18.746422105269225, 47.52807813639014, 0.0),
                (-1.107805914294996, 33.596296195608424, 0.0),
                (-9.236909138132054, 32.31256391947128, 0.0),
                (-24.225566706931048, 11.718883850780774, 0.0),
                (-26.337016656201932, 11.220248786612489, 0.0)],
        name="a", speed_limit_kph=50)
    b = m.add_road(
        [Lane(3.343000877833859, "forward", taper="linear",
              width_profile=[(84.61170332903606, 3.343000877833859),
                             (105.17634922026741, 2.645869743838221)]),
         Lane(3.0398898352700012, "forward"),
         Lane(2.5253410738742517, "forward", taper="linear",
              width_profile=[(69.94219178134442, 2.5253410738742517),
                             (116.69983370590799, 3.827050788107488)]),
         Lane(2.521363763845845, "backward"),
         Lane(3.3456185250222643, "backward")],
        points=[(-48.7713996927849, 6.928002374993571, 0.0),
                (-75.86047928676219, 2.939916250940607, 0.10829616188015015),
                (-93.97417960519215, -10.890735043183325, 0.1984347389916806),
                (-94.83107622949872, -19.494880028721205, 0.23263374556708974),
                (-99.28262185513711, -26.285328668360002, 0.26474760325696567),
                (-103.54667246385016, -29.16151168610327, 0.2850905035569416),
                (-125.24177676680672, -39.53681605615856, 0.3802053742115288),
                (-129.58602183832065, -56.96626971241977, 0.45125046334052293),
                (-112.27771511394656, -70.1424497848095, 0.5372864299980828),
                (-113.1534892049611, -89.48398550797074, 0.6138634266378561),
                (-98.62072141241339, -108.69089109375176, -0.9335813170900878)],
        name="b", speed_limit_kph=50)
    moves = m.connect(a, b, junction=m.add_junction("j"))
    assert moves == [("lane/a/0", "lane/b/0"), ("lane/b/3", "lane/a/1")]
    assert m.issues() == []
    # As the OpenDRIVE file puts them, each lane's borders meet those of the lane it leads to.
    m.export_opendrive(tmp_path / "m.xodr")
    doc = OpenDriveDoc((tmp_path / "m.xodr").read_text(encoding="utf-8"))
    numbers = lane_numbers(json.loads((tmp_path / "m.xodr.trace.json").read_text())["links"])
    assert len(m.connections()) == 4
    for lane, following in m.connections():
        ends = [(lane_end_borders(doc, numbers, lane, one),
                 lane_end_borders(doc, numbers, following, other))
                for one in ("start", "end") for other in ("start", "end")]
        # The ends that meet are the nearest ones.
        gap = min(max(math.dist(p, q) for p, q in zip(here, there)) for here, there in ends)
        assert gap < 1e-3, (lane, following, gap)


def random_polyline(rng, start, climbing):
    """2 to 40 points; now and then a leg at either end is short after a sharp bend, so that the
    road ends on the arc that corner is rounded with."""
    count = rng.randint(2, 40)
    x, y, z = start
    heading = rng.uniform(-math.pi, math.pi)
    points = [start]
    for k in range(count - 1):
        if k in (0, count - 2) and count > 2 and rng.random() < 0.5:
            turn, step = rng.uniform(0.5, 0.9) * rng.choice((-1, 1)), rng.uniform(1.5, 5.0)
        else:
            turn, step = rng.uniform(-0.6, 0.6), rng.uniform(12.0, 40.0)
        heading += turn if k else 0.0
        x, y = x + step * math.cos(heading), y + step * math.sin(heading)
        z += rng.uniform(-0.08, 0.08) * step if climbing else 0.0
        points.append((x, y, z))
    return points


def random_lanes(rng, length):
    """0 to 4 lanes a side (one at least) of 2.5 to 4 m, some tapering to another width."""
    lanes = []
    while not lanes:
        for direction in ("forward", "backward"):
            for _ in range(rng.randint(0, 4)):
                width = rng.uniform(2.5, 4.0)
                if rng.random() < 0.3:
                    s0 = rng.uniform(0.0, length / 2)
                    s1 = rng.uniform(s0 + 0.5, length)
                    lanes.append(Lane(width, direction, taper=rng.choice(("linear", "smooth")),
                                      width_profile=[(s0, width), (s1, rng.uniform(2.5, 4.0))]))
                else:
                    lanes.append(Lane(width, direction))
    return lanes


@pytest.mark.parametrize("seed", range(64))
def test_random_polyline_roads_joined_through_a_junction_validate(seed):
    # Odd seeds climb and fall, even ones are flat; the ends joined are drawn too.
    rng = random.Random(seed)
    climbing = seed % 2 == 1
    while True:
        m = Map(name=f"pair{seed}")
        roads = []
        for name, start in (("a", (0.0, 0.0, 0.0)),
                            ("b", (rng.uniform(-60, 60), rng.uniform(-60, 60),
                                   rng.uniform(-3, 3) if climbing else 0.0))):
            points = random_polyline(rng, start, climbing)
            length = sum(math.dist(p[:2], q[:2]) for p, q in zip(points, points[1:]))
            roads.append(m.add_road(random_lanes(rng, length), points=points, name=name,
                                    speed_limit_kph=rng.choice((30, 50))))
        ends = (rng.choice(("start", "end")), rng.choice(("start", "end")))
        try:
            moves = m.connect(*roads, junction=m.add_junction("j"), ends=ends)
            issues = m.issues()
        except ValueError as e:
            # A corner too sharp for its legs, or lanes that do not pair: draw the pair again.
            if "cannot be rounded" in str(e) or "no lane of" in str(e):
                continue
            # A movement that only a loop far longer than a turn could lay: refused naming both
            # roads.
            assert str(e).startswith(("cannot connect road/a to road/b: through junction/j",
                                      "cannot connect road/b to road/a: through junction/j")), str(e)
            return
        if moves:  # no traffic can pass between the ends drawn: draw the pair again
            break
    assert issues == []
