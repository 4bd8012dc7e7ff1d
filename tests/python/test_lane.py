"""The Lane class: construction order, word matching, refusals, getters and repr."""
import inspect
import math

import pytest

import korvane
from korvane import Lane, Map
from error_capture import error_of, not_held, refused


def test_defaults_and_repr():
    lane = Lane(3.5)
    assert lane.width == 3.5
    assert lane.width_profile == [(0.0, 3.5)]
    assert lane.height_profile == []
    assert lane.direction == "forward"
    assert lane.type_ == "driving"
    assert repr(lane) == 'Lane(width=3.5, direction="forward", type_="driving")'
    assert repr(Lane(3.0)) == 'Lane(width=3, direction="forward", type_="driving")'
    assert repr(Lane(3, "Backward", "BICYCLE")) == (
        'Lane(width=3, direction="backward", type_="biking")')


def test_signature_and_docs():
    assert str(inspect.signature(Lane)) == (
        "(width, direction='forward', type_='driving', speed_limit_kph=None, side=None, "
        "left_marking='solid', right_marking='solid', marking_color='white', "
        "width_profile=None, taper='linear', height=None, height_profile=None)")
    assert Lane.__doc__.startswith("One lane of a road's cross-section.")
    assert "width_profile" in Lane.width.__doc__
    assert Lane.width_profile.__doc__ == "The lane's width as `(station, metres)` pairs."


def test_lane_never_changes():
    lane = Lane(3)
    with pytest.raises(AttributeError):
        lane.width = 4
    with pytest.raises(AttributeError):
        lane.speed_limit = 4


LANE_TYPES = ("one of 'driving', 'shoulder', 'border', 'sidewalk', 'biking', 'parking', "
              "'restricted' or 'none'")
MARKINGS = ("one of 'none', 'solid', 'broken', 'solid_solid', 'broken_solid', 'solid_broken' or "
            "'curb'")


@pytest.mark.parametrize("kwargs, message", [
    ({"width": 0}, ("a lane width must be greater than zero, got 0", "width")),
    ({"width": -2.5}, ("a lane width must be greater than zero, got -2.5", "width")),
    ({"width": math.nan}, (not_held("width", math.nan), "width")),
    ({"width": math.inf}, (not_held("width", math.inf), "width")),
    ({"width": 3, "width_profile": [(0, 3), (10, 0)], "taper": "bad"},
     ("width_profile: a lane width must be greater than zero, got 0", "width_profile")),
    ({"width": 3, "width_profile": [(0, 3)], "taper": "Quick"},
     ("taper must be 'linear' or 'smooth', got \"quick\"", "taper")),
    # A refusal whose sentence does not name its argument begins with it, and its note says it.
    ({"width": 3, "width_profile": []},
     ("width_profile: a polyline needs at least 2 distinct points, got 0", "width_profile")),
    ({"width": 3, "width_profile": [(math.nan, 3)]},
     (not_held("width_profile[0][0]", math.nan), "width_profile")),
    ({"width": 3, "direction": "Up"},
     ("direction must be 'forward' or 'backward', got \"up\"", "direction")),
    ({"width": 3, "type_": "Lorry"}, (f'unknown lane type "Lorry"; {LANE_TYPES}', "type_")),
    ({"width": 3, "type_": ""}, (f'unknown lane type ""; {LANE_TYPES}', "type_")),
    ({"width": 3, "left_marking": "Dotted"},
     (f'left_marking: unknown road marking "Dotted"; {MARKINGS}', "left_marking")),
    ({"width": 3, "right_marking": "double"},
     (f'right_marking: unknown road marking "double"; {MARKINGS}', "right_marking")),
    ({"width": 3, "marking_color": "Red"},
     ("marking_color: marking colour must be 'white' or 'yellow', got \"red\"",
      "marking_color")),
    ({"width": 3, "speed_limit_kph": -36},
     ("speed_limit_kph: a speed limit must be at least 1 km/h, got -36 km/h", "speed_limit_kph")),
    ({"width": 3, "speed_limit_kph": 0},
     ("speed_limit_kph: a speed limit must be at least 1 km/h, got 0 km/h", "speed_limit_kph")),
    ({"width": 3, "speed_limit_kph": math.nan},
     (not_held("speed_limit_kph", math.nan), "speed_limit_kph")),
    ({"width": 3, "side": "Middle"}, ("side must be 'left' or 'right', got \"middle\"", "side")),
    ({"width": 3, "height": (0, 0), "height_profile": []},
     "give height or height_profile, not both"),
    ({"width": 3, "height": (0, math.inf)}, (not_held("height[1]", math.inf), "height")),
    ({"width": 3, "height_profile": [(0, 0, math.nan)]},
     (not_held("height_profile[0][2]", math.nan), "height_profile")),
    # Finite, but beyond the numbers a map holds.
    ({"width": 1e300}, (not_held("width", 1e300), "width")),
    ({"width": 3, "width_profile": [(0, 3), (-2e9, 3)]},
     (not_held("width_profile[1][0]", -2e9), "width_profile")),
    ({"width": 3, "speed_limit_kph": 1e10},
     (not_held("speed_limit_kph", 1e10), "speed_limit_kph")),
    ({"width": 3, "height": (1e300, 0)}, (not_held("height[0]", 1e300), "height")),
    ({"width": 3, "height_profile": [(0, 0, 0.1), (5, 0, -1e300)]},
     (not_held("height_profile[1][2]", -1e300), "height_profile")),
    # Quoted words: a double quote and a backslash get a backslash, controls are escaped.
    ({"width": 3, "type_": 'say "hi"\\\n'},
     (r'unknown lane type "say \"hi\"\\\n"; ' + LANE_TYPES, "type_")),
])
def test_refusals(kwargs, message):
    assert error_of(lambda: Lane(**kwargs)) == refused(message)


