import math

import pytest

import korvane
from korvane import Lane, Map
from error_capture import error_of


def refusal(call):
    with pytest.raises(Exception) as caught:
        call()
    error = caught.value
    return type(error), str(error), getattr(error, "__notes__", [])


@pytest.mark.parametrize("args, kwargs, text", [
    ((), {}, "Map(name=None, projection=local_cartesian, handedness=RHT)"),
    (("town",), {"handedness": "LEFT", "projection": "UTM"},
     'Map(name=Some("town"), projection=utm, handedness=LHT)'),
    ((), {"projection": "LocalCartesian", "handedness": "Right-Hand"},
     "Map(name=None, projection=local_cartesian, handedness=RHT)"),
    ((), {"projection": "local", "handedness": "left_hand"},
     "Map(name=None, projection=local_cartesian, handedness=LHT)"),
    ((), {"projection": "mgrs", "handedness": "lht"},
     "Map(name=None, projection=mgrs, handedness=LHT)"),
    (('say "hi"\\\n',), {}, r'Map(name=Some("say \"hi\"\\\n"), projection=local_cartesian, '
                            r'handedness=RHT)'),
    (("Straße",), {}, 'Map(name=Some("Straße"), projection=local_cartesian, handedness=RHT)'),
    (("",), {}, 'Map(name=Some(""), projection=local_cartesian, handedness=RHT)'),
])
def test_repr(args, kwargs, text):
    assert repr(Map(*args, **kwargs)) == text


@pytest.mark.parametrize("parameter, words, written", [
    ("projection", ["local_cartesian", "local", "localcartesian", "utm", "mgrs"],
     ["local_cartesian"] * 3 + ["utm", "mgrs"]),
    ("handedness", ["rht", "right", "right_hand", "right-hand", "lht", "left", "left_hand",
                    "left-hand"], ["RHT"] * 4 + ["LHT"] * 4),
])
def test_help_names_the_words_a_map_takes(parameter, words, written):
    """help(Map) names every word, and each is taken as what it says."""
    for word, value in zip(words, written):
        assert f'"{word}"' in Map.__doc__, word
        assert f"{parameter}={value}" in repr(Map(**{parameter: word}))


NAN = float("nan")
INF = float("inf")
# An unknown word's refusal names the words known, each value by its first word.
PROJECTIONS = "; one of 'local_cartesian', 'utm' or 'mgrs'"
HANDEDNESS = "; one of 'rht' or 'lht'"
# And its note names the argument.
PROJECTION = ["while processing 'projection'"]
HANDED = ["while processing 'handedness'"]


@pytest.mark.parametrize("kwargs, kind, message, notes", [
    ({"origin": (91, 0, 0)}, ValueError, "latitude must be within [-90, 90] degrees, got 91", []),
    ({"origin": (-90.5, 0, 0)}, ValueError,
     "latitude must be within [-90, 90] degrees, got -90.5", []),
    ({"origin": (NAN, 999, 0)}, ValueError, "origin[0] is NaN, which is not a finite number",
     ["while processing 'origin'"]),
    ({"origin": (0, 999, 0), "projection": "nowhere"}, ValueError,
     "longitude must be within [-180, 180] degrees, got 999", []),
    ({"origin": (0, -INF, 0)}, ValueError, "origin[1] is -inf, which is not a finite number",
     ["while processing 'origin'"]),
    # An altitude that is not a number a map holds is refused, not taken as 0.
    ({"origin": (0, 0, NAN)}, ValueError, "origin[2] is NaN, which is not a finite number",
     ["while processing 'origin'"]),
    ({"origin": (0, 0, -INF)}, ValueError, "origin[2] is -inf, which is not a finite number",
     ["while processing 'origin'"]),
    ({"projection": " utm"}, ValueError, 'unknown projection " utm"' + PROJECTIONS, PROJECTION),
    ({"projection": ""}, ValueError, 'unknown projection ""' + PROJECTIONS, PROJECTION),
    ({"projection": 'U"\\\t'}, ValueError, r'unknown projection "U\"\\\t"' + PROJECTIONS,
     PROJECTION),
    ({"projection": "nowhere", "handedness": "up"}, ValueError,
     'unknown projection "nowhere"' + PROJECTIONS, PROJECTION),
    ({"handedness": "Centre"}, ValueError, 'unknown traffic handedness "Centre"' + HANDEDNESS,
     HANDED),
    ({"handedness": "rht ", "sampling": 0}, ValueError,
     'unknown traffic handedness "rht "' + HANDEDNESS, HANDED),
    ({"sampling": 0}, ValueError,
     "sampling: the maximum segment length must be positive and finite, got 0",
     ["while processing 'sampling'"]),
    ({"sampling": -0.0}, ValueError,
     "sampling: the maximum segment length must be positive and finite, got -0",
     ["while processing 'sampling'"]),
    ({"sampling": -2}, ValueError,
     "sampling: the maximum segment length must be positive and finite, got -2",
     ["while processing 'sampling'"]),
    ({"sampling": NAN}, ValueError, "sampling is NaN, which is not a finite number",
     ["while processing 'sampling'"]),
    ({"sampling": INF}, ValueError, "sampling is inf, which is not a finite number",
     ["while processing 'sampling'"]),
    ({"origin": (1, 2)}, ValueError, "expected tuple of length 3, but got tuple of length 2",
     ["while processing 'origin'"]),
    ({"origin": [1, 2, 3]}, TypeError, "'list' object is not an instance of 'tuple'",
     ["while processing 'origin'"]),
    ({"projection": None}, TypeError, "'None' is not an instance of 'str'",
     ["while processing 'projection'"]),
])
def test_constructor_refusals_in_order(kwargs, kind, message, notes):
    assert refusal(lambda: Map(**kwargs)) == (kind, message, notes)


