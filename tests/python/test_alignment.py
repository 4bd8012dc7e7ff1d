"""The Alignment class: pieces appended one at a time, running point, heading, curvature."""
import inspect
import math

import pytest

import korvane
from korvane import Alignment
from error_capture import error_of, not_held


def no_extent(length):
    return f"length is {length}, which gives the piece no extent in the horizontal plane"


def state(a):
    return a.point, a.heading, a.curvature, repr(a)


def test_the_documented_example():
    a = Alignment((0.0, 0.0, 0.0), heading=0.0)
    assert a.line(80.0, rise=1.0) is None
    assert a.point == (80.0, 0.0, 1.0) and a.heading == 0.0 and a.curvature == 0.0
    a.spiral(60.0, 1 / 120, rise=1.0)
    assert a.heading == pytest.approx(60 / 240) and a.curvature == 1 / 120
    a.arc(140.0, 1 / 120, rise=2.0)
    assert a.heading == pytest.approx(60 / 240 + 140 / 120)
    a.spiral(60.0, 0.0, rise=1.0)
    assert a.heading == pytest.approx(5 / 3, abs=1e-9)
    assert a.curvature == 0.0
    assert a.point[2] == pytest.approx(5.0)
    assert repr(a).endswith("5.000), heading=1.6667, curvature=0.000000)")
    assert Alignment.__text_signature__ == "(start, heading=0.0)"
    assert "A road alignment built one piece at a time." in Alignment.__doc__
    assert "korvane.Alignment" in Alignment.__doc__


def test_fresh_alignment():
    a = Alignment((1, 2, 3))
    assert repr(a) == "Alignment(at=(1.000, 2.000, 3.000), heading=0.0000, curvature=0.000000)"
    assert a.point == (1.0, 2.0, 3.0) and a.heading == 0.0 and a.curvature == 0.0
    # The heading is kept as given, not normalised.
    assert Alignment((0, 0, 0), 7.0).heading == 7.0
    assert repr(Alignment((-0.0005, 1e6, 2.5), -1.23456)) == (
        "Alignment(at=(-0.001, 1000000.000, 2.500), heading=-1.2346, curvature=0.000000)")


def test_signatures_and_docs():
    assert str(inspect.signature(Alignment)) == "(start, heading=0.0)"
    a = Alignment((0, 0, 0))
    assert str(inspect.signature(a.line)) == "(length, rise=0.0)"
    assert str(inspect.signature(a.arc)) == "(length, curvature, rise=0.0)"
    assert str(inspect.signature(a.spiral)) == "(length, curvature_end, rise=0.0)"
    assert Alignment.line.__doc__.endswith(
        "Appends `length` metres of straight, climbing `rise` metres.")
    assert Alignment.point.__doc__ == "Where the alignment has reached."
    assert Alignment.heading.__doc__ == "The heading it is pointing in, radians."
    assert Alignment.curvature.__doc__ == "The curvature it is turning at, per metre."


def test_a_backward_line_keeps_the_heading():
    a = Alignment((0, 0, 0), 0.5)
    a.spiral(10, 0.02)
    a.line(-10, 2)
    assert a.heading == pytest.approx(0.5 + 10 * 0.01)
    assert a.curvature == 0
    assert a.point[2] == 2


def test_arcs_and_spirals_set_heading_within_pi():
    a = Alignment((0, 0, 0), 7.0)
    a.arc(10, 0)
    assert a.heading == pytest.approx(7.0 - 2 * math.pi)
    assert a.curvature == 0
    a.arc(math.pi * 50, 1 / 50)  # half a turn
    assert -math.pi <= a.heading <= math.pi
    a.spiral(20, 0.01)
    assert a.curvature == 0.01
    before = a.heading
    a.spiral(20, 0.0)  # from 0.01 back to 0: turns by 20 * 0.005
    assert a.curvature == 0.0
    assert math.remainder(a.heading - before - 0.1, 2 * math.pi) == pytest.approx(0, abs=1e-9)


