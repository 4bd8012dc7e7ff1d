"""No bad number reaches a file: NaN, infinities and numbers larger than a map holds, fed in
through a file or a call, are refused where they enter, naming the file, line and element or
the argument, or (a number the map does without) read as absent with a read warning; and no
export of a map that reads writes NaN or inf, in any format."""
import math
import pathlib
import re

import pytest

from error_capture import error_of
from exported_numbers import export_everything, numbers_not_held
from korvane import Alignment, Lane, Map, read_opendrive
from read_places import PLACE, without_places

try:
    import pyarrow.parquet as pq
except ImportError:
    pq = None

HOSTILE = pathlib.Path(__file__).resolve().parent / "data" / "hostile.xodr"
VALUES = ["NaN", "inf", "-inf", "1e308"]
# Attributes that hold a number but name or count something.
NOT_MEASURES = {"id", "revMajor", "revMinor", "fromLane", "toLane", "junction", "type",
                "subtype"}
# The numbers the map does without, read as absent with a warning; every other one refuses
# the read. A <speed> or <material> whose own number it is is left out whole.
DONE_WITHOUT = {
    ("header", "north"), ("header", "south"), ("header", "east"), ("header", "west"),
    ("type", "s"), ("speed", "max"), ("roadMark", "sOffset"), ("roadMark", "width"),
    ("material", "sOffset"), ("material", "friction"), ("object", "length"),
    ("object", "width"), ("cornerLocal", "height"), ("tunnel", "lighting"),
    ("tunnel", "daylight"), ("signal", "width"), ("signal", "height"), ("speed", "sOffset"),
}
LEFT_OUT = {("speed", "max"), ("material", "sOffset")}
ATTRIBUTE = re.compile(r'\s([A-Za-z]+)="([^"]*)"')


def numeric_kinds():
    """(line, element, attribute) of the first attribute of each kind that holds a number."""
    kinds, seen = [], set()
    for number, line in enumerate(HOSTILE.read_text().splitlines(), start=1):
        element = re.match(r"\s*<([A-Za-z0-9]+)", line)
        if not element:
            continue
        for name, value in ATTRIBUTE.findall(line):
            key = (element.group(1), name)
            if name in NOT_MEASURES or key in seen:
                continue
            try:
                float(value)
            except ValueError:
                continue
            seen.add(key)
            kinds.append((number, *key))
    return kinds


KINDS = numeric_kinds()


def with_value(line: int, attribute: str, value: str) -> str:
    lines = HOSTILE.read_text().splitlines(keepends=True)
    lines[line - 1] = re.sub(rf'(\s{attribute}=")[^"]*(")', rf"\g<1>{value}\g<2>",
                             lines[line - 1], count=1)
    return "".join(lines)


def test_the_fixture_reads_and_covers_every_kind_of_number(tmp_path):
    m = read_opendrive(HOSTILE)
    m.validate()
    assert len(KINDS) > 40
    assert DONE_WITHOUT <= {(e, a) for _, e, a in KINDS}
    export_everything(m, tmp_path)
    assert numbers_not_held(tmp_path) == []


@pytest.mark.parametrize("line, element, attribute", KINDS,
                         ids=[f"{e}.{a}" for _, e, a in KINDS])
def test_a_number_of_a_file_is_refused_where_it_is_read_or_read_as_absent(
        tmp_path, line, element, attribute):
    base = without_places(read_opendrive(HOSTILE).read_warnings())
    for value in VALUES:
        path = tmp_path / f"{value}.xodr"
        path.write_text(with_value(line, attribute, value))
        if (element, attribute) not in DONE_WITHOUT:
            kind, message, _ = error_of(lambda: read_opendrive(path))
            said = ("which is not a finite number" if value != "1e308" else
                    "beyond what a map holds: its numbers are within ±1000000000")
            assert kind is ValueError and str(path) in message, message
            assert f'line {line}: the {attribute} of <{element}> is "{value}", {said}' in message
            continue
        m = read_opendrive(path)
        [warning] = [w for w in m.read_warnings() if PLACE.sub("", w) not in base]
        if (element, attribute) in LEFT_OUT:
            assert warning.startswith(f"1 `<{element}>` record whose `{attribute}` is not a "
                                      "number a map holds"), warning
        else:
            assert warning.startswith(f"1 `{attribute}` value of `<{element}>` is not a "
                                      "number a map holds"), warning
        assert warning.endswith(f"({path}: line {line})"), warning
        out = tmp_path / value
        out.mkdir()
        # The clip (the slowest export by far) once a kind: every value reads to the same map.
        export_everything(m, out, clip=value == VALUES[0])
        assert numbers_not_held(out) == [], value