@pytest.mark.parametrize("kwargs", [
    {"origin": (90, -180, 12.5)},
    {"origin": (-90, 180, 0)},
    {"sampling": 5e-324},
    {"sampling": 1},
])
def test_constructor_accepts(kwargs):
    assert isinstance(Map(**kwargs), Map)


def test_empty_map_validates():
    m = Map()
    assert m.validate() is None
    assert m.issues() == []
    assert m.generation_notes() == []
    assert m.read_warnings() == []
    # Built once, the map answers again from its cache.
    assert m.validate() is None
    assert m.generation_notes() == []


def test_methods_and_signatures():
    import inspect
    names = [name for name in vars(Map) if not name.startswith("_")]
    ours = ["validate", "issues", "read_warnings", "generation_notes"]
    assert [name for name in names if name in ours] == ours
    for name in ("validate", "issues", "generation_notes", "read_warnings"):
        assert str(inspect.signature(getattr(Map(), name))) == "()"
    assert Map.validate.__doc__.startswith(
        "Builds and validates the map, raising if anything is wrong.")
    assert Map.issues.__doc__.startswith(
        "Everything wrong with the map, as text. Empty when the map is valid.")


def build_failures():
    """Three maps whose builds fail in one element each, and the element."""
    tiny = Map()
    # A later cross-section 1e-10 m before the road's end has fewer than two samples.
    tiny.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0), name="x",
                  cross_sections=[(100 - 1e-10, [Lane(3.5)])])
    meeting = Map()
    # Roads that meet at one point through a junction: the movement has no length.
    a = meeting.add_road([Lane(3.5), Lane(3.5, "backward")], start=(-50, 0, 0), end=(0, 0, 0),
                         name="a")
    b = meeting.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(50, 0, 0),
                         name="b")
    meeting.connect(a, b, junction=meeting.add_junction("j"))
    narrow = Map()
    # A stop line across a lane too narrow to draw it.
    road = narrow.add_road([Lane(1e-10)], start=(0, 0, 0), end=(100, 0, 0), name="x")
    narrow.add_stop_line(road.lane(0))
    return [
        (tiny, "a polyline needs at least 2 distinct points, got 1", "road/x"),
        (meeting, "cannot connect road/a to road/b: through junction/j, no lane runs from "
                  "lane/a/0 at the end of road/a into lane/b/0 at the start of road/b, as their "
                  "ends meet at one point in plan, which leaves it no length; give the junction "
                  "room between the two road ends, or join the roads without a junction",
         "road/j/a_0_b_0"),
        (narrow, "a polyline needs at least 2 distinct points, got 1",
         "object/stopline/x_0/end"),
    ]


@pytest.mark.parametrize("index", range(3))
def test_a_build_error_names_the_element_it_arose_from(index):
    m, message, element = build_failures()[index]
    for call in (m.validate, m.issues):
        assert error_of(call) == (ValueError, message, [f"while building {element}"])
