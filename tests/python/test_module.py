import inspect
import math
import sys
from collections.abc import Sequence

import pytest

import korvane
from korvane import _korvane
from error_capture import error_of

CLASSES = ["Map", "Lane", "Road", "Junction", "LaneRef", "Pit", "Corridor", "CorridorPlan",
           "Alignment", "Trace"]


def test_version_and_doc():
    assert korvane.__version__ == "0.32.2"
    assert _korvane.__version__ == "0.32.2"
    assert _korvane.__doc__ == "The native core of the korvane road-network generator."


def test_all_lists_attributes_then_classes_in_order():
    assert _korvane.__all__[:2 + len(CLASSES)] == ["__doc__", "__version__", *CLASSES]
    assert korvane.__all__[:len(CLASSES)] == CLASSES
    for name in CLASSES:
        assert getattr(korvane, name) is getattr(_korvane, name)


@pytest.mark.parametrize("name", CLASSES)
def test_classes_announce_the_package(name):
    cls = getattr(korvane, name)
    assert cls.__module__ == "korvane"
    assert cls.__qualname__ == name
    assert repr(cls) == f"<class 'korvane.{name}'>"


@pytest.mark.parametrize("name", ["Road", "Junction", "LaneRef", "Pit", "Corridor", "CorridorPlan"])
def test_classes_without_constructor_refuse(name):
    with pytest.raises(TypeError) as caught:
        getattr(korvane, name)()
    assert str(caught.value) == f"cannot create 'korvane.{name}' instances"


@pytest.mark.parametrize("name", CLASSES)
def test_classes_cannot_be_subclassed(name):
    with pytest.raises(TypeError, match="is not an acceptable base type"):
        type("Derived", (getattr(korvane, name),), {})


def test_instances_take_no_new_attributes():
    m = korvane.Map()
    with pytest.raises(AttributeError):
        m.anything = 1
    with pytest.raises(TypeError):
        korvane.Map.anything = 1
    with pytest.raises(TypeError):
        __import__("weakref").ref(m)
    assert m == m and m != korvane.Map() and hash(m) == hash(m)


def test_map_constructor_signature():
    sig = inspect.signature(korvane.Map)
    assert str(sig) == ("(name=None, origin=None, projection='local_cartesian', "
                        "handedness='rht', sampling=2.0)")
    assert korvane.Map.__doc__.startswith("A road network under construction.")


def test_map_accepts_its_five_parameters():
    korvane.Map()
    korvane.Map("town", (51.5, -0.1, 12), "utm", "lht", 1)
    korvane.Map(sampling=0.5, handedness="right", projection="mgrs", origin=None, name=None)


@pytest.mark.parametrize("kwargs, kind, message, notes", [
    ({"origin": (1, 2)}, ValueError, "expected tuple of length 3, but got tuple of length 2",
     ["while processing 'origin'"]),
    ({"origin": (1, 2, 3, 4)}, ValueError, "expected tuple of length 3, but got tuple of length 4",
     ["while processing 'origin'"]),
    ({"origin": [1, 2, 3]}, TypeError, "'list' object is not an instance of 'tuple'",
     ["while processing 'origin'"]),
    ({"origin": (1, "2", 3)}, TypeError, "must be real number, not str",
     ["while processing 'origin'"]),
    ({"sampling": "2"}, TypeError, "must be real number, not str", ["while processing 'sampling'"]),
    ({"projection": None}, TypeError, "'None' is not an instance of 'str'",
     ["while processing 'projection'"]),
    ({"name": 3}, TypeError, "'int' object is not an instance of 'str'", ["while processing 'name'"]),
    ({"handedness": b"rht"}, TypeError, "'bytes' object is not an instance of 'str'",
     ["while processing 'handedness'"]),
    ({"nope": 1}, TypeError, "Map() got an unexpected keyword argument 'nope'", []),
])
def test_map_argument_binding(kwargs, kind, message, notes):
    assert error_of(lambda: korvane.Map(**kwargs)) == (kind, message, notes)


def test_map_argument_matching():
    assert error_of(lambda: korvane.Map(None, None, "utm", "rht", 2.0, 1)) == (
        TypeError, "Map() takes from 0 to 5 positional arguments but 6 were given", [])
    assert error_of(lambda: korvane.Map("a", name="b")) == (
        TypeError, "Map() got multiple values for argument 'name'", [])
    # Parameters convert in order: the first failure is the one reported.
    assert error_of(lambda: korvane.Map(origin=(1, 2), sampling="x"))[2] == [
        "while processing 'origin'"]


def test_sub_interpreters_are_refused(tmp_path):
    interpreters = pytest.importorskip("_xxsubinterpreters")
    import sys
    out = tmp_path / "outcome.txt"
    code = (
        "import sys\n"
        f"sys.path[:] = {sys.path!r}\n"
        "try:\n"
        "    import korvane\n"
        "except ImportError as error:\n"
        "    outcome = 'ImportError: ' + str(error)\n"
        "else:\n"
        "    outcome = 'imported'\n"
        f"open({str(out)!r}, 'w').write(outcome)\n"
    )
    interpreter = interpreters.create()
    try:
        interpreters.run_string(interpreter, code)
    finally:
        interpreters.destroy(interpreter)
    assert out.read_text().startswith("ImportError: ")
    assert korvane.Map() is not None


class Endless(Sequence):
    """A sequence whose length is whatever it says; it holds two points."""

    def __init__(self, length):
        self.length = length

    def __len__(self):
        return self.length

    def __getitem__(self, i):
        if i < 2:
            return ((0, 0, 0), (10, 0, 0))[i]
        raise IndexError(i)


@pytest.mark.parametrize("length, kind", [
    (sys.maxsize, IndexError),
    (2 ** 40, IndexError),
    (2 ** 64, OverflowError),
])
def test_a_sequence_that_says_it_is_absurdly_long_fails_as_itself(length, kind):
    got = error_of(lambda: korvane.Map().add_road([korvane.Lane(3)], points=Endless(length)))
    assert got[0] is kind
    assert got[2] == ["while processing 'points'"]