@pytest.mark.parametrize("width, said", [
    # Each number within the range, the sidewalk's `d` makes 2e9 m over its record's 100 m.
    ('c="0" d="2000"', "the `d` of the `<width>` record at s=0 is 2000, which over the "
     "record's 100 m makes 2000000000, beyond what a map holds (finite, within ±1000000000) "
     "({path}: line 52, road 1, lane -2 at s=0)"),
    # Each term within the range over the record, the sidewalk's width runs 1.5e9 m out: no
    # road's lanes lie so far (10 km), and the file's only road is left out.
    ('c="60000" d="900"', "nothing of the document is left to read: every road is left out, "
     "road 1 because its `<width>` record at s=0 runs 1500000.0 km out at s=100, further from "
     "the reference line than the 10 km any road's lanes keep within ({path}: line 52, road 1, "
     "lane -2 at s=0)"),
])
def test_a_read_whose_geometry_grows_beyond_the_range_is_refused_naming_it(tmp_path, width,
                                                                            said):
    path = tmp_path / "wide.xodr"
    path.write_text(HOSTILE.read_text().replace('a="2" b="0" c="0" d="0"', f'a="2" b="0" {width}'))
    assert error_of(lambda: read_opendrive(path)) == (ValueError, said.format(path=path), [])


def one_road(**kw):
    m = Map("hostile")
    road = m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(60, 0, 0),
                      name="a", **kw)
    return m, road


def furniture(method, *args, **kw):
    """A call of the Map method on a lane (a road for a crosswalk) with the value for `kw`."""
    [(name, _)] = kw.items()

    def call(v):
        m, road = one_road()
        target = road if method == "add_crosswalk" else road.lane(0)
        return getattr(m, method)(target, *args, **{name: v})
    return call


# Each number argument of Lane, add_road, Alignment and the furniture: the call with the value
# put in, and the argument.
ARGUMENTS = {
    "Lane width": (lambda v: Lane(v), "width"),
    "Lane speed_limit_kph": (lambda v: Lane(3.5, speed_limit_kph=v), "speed_limit_kph"),
    "Lane width_profile": (lambda v: Lane(3.5, width_profile=[(0, 3.5), (10, v)]),
                           "width_profile"),
    "Lane height": (lambda v: Lane(2, height=(0.15, v)), "height"),
    "Lane height_profile": (lambda v: Lane(2, height_profile=[(0, 0.1, 0.1), (v, 0.2, 0.2)]),
                            "height_profile"),
    "add_road start": (lambda v: Map().add_road([Lane(3)], start=(v, 0, 0), end=(9, 0, 0)),
                       "start"),
    "add_road end": (lambda v: Map().add_road([Lane(3)], start=(0, 0, 0), end=(9, 0, v)), "end"),
    "add_road points": (lambda v: Map().add_road([Lane(3)], points=[(0, 0, 0), (5, v, 0)]),
                        "points"),
    "add_road speed_limit_kph": (lambda v: one_road(speed_limit_kph=v), "speed_limit_kph"),
    "add_road superelevation": (lambda v: one_road(superelevation=[(0, 0), (10, v)]),
                                "superelevation"),
    "add_road cross_sections": (lambda v: one_road(cross_sections=[(v, [Lane(3)])]),
                                "cross_sections"),
    "add_road pavement": (lambda v: one_road(pavement=[(0, "asphalt"), (v, "gravel")]),
                          "pavement"),
    "Alignment start": (lambda v: Alignment((0, v, 0)).line(10), "start"),
    "Alignment heading": (lambda v: Alignment((0, 0, 0), v).line(10), "heading"),
    "Alignment line": (lambda v: Alignment((0, 0, 0)).line(10, v), "rise"),
    "Alignment arc": (lambda v: Alignment((0, 0, 0)).arc(10, v), "curvature"),
    "Alignment spiral": (lambda v: Alignment((0, 0, 0)).spiral(10, v), "curvature_end"),
    "add_stop_line setback": (furniture("add_stop_line", setback=0), "setback"),
    "add_traffic_light height": (furniture("add_traffic_light", height=0), "height"),
    "add_traffic_light setback": (furniture("add_traffic_light", setback=0), "setback"),
    "add_traffic_sign height": (furniture("add_traffic_sign", "206", height=0), "height"),
    "add_traffic_sign setback": (furniture("add_traffic_sign", "206", setback=0), "setback"),
    "add_crosswalk fraction": (furniture("add_crosswalk", fraction=0), "fraction"),
    "add_crosswalk width": (furniture("add_crosswalk", width=0), "width"),
    "add_barrier height": (furniture("add_barrier", height=0), "height"),
}


