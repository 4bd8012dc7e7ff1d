"""Knot lists along a road: width profiles as Lane takes them, and banking along a road."""
import math
from collections.abc import Sequence

import pytest

from error_capture import not_held
from korvane import Alignment, Lane, Map


@pytest.mark.parametrize("knots, kept", [
    # Sorted by station, both kept.
    ([(10, 4), (0, 3)], [(0, 3), (10, 4)]),
    # A run at the start keeps its last knot; runs inside keep both ends.
    ([(0, 3), (10, 3), (20, 4)], [(10, 3), (20, 4)]),
    ([(0, 3), (10, 3), (20, 4), (30, 4), (40, 5)], [(10, 3), (20, 4), (30, 4), (40, 5)]),
    # A run at the end keeps its first knot.
    ([(0, 3), (10, 4), (20, 4), (30, 4)], [(0, 3), (10, 4)]),
    ([(0, 3), (10, 4), (20, 4), (30, 4), (40, 3)], [(0, 3), (10, 4), (30, 4), (40, 3)]),
    # One station twice keeps both, in the order given.
    ([(0, 3), (0, 4)], [(0, 3), (0, 4)]),
    ([(0, 4), (0, 3)], [(0, 4), (0, 3)]),
    # Equal widths, however many and wherever, become the single knot (0, width).
    ([(20, 3), (50, 3)], [(0, 3)]),
    ([(7, 2.5)], [(0, 2.5)]),
    ([(20, 3), (50, 3 + 5e-13)], [(0, 3)]),
])
def test_width_profile_normalised(knots, kept):
    lane = Lane(1, width_profile=knots, taper="smooth")
    assert lane.width_profile == kept
    assert lane.width == kept[0][1]


def test_equal_widths_ignore_the_taper():
    lane = Lane(1, width_profile=[(20, 3), (50, 3)], taper="smooth")
    assert lane.width_profile == [(0, 3)]
    assert repr(lane) == 'Lane(width=3, direction="forward", type_="driving")'


def test_widths_drifting_within_tolerance_keep_the_two_ends():
    # Each width is within 1e-12 of its neighbours, yet the last is 1.8e-12 from the first:
    # no knot passes the run rule, and the profile keeps its ends rather than nothing.
    knots = [(0, 3), (10, 3 + 0.9e-12), (20, 3 + 1.8e-12)]
    lane = Lane(1, width_profile=knots)
    assert lane.width_profile == [knots[0], knots[2]]
    assert lane.width == 3
    assert repr(lane).startswith("Lane(width=3,")


@pytest.mark.parametrize("knots, message", [
    ([], "width_profile: a polyline needs at least 2 distinct points, got 0"),
    ([(math.inf, 3)], not_held("width_profile[0][0]", math.inf)),
    ([(0, 3), (math.nan, 4)], not_held("width_profile[1][0]", math.nan)),
    # Widths come first: a bad width is reported before stations that do not part.
    ([(5, 3), (5, 0)], "width_profile: a lane width must be greater than zero, got 0"),
    ([(0, 3), (10, -0.0)], "width_profile: a lane width must be greater than zero, got -0"),
    ([(0, 3), (10, math.inf)], not_held("width_profile[1][1]", math.inf)),
])
def test_width_profile_refused(knots, message):
    with pytest.raises(ValueError) as caught:
        Lane(3, width_profile=knots)
    assert str(caught.value) == message


def test_width_profile_accepts_any_sequence_of_tuples():
    assert Lane(3, width_profile=((0, 3), (10, 4))).width_profile == [(0, 3), (10, 4)]

    class Knots(Sequence):
        def __len__(self):
            return 2

        def __getitem__(self, i):
            if i >= 2:
                raise IndexError(i)
            return ((0, 3), (10, 4))[i]

    assert Lane(3, width_profile=Knots()).width_profile == [(0, 3), (10, 4)]


def banked_lane_height_at_50(**line):
    m = Map()
    m.add_road([Lane(3.5)], name="r", superelevation=[(0, 0), (50, 0.1), (100, 0)], **line)
    points = m.lane_centerline("lane/r/0")
    return min(points, key=lambda p: abs(p[0] - 50))


def straight_alignment():
    a = Alignment((0, 0, 0))
    a.line(100)
    a.line(100)
    return a


@pytest.mark.parametrize("line", [
    {"start": (0, 0, 0), "end": (200, 0, 0)},
    {"points": [(0, 0, 0), (120, 0, 0), (200, 0, 0)]},
    {"alignment": straight_alignment()},
])
def test_banking_holds_between_the_reference_lines_samples(line):
    # The forward lane's centre lies 1.75 m right of the line, lowered by the bank there.
    x, y, z = banked_lane_height_at_50(**line)
    assert x == pytest.approx(50)
    assert z == pytest.approx(-1.75 * math.sin(0.1))
