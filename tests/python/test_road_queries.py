"""Road and lane inspection of the built map, and road_pavement."""
import pytest

from korvane import Lane, Map
from error_capture import error_of


@pytest.fixture
def two_way():
    """A straight 10 m road with a forward and a backward lane, sampled every 2 m."""
    m = Map(sampling=2.0)
    road = m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(10, 0, 0),
                      name="main", pavement=[(0, "asphalt"), (4, "Sett"), (6, "sett")])
    return m, road


def test_ids(two_way):
    m, road = two_way
    assert m.road_ids() == ["road/main"]
    assert m.lane_ids() == ["lane/main/0", "lane/main/1"]
    assert m.lane_ids() == m.lane_ids()
    assert [lane.id for lane in road.lanes()] == m.lane_ids()
    assert m.connections() == []


def test_lane_centerlines_run_in_travel_order(two_way):
    m, road = two_way
    forward = m.lane_centerline(road.lane(0).id)
    backward = m.lane_centerline("lane/main/1")
    assert len(forward) == 6
    assert len(backward) == 6
    assert all(isinstance(p, tuple) and len(p) == 3 for p in forward)
    assert forward[0][0] == pytest.approx(0) and forward[-1][0] == pytest.approx(10)
    assert backward[0][0] == pytest.approx(10) and backward[-1][0] == pytest.approx(0)
    # The two lanes lie on opposite sides of the reference line.
    assert forward[0][1] * backward[0][1] < 0
    assert abs(forward[0][1]) == pytest.approx(1.75)


def test_unknown_lanes(two_way):
    m, road = two_way
    assert m.successors("lane/main/0") == []
    assert m.successors("LANE/MAIN/0") == []
    assert m.successors("nope") == []
    assert error_of(lambda: m.lane_centerline("nope")) == (ValueError, "no such lane: nope", [])
    for method in (m.successors, m.lane_centerline):
        assert error_of(lambda: method(road.lane(0))) == (
            TypeError, "'LaneRef' object is not an instance of 'str'",
            ["while processing 'lane'"])


def test_road_pavement(two_way):
    m, road = two_way
    assert m.road_pavement("main") == [(0.0, "asphalt"), (4.0, "cobblestone")]
    assert m.road_pavement("road/main") == m.road_pavement("main")
    assert error_of(lambda: m.road_pavement("Main")) == (ValueError, "no such road: Main", [])
    assert error_of(lambda: m.road_pavement(road))[0] is TypeError
    m.add_road([Lane(3)], start=(0, 10, 0), end=(10, 10, 0))
    assert m.road_pavement("0") == []


def test_inspection_reflects_edits(two_way):
    m, _ = two_way
    assert m.road_ids() == ["road/main"]
    m.add_road([Lane(3)], points=[(0, 20, 0), (10, 20, 0), (20, 30, 0)])
    assert m.road_ids() == ["road/main", "road/0"]
    assert m.lane_ids()[-1] == "lane/0/0"


def test_inspection_refuses_a_map_that_does_not_build():
    m = Map()
    # A polyline road whose corner is too sharp for its lanes cannot be laid out.
    m.add_road([Lane(3.5)], points=[(0, 0, 0), (10, 0, 0), (0, 0.5, 0)])
    kind, _, _ = error_of(m.road_ids)
    assert kind is ValueError


def test_a_centerline_is_capped_like_any_sampling():
    m = Map(sampling=1e-6)
    m.add_road([Lane(3.5)], start=(0, 0, 0), end=(10000, 0, 0))
    kind, message, _ = error_of(lambda: m.lane_centerline("lane/0/0"))
    assert kind is ValueError
    assert message.startswith("sampling the curve would make ")