@pytest.mark.parametrize("name", list(ARGUMENTS))
def test_a_number_argument_is_refused_naming_the_argument(name):
    call, argument = ARGUMENTS[name]
    for value in (math.nan, math.inf, -math.inf, 1e308):
        kind, message, notes = error_of(lambda: call(value))
        assert kind is ValueError, (value, message)
        # Refused as it is converted: "points[1][1] is NaN, which is not a finite number".
        assert re.match(rf"{argument}(\[\d+\])* is ", message), (value, message)
        assert notes == [f"while processing '{argument}'"], (value, message, notes)


def test_a_bad_export_argument_is_a_value_error_naming_it(tmp_path):
    m, _ = one_road()
    calls = {
        "kerb_height": lambda v: m.export_pointcloud_map(tmp_path / "pc", kerb_height=v),
        "verge_width": lambda v: m.carla_warnings(verge_width=v),
        "ground_extent": lambda v: m.export_carla(tmp_path / "carla", ground_extent=v),
        "sun_altitude": lambda v: m.export_carla(tmp_path / "carla", sun_altitude=v),
        "spacing": lambda v: m.export_pointcloud_map(tmp_path / "pc", spacing=v),
        "curve_lateral_acceleration":
            lambda v: m.export_sumo(tmp_path / "sumo", curve_lateral_acceleration=v),
        "time_step": lambda v: m.export_gpudrive(tmp_path / "s.json", time_step=v),
        "speed": lambda v: m.to_gpudrive_json(speed=v),
    }
    if pq is not None:
        calls["frame_rate"] = lambda v: m.export_clipgt(tmp_path / "clip", frame_rate=v)
    for argument, call in calls.items():
        for value in (math.nan, math.inf, -1e308):
            kind, message, notes = error_of(lambda: call(value))
            assert kind is ValueError, (argument, value, message)
            assert argument in message or notes == [f"while processing '{argument}'"], (
                argument, value, message, notes)
    assert list(tmp_path.iterdir()) == []


@pytest.mark.skipif(pq is None, reason="pyarrow is not installed")
@pytest.mark.parametrize("lines, key, value", [
    (["position: [1.5, 0, .nan]", "fov_degrees: 90"], "position[2]", "NaN"),
    (["position: [1.5, 0, 1]", "fov_degrees: 90", "cy: 1e999"], "cy", "inf"),
    (["position: [1.5, 0, 1]", "polynomial: [0, -.inf]"], "polynomial[1]", "-inf"),
])
def test_a_camera_number_that_is_not_finite_is_refused_by_the_clip(tmp_path, lines, key, value):
    """A scenario's camera number a reader would not take for a number is refused as the
    file's key when the clip is asked for, and nothing is written."""
    m, _ = one_road()
    scenario = tmp_path / "scenario.yaml"
    scenario.write_text("sensors:\n  - name: front\n    width: 640\n    height: 480\n"
                        + "".join(f"    {line}\n" for line in lines))
    kind, message, _ = error_of(lambda: m.export_clipgt(tmp_path / "clip", scenario=scenario))
    assert kind is ValueError
    assert message == (f"the scenario is unusable: {scenario}: sensors[0].{key} is {value}, "
                       "which is not a finite number")
    assert not (tmp_path / "clip").exists()
