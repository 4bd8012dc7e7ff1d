"""Open pits: Map.add_pit and the Pit it returns, with its rim and haul ramp."""
import gc
import inspect
import math

import pytest

from korvane import Map, Pit
from error_capture import error_of


def test_signatures_and_docs():
    m = Map()
    assert str(inspect.signature(m.add_pit)) == (
        "(name='pit', centre=(0.0, 0.0, 0.0), heading=0.0, floor=(220.0, 140.0), benches=6, "
        "bench_height=12.0, bench_width=10.0, face_angle=70.0, site=None)")
    pit = m.add_pit()
    assert str(inspect.signature(pit.rim)) == "(spacing=5.0)"
    assert str(inspect.signature(pit.ramp)) == (
        "(start=-90.0, grade=0.1, clockwise=True, width=21.0, approach=80.0)")
    assert Pit.__doc__ == "An open pit on the map, for drawing the roads into it."
    assert Pit.land_cover.__doc__ == "The land cover the pit is, once the map is built."
    assert error_of(lambda: Pit()) == (TypeError, "cannot create 'korvane.Pit' instances", [])


def test_defaults():
    pit = Map().add_pit()
    assert isinstance(pit, Pit)
    assert (pit.name, pit.land_cover) == ("pit", "landcover/land/pit")
    assert (pit.rim_height, pit.floor_height) == (0.0, -72.0)
    assert repr(pit) == 'Pit("pit")'
    rim = pit.rim()
    assert len(rim) == 210
    assert all(isinstance(p, tuple) and len(p) == 3 and p[2] == 0.0 for p in rim)
    # Vertex 0 on the long axis, the rim offset of about 76.206 m beyond the floor's end.
    assert rim[0][0] == pytest.approx(110 + 76.206, abs=1e-3)
    assert rim[0][1] == pytest.approx(0, abs=1e-9)


def test_attributes_cannot_be_set():
    pit = Map().add_pit()
    with pytest.raises(AttributeError):
        pit.name = "other"


def test_heading_and_centre():
    pit = Map().add_pit("east", centre=(100.0, 50.0, 20.0), heading=90, floor=(40, 20),
                        benches=2, bench_height=5)
    assert (pit.rim_height, pit.floor_height) == (20.0, 10.0)
    # A heading of 90 degrees puts vertex 0 on the +y side of the centre.
    first = pit.rim()[0]
    assert first[0] == pytest.approx(100.0, abs=1e-9)
    assert first[1] > 50.0 + 20


@pytest.mark.parametrize("kwargs, error", [
    ({"benches": 0}, (ValueError, "pit: a pit has at least one bench", [])),
    ({"face_angle": 89}, (ValueError, "pit: a face_angle of 89 degrees is not one a bench stands at", [])),
    ({"name": "north", "bench_height": 0},
     (ValueError, "north: bench_height must be a positive number, not 0", [])),
    ({"floor": (0, 10)}, (ValueError, "pit: floor_length must be a positive number, not 0", [])),
    ({"heading": math.inf},
     (ValueError, "heading is inf, which is not a finite number", ["while processing 'heading'"])),
    ({"floor": (1e9, 10)}, (ValueError, "pit: 6 benches round a floor of 1000000000 m by 10 m "
                            "are too large to lay out at a spacing of 5 m", [])),
    ({"benches": -1}, (ValueError, "benches is -1, which is not a whole number from 0 to "
                       "18446744073709551615", ["while processing 'benches'"])),
    ({"centre": [0, 0, 0]}, (TypeError, None, ["while processing 'centre'"])),
    ({"centre": (0, 0)}, (ValueError, "expected tuple of length 3, but got tuple of length 2",
                          ["while processing 'centre'"])),
    ({"floor": (1, 2, 3)}, (ValueError, "expected tuple of length 2, but got tuple of length 3",
                            ["while processing 'floor'"])),
    ({"name": None}, (TypeError, None, ["while processing 'name'"])),
    ({"name": "!!"},
     (ValueError, '"!!" has nothing to name a part\'s features after: use letters or digits', [])),
    ({"name": "\t"},
     (ValueError, '"\\t" has nothing to name a part\'s features after: use letters or digits', [])),
])
def test_refusals(kwargs, error):
    m = Map()
    kind, message, notes = error_of(lambda: m.add_pit(**kwargs))
    assert (kind, notes) == (error[0], error[2])
    if error[1] is not None:
        assert message == error[1]


def test_order_of_checks():
    m = Map()
    # The pit's own checks come before its name; a conversion before either.
    assert error_of(lambda: m.add_pit("!!", benches=0)) == (
        ValueError, "!!: a pit has at least one bench", [])
    assert error_of(lambda: m.add_pit("!!", benches=0, site=3))[2] == ["while processing 'site'"]


def test_names():
    m = Map()
    assert m.add_pit(" North  Pit ").land_cover == "landcover/land/north_pit"
    assert repr(m.add_pit('say "hi"')) == 'Pit("say \\"hi\\"")'
    # Two pits of one name are both accepted here.
    assert m.add_pit("pit", centre=(0, 0, 0)).land_cover == m.add_pit("pit").land_cover
    assert m.add_pit(site="!!").name == "pit"


def test_rim_spacing():
    pit = Map().add_pit()
    for spacing in (0, -1):
        assert error_of(lambda: pit.rim(spacing)) == (ValueError, "spacing must be positive", [])
    for spacing, shown in ((math.inf, "inf"), (math.nan, "NaN")):
        assert error_of(lambda: pit.rim(spacing)) == (
            ValueError, f"spacing is {shown}, which is not a finite number",
            ["while processing 'spacing'"])
    assert error_of(lambda: pit.rim(1e-4)) == (
        ValueError,
        "a rim at a spacing of 0.0001 m would have 10480860 points, more than the limit of "
        "1000000", [])
    assert len(pit.rim(1e9)) == 12
    assert len(pit.rim(10)) < 210


def test_ramp():
    pit = Map().add_pit(centre=(0, 0, 30))
    points = pit.ramp()
    assert all(isinstance(p, tuple) and len(p) == 3 for p in points)
    assert points[0][2] == 30.0
    assert points[-1][2] == pit.floor_height
    assert len(pit.ramp(approach=0)) == len(points) - 16
    assert pit.ramp(grade=0.25)[-1][2] == -42.0
    for kwargs, message in [
        ({"grade": 0}, "a ramp at grade 0 is not one a haul truck climbs"),
        ({"grade": 0.26}, "a ramp at grade 0.26 is not one a haul truck climbs"),
        ({"approach": 1000.5}, "an approach of 1000.5 m: it runs along the rim, between 0 and 1000 m"),
        ({"width": 0}, "a ramp of width 0 m"),
        ({"grade": 0.01}, "a ramp at grade 0.01 cannot reach a floor 72 m down in four turns of "
                          "the pit; make it steeper or the pit shallower"),
    ]:
        assert error_of(lambda: pit.ramp(**kwargs)) == (ValueError, message, [])
    assert error_of(lambda: pit.ramp(start=math.inf)) == (
        ValueError, "start is inf, which is not a finite number", ["while processing 'start'"])
    assert error_of(lambda: pit.ramp(clockwise=1))[2] == ["while processing 'clockwise'"]


def test_pit_outlives_its_map():
    m = Map()
    pit = m.add_pit()
    rim = pit.rim()
    ramp = pit.ramp()
    del m
    gc.collect()
    assert pit.rim() == rim
    assert pit.ramp() == ramp
    assert pit.land_cover == "landcover/land/pit"
