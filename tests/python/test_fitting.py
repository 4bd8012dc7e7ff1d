"""Roads given by points get their corners rounded; roads joined end to end meet smoothly."""

import math

import pytest

from korvane import Map
from maps import two_way


def test_a_quarter_turn_by_points_is_rounded_and_validates():
    m = Map()
    m.add_road(two_way(), points=[(0, 0, 0), (100, 0, 0), (100, 100, 0)], name="c")
    assert m.validate() is None
    line = m.lane_centerline("lane/c/0")
    # The forward lane keeps 1.75 m right of a line that turns on an arc of radius 9.5.
    assert line[0] == pytest.approx((0.0, -1.75, 0.0))
    assert line[-1] == pytest.approx((101.75, 100.0, 0.0))
    corner = min(line, key=lambda p: math.hypot(p[0] - 100, p[1]))
    assert math.hypot(corner[0] - 100, corner[1]) > 2.0  # cut across, not through the vertex


@pytest.mark.parametrize(
    "points, width, message",
    [
        ([(0, 0, 0), (100, 0, 0), (0, 1, 0)], 3.5,
         "road road/c bends by 179.4° at vertex 1 and the corner cannot be rounded: the road "
         "all but doubles back on itself. Give the bend an arc or spiral alignment, or more room"),
        ([(0, 0, 0), (100, 0, 0), (100, 10, 0), (200, 10, 0)], 5.0,
         "road road/c bends by 90.0° at vertex 1 and the corner cannot be rounded: rounding it "
         "needs 11.0 m of straight road on each side and the chords either side leave 5.0 m. "
         "Give the bend an arc or spiral alignment, or more room"),
    ],
)
def test_corners_that_cannot_be_rounded_fail_the_build(points, width, message):
    m = Map()
    m.add_road(two_way(width), points=points, name="c")
    with pytest.raises(ValueError) as raised:
        m.validate()
    assert str(raised.value) == message


def test_two_roads_joined_without_a_junction_meet_on_half_arcs():
    m = Map()
    a = m.add_road(two_way(), start=(0, 0, 0), end=(100, 0, 0), name="a")
    b = m.add_road(two_way(), start=(100, 0, 0), end=(100, 100, 0), name="b")
    m.connect(a, b)
    assert m.validate() is None
    # A's reference line now ends half-way round the joint, heading 45°, 1.75 m right of it.
    end = m.lane_centerline("lane/a/0")[-1]
    assert end[0] == pytest.approx(97.22 + 1.75 * math.sqrt(0.5), abs=0.01)
    assert end[1] == pytest.approx(2.78 - 1.75 * math.sqrt(0.5), abs=0.01)
    assert m.successors("lane/a/0") == ["lane/b/0"]