@pytest.mark.parametrize("kwargs, reported", [
    # The earlier check wins.
    ({"direction": "up", "type_": "lorry"}, "direction"),
    ({"left_marking": "dotted", "marking_color": "red"}, "marking"),
    # The colour is checked with the left marking, before the right marking.
    ({"right_marking": "dotted", "marking_color": "red"}, "colour"),
    ({"width": 0, "direction": "up"}, "width"),
    ({"speed_limit_kph": 0, "side": "middle"}, "speed"),
    ({"side": "middle", "height": (0, 0), "height_profile": []}, "side"),
])
def test_first_failing_check_wins(kwargs, reported):
    kwargs.setdefault("width", 3)
    assert reported in str(error_of(lambda: Lane(**kwargs))[1])


@pytest.mark.parametrize("kwargs, kind, message, note", [
    ({"direction": None}, TypeError, "'None' is not an instance of 'str'", "direction"),
    ({"taper": None}, TypeError, "'None' is not an instance of 'str'", "taper"),
    ({"height": [0.1, 0.1]}, TypeError, "'list' object is not an instance of 'tuple'", "height"),
    ({"height": (0.1,)}, ValueError, "expected tuple of length 2, but got tuple of length 1",
     "height"),
    ({"width_profile": "3"}, TypeError,
     "a str is not accepted as a list; pass a list or tuple of items", "width_profile"),
    ({"width_profile": [[0, 3]]}, TypeError, "'list' object is not an instance of 'tuple'",
     "width_profile"),
    ({"height_profile": [(0, 1)]}, ValueError,
     "expected tuple of length 3, but got tuple of length 2", "height_profile"),
    ({"speed_limit_kph": "50"}, TypeError, "must be real number, not str", "speed_limit_kph"),
    # Every argument is converted before any value is checked.
    ({"width": 0, "side": 1}, TypeError, "'int' object is not an instance of 'str'", "side"),
])
def test_argument_types(kwargs, kind, message, note):
    kwargs.setdefault("width", 3)
    assert error_of(lambda: Lane(**kwargs)) == (kind, message, [f"while processing '{note}'"])


