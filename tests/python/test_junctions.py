"""Map.add_junction, Map.connect and Map.connect_lanes."""

import inspect

import pytest

import korvane
from korvane import Lane, Map
from error_capture import error_of as raised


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