@pytest.mark.parametrize("call, message", [
    (lambda a: a.line(0), no_extent(0)),
    (lambda a: a.line(1e-10), no_extent("1e-10")),
    (lambda a: a.arc(0, 0.1), no_extent(0)),
    (lambda a: a.arc(-5, 0.1), no_extent(-5)),
    (lambda a: a.spiral(0, 0.1), no_extent(0)),
    # A number that is not finite is refused as it is given, naming its argument.
    (lambda a: a.arc(math.inf, 0.1), not_held("length", math.inf)),
    (lambda a: a.arc(math.nan, 0.1), not_held("length", math.nan)),
    (lambda a: a.arc(10, math.inf), not_held("curvature", math.inf)),
    (lambda a: a.arc(10, 0.1, math.nan), not_held("rise", math.nan)),
    (lambda a: a.spiral(10, -math.inf), not_held("curvature_end", -math.inf)),
    (lambda a: a.spiral(10, 0.1, math.inf), not_held("rise", math.inf)),
    (lambda a: a.line(math.inf), not_held("length", math.inf)),
    (lambda a: a.line(math.nan), not_held("length", math.nan)),
    (lambda a: a.line(10, math.inf), not_held("rise", math.inf)),
    (lambda a: a.line(10, -math.nan), not_held("rise", math.nan)),
    # Finite, but beyond the numbers a map holds (they would overflow once squared or turned).
    (lambda a: a.arc(1.0, 0.01, 1e155), not_held("rise", 1e155)),
    (lambda a: a.arc(1e200, 1e200), not_held("length", 1e200)),
    (lambda a: a.spiral(1e200, 1e200), not_held("length", 1e200)),
    (lambda a: a.line(1.0, 1e300), not_held("rise", 1e300)),
    # Each within it, but taking the piece beyond it: its end up to a height past it, or its
    # length reaching past it in plan.
    (lambda a: a.line(10, 1e9), "rise is 1000000000, which takes the piece's end to a height of "
     "1000000004, beyond what a map holds: its numbers are within ±1000000000"),
    (lambda a: a.arc(1e9, 1e-12), "length is 1000000000, which takes the piece beyond what a "
     "map holds: its numbers are within ±1000000000"),
    (lambda a: a.spiral(1e9, 0.0), "length is 1000000000, which takes the piece beyond what a "
     "map holds: its numbers are within ±1000000000"),
])
def test_refusals_leave_the_alignment_unchanged(call, message):
    a = Alignment((1, 2, 3), 0.5)
    a.spiral(20, 0.01, 1)
    before = state(a)
    with pytest.raises(ValueError) as caught:
        call(a)
    assert str(caught.value) == message
    assert state(a) == before
    # Nothing was appended either: the pieces still join up with the next call's.
    a.line(5)
    assert a.point[2] == before[0][2]


def test_a_start_or_heading_that_is_not_finite_is_refused_as_it_is_given():
    # Once taken and refused by the first piece, however it was drawn.
    assert error_of(lambda: Alignment((0, 0, 0), math.inf)) == (
        ValueError, not_held("heading", math.inf), ["while processing 'heading'"])
    assert error_of(lambda: Alignment((0, math.nan, 0))) == (
        ValueError, not_held("start[1]", math.nan), ["while processing 'start'"])


@pytest.mark.parametrize("args, kwargs, kind, message, notes", [
    (((0, 0),), {}, ValueError, "expected tuple of length 3, but got tuple of length 2",
     ["while processing 'start'"]),
    (([0, 0, 0],), {}, TypeError, "'list' object is not an instance of 'tuple'",
     ["while processing 'start'"]),
    (((0, 0, 0), None), {}, TypeError, "must be real number, not NoneType",
     ["while processing 'heading'"]),
    ((), {}, TypeError, None, []),
])
def test_constructor_types(args, kwargs, kind, message, notes):
    with pytest.raises(kind) as caught:
        Alignment(*args, **kwargs)
    if message is not None:
        assert str(caught.value) == message
    assert getattr(caught.value, "__notes__", []) == notes


def test_method_types():
    a = Alignment((0, 0, 0))
    with pytest.raises(TypeError) as caught:
        a.line(10, None)
    assert caught.value.__notes__ == ["while processing 'rise'"]
    with pytest.raises(TypeError):
        a.arc(10)
    with pytest.raises(TypeError):
        a.spiral("10", 0.1)
    a.arc(length=10, curvature=0.1, rise=1)
    a.spiral(curvature_end=0, length=10)
    assert a.curvature == 0 and a.point[2] == 1


def test_a_method_refuses_an_alignment_in_use():
    a = Alignment((0, 0, 0))

    class Sneaky:
        def __float__(self):
            a.line(1)
            return 1.0

    with pytest.raises(RuntimeError, match="Already borrowed"):
        a.line(Sneaky())
    assert a.point == (0.0, 0.0, 0.0)


def test_alignment_is_the_package_class():
    assert type(Alignment((0, 0, 0))) is korvane.Alignment