def test_width_is_required_even_with_a_profile():
    with pytest.raises(TypeError, match="width"):
        Lane(width_profile=[(0, 3)])
    # ... and then neither checked nor kept.
    lane = Lane(-1, width_profile=[(0, 3), (10, 4)])
    assert lane.width == 3 and lane.width_profile == [(0, 3), (10, 4)]


def test_taper_is_only_read_with_a_profile():
    assert Lane(3, taper="anything").width_profile == [(0, 3)]
    for word in ["EASE", "LINEAR", "Smooth"]:
        assert Lane(3, width_profile=[(0, 3), (5, 4)], taper=word).width == 3


@pytest.mark.parametrize("word, lane_type", [
    ("WALKING", "sidewalk"), ("Walking", "sidewalk"), ("sidewalk", "sidewalk"),
    ("bicycle", "biking"), ("Shoulder", "shoulder"), ("BORDER", "border"),
    ("parking", "parking"), ("restricted", "restricted"), ("None", "none"),
])
def test_lane_type_words(word, lane_type):
    assert Lane(3, type_=word).type_ == lane_type


@pytest.mark.parametrize("word", [
    "none", "solid", "broken", "dashed", "solid solid", "solid_solid", "Broken_Solid",
    "SOLID_BROKEN", "curb", "kerb", "Curbstone",
])
def test_marking_words(word):
    Lane(3, left_marking=word, right_marking=word, marking_color="Yellow")


@pytest.mark.parametrize("word", ["solid ", " solid", "solid-solid", "", "\u0130"])
def test_words_are_not_trimmed(word):
    with pytest.raises(ValueError, match="unknown road marking"):
        Lane(3, left_marking=word)


def test_colour_is_checked_even_without_markings():
    with pytest.raises(ValueError, match="marking colour"):
        Lane(3, left_marking="none", right_marking="none", marking_color="blue")


def test_optional_words_and_limits():
    Lane(3, side=None, speed_limit_kph=None)
    Lane(3, side="LEFT", speed_limit_kph=50, direction="BACKWARD")
    Lane(3, side="right", speed_limit_kph=1)  # the slowest limit every writer holds


@pytest.mark.parametrize("kwargs, heights", [
    ({}, []),
    ({"height": (0, 0)}, []),
    ({"height": (1e-13, -1e-13)}, []),
    ({"height": (0.15, 0.15)}, [(0, 0.15, 0.15)]),
    ({"height": (0, 0.2)}, [(0, 0, 0.2)]),
    ({"height_profile": []}, []),
    ({"height_profile": [(0, 0, 0), (10, 0, 0)]}, []),
    ({"height_profile": [(10, 0, 0), (5, 0, 0.1), (0, 0, 0)]},
     [(0, 0, 0), (5, 0, 0.1), (10, 0, 0)]),
    ({"height_profile": [(5, 0.1, 0.1), (5, 0.2, 0.2)]}, [(5, 0.1, 0.1), (5, 0.2, 0.2)]),
])
def test_heights(kwargs, heights):
    assert Lane(3, **kwargs).height_profile == heights


def test_lane_is_made_by_the_package_class():
    assert type(Lane(3)) is korvane.Lane


def test_widths_of_very_different_sizes_taper_without_a_fault():
    # A taper from 1e17 m down to 2 mm once rounded to no width at all inside the build; a
    # width that large is no longer one a map holds, the largest that is tapers soundly.
    assert error_of(lambda: Lane(3, width_profile=[(0, 1e17), (12, 0.002)])) == refused(
        (not_held("width_profile[0][1]", 1e17), "width_profile"))
    m = Map()
    lane = Lane(3, width_profile=[(-5.716404780031235, 1e9), (12.582035054003185, 0.002)],
                taper="smooth")
    m.add_road([lane, Lane(3.5, "backward")], start=(0, 0, 0), end=(46.661131635855654, 0, 0))
    assert isinstance(m.issues(), list)
