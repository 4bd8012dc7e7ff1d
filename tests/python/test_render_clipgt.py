"""render_clipgt: ClipGT clips drawn from their Parquet layers, read back through pyarrow. The
counts and shapes of each document are checked against what pyarrow reads from the same
files; layers written by pyarrow alone cover what another writer may choose; broken files
fail with pyarrow's own words."""

from __future__ import annotations

import inspect
import pathlib
import runpy
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import Counter

import pytest

import korvane
import svg_render
from error_capture import error_of
from svg_render import points

import pyarrow as pa
import pyarrow.parquet as pq

ROOT = pathlib.Path(__file__).resolve().parents[2]
LANE_NOTE = "a lane is its two rails; the centre line drawn between them is computed, not read"
NOTHING = "no layer of this clip holds anything to draw"
PLAN_VIEW = "A plan view: the heights, grades and cross-fall in the file are not in this drawing."
DRAWN = ["intersection_area", "lane", "lane_line", "road_boundary", "crosswalk", "wait_line",
         "traffic_light", "traffic_sign"]
SHAPE = "the file is not shaped as expected: "


def small_town() -> korvane.Map:
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def ring_drawn(ring) -> bool:
    """The drawing's polygon rule: three points and a shoelace sum above 1e-6."""
    twice_area = sum(a["x"] * b["y"] - b["x"] * a["y"] for a, b in zip(ring, ring[1:] + ring[:1]))
    return len(ring) >= 3 and abs(twice_area) > 1e-6


def listed(row, field):
    return [p for p in (row or {}).get(field) or [] if p is not None]


def expected_shapes(rows: dict[str, list]) -> Counter:
    """(tag, class) of what each layer's rows (as pyarrow reads them) should draw."""
    wanted = Counter()
    for layer in DRAWN:
        for value in rows.get(layer, []):
            if layer == "lane":
                left, right = listed(value, "left_rail"), listed(value, "right_rail")
                wanted["polygon", "kv-surface"] += ring_drawn(left + right[::-1])
                wanted["polyline", "kv-center"] += min(len(left), len(right)) >= 2
            elif layer == "lane_line":
                colour = ((value or {}).get("colors") or [None])[0]
                style = ((value or {}).get("styles") or [None])[0] or ""
                cls = "kv-mark kv-mark-" + {"YELLOW": "yellow", "WHITE": "white"}.get(
                    colour, "other") + (" kv-broken" if style.startswith("DASHED") else "")
                wanted["polyline", cls] += len(listed(value, "line_rail")) >= 2
            elif layer in ("intersection_area", "crosswalk"):
                cls = "kv-junction" if layer == "intersection_area" else "kv-crosswalk"
                wanted["polygon", cls] += ring_drawn(listed(value, "location"))
            elif layer in ("road_boundary", "wait_line"):
                cls = "kv-boundary" if layer == "road_boundary" else "kv-stop-line"
                wanted["polyline", cls] += len(listed(value, "location")) >= 2
            else:
                wanted["circle", "kv-" + layer.replace("_", "-")] += (
                    value is not None and value.get("center") is not None)
    return +wanted


def layer_rows(path: pathlib.Path, layer: str) -> list:
    return [row[layer] for row in pq.read_table(path).to_pylist()]


def check_clip_drawing(directory: pathlib.Path, svg: str) -> ET.Element:
    """The document's counts note, shapes and route against the layers as pyarrow reads them."""
    rows = {}
    for path in sorted(directory.glob("*.parquet")):
        layer = path.name[:-len(".parquet")].split(".")[-1]
        rows[layer] = layer_rows(path, layer)
    counts = [f"{len(rows[layer])} {layer}" for layer in DRAWN if rows.get(layer)]
    poses = [row["location"] for row in rows.get("egomotion_estimate", [])
             if row is not None and row.get("location") is not None]
    if len(poses) >= 2:
        counts.append(f"{len(poses)} ego poses")
    root = svg_render.parse(svg)
    assert root.find(svg_render.SVG + "title").text == "ClipGT"
    assert svg_render.description(root) == " \u00b7 ".join(
        [", ".join(counts) if counts else NOTHING, LANE_NOTE, PLAN_VIEW])
    drawn = svg_render.shapes(root)
    wanted = expected_shapes(rows)
    if len(poses) >= 2:
        wanted["polyline", "kv-track"] += 1
    assert Counter((tag, cls) for tag, cls, _ in drawn) == wanted
    tracks = [points(e) for tag, cls, e in drawn if cls == "kv-track"]
    assert [len(track) for track in tracks] == ([len(poses)] if len(poses) >= 2 else [])
    return root


# ---- our own clips ---------------------------------------------------------------------------

def test_the_small_town_clip(tmp_path):
    town = small_town()
    clip = tmp_path / "clip"
    assert town.export_clipgt(clip, route=["west/1"]) == "small_town"
    svg = korvane.render_clipgt(clip)
    root = check_clip_drawing(clip, svg)
    ego = pq.read_table(clip / "small_town.egomotion_estimate.parquet")
    [track] = [points(e) for tag, cls, e in svg_render.shapes(root) if cls == "kv-track"]
    assert len(track) == ego.num_rows > 2
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) >= 6


# ---- layers pyarrow writes as it likes -------------------------------------------------------

def point_type(*axes):
    return pa.struct([pa.field(axis, pa.float64()) for axis in axes])


def P(x, y):
    return {"x": x, "y": y}


def write_layer(path, columns: dict, types: dict, row_group_size=None, batches=1):
    """A table of the columns in the given order, built from several record batches when asked."""
    schema = pa.schema([pa.field(name, types[name]) for name in columns])
    table = pa.table(columns, schema=schema)
    rows = table.num_rows
    if batches > 1:
        step = -(-rows // batches)
        table = pa.Table.from_batches(
            [b for start in range(0, rows, step) for b in table.slice(start, step).to_batches()],
            schema=schema)
    pq.write_table(table, path, row_group_size=row_group_size)


@pytest.fixture
def written_bundle(tmp_path):
    """Bare-named layers written with pyarrow: large lists, points with and without z, nulls at
    every level, several batches and row groups, a dictionary-encoded text column, and the
    layer's column behind another."""
    bundle = tmp_path / "bundle"
    bundle.mkdir()
    lane_type = pa.struct([
        pa.field("right_rail", pa.large_list(point_type("x", "y"))),
        pa.field("left_rail", pa.large_list(point_type("y", "x", "z"))),
    ])
    lanes = [
        {"right_rail": [P(0, 0), P(10, 0)], "left_rail": [{"y": 3.5, "x": 0, "z": 1},
                                                        {"y": 3.5, "x": 10, "z": 1}]},
        None,
        {"right_rail": [P(0, 5), P(10, 5)], "left_rail": None},
        {"right_rail": [P(0, 7), P(10, 7), P(20, 7)],
         "left_rail": [{"y": 10, "x": 0, "z": 0}, None, {"y": 10, "x": 20, "z": 0}]},
    ]
    write_layer(bundle / "lane.parquet", {"id": [1, 2, 3, 4], "lane": lanes},
                {"id": pa.int64(), "lane": lane_type}, row_group_size=2, batches=2)

    text_list = pa.list_(pa.dictionary(pa.int32(), pa.string()))
    line_type = pa.struct([pa.field("colors", text_list),
                           pa.field("line_rail", pa.list_(point_type("x", "y", "z"))),
                           pa.field("styles", pa.large_list(pa.large_string()))])
    lines = [
        {"colors": ["YELLOW", "WHITE"], "line_rail": [{"x": 0, "y": 0, "z": 0},
                                                      {"x": 9, "y": 0, "z": 0}],
         "styles": ["DASHED_SOLID"]},
        {"colors": None, "line_rail": [{"x": 0, "y": 1, "z": 0}, {"x": 9, "y": 1, "z": 0}],
         "styles": ["SOLID"]},
        {"colors": [None, "WHITE"], "line_rail": [{"x": 0, "y": 2, "z": 0},
                                                  {"x": 9, "y": 2, "z": 0}],
         "styles": []},
        {"colors": ["WHITE"], "line_rail": [{"x": 0, "y": 3, "z": 0}], "styles": ["SOLID"]},
        {"colors": ["WHITE"], "line_rail": [{"x": 0, "y": 4, "z": 0}, None,
                                            {"x": 9, "y": 4, "z": 0}], "styles": None},
    ]
    colors = pa.array([row["colors"] for row in lines], pa.list_(pa.string())).cast(text_list)
    assert pa.types.is_dictionary(colors.type.value_type)
    line_column = pa.StructArray.from_arrays(
        [colors, pa.array([row["line_rail"] for row in lines], line_type.field(1).type),
         pa.array([row["styles"] for row in lines], line_type.field(2).type)],
        fields=list(line_type))
    write_layer(bundle / "lane_line.parquet", {"lane_line": line_column, "note": ["a"] * 5},
                {"lane_line": line_type, "note": pa.dictionary(pa.int8(), pa.string())},
                batches=3)

    boundary_type = pa.struct([pa.field("location", pa.list_(point_type("x", "y")))])
    write_layer(bundle / "road_boundary.parquet",
                {"road_boundary": [{"location": [P(0, -1), P(10, -1)]},
                                   {"location": [P(0, -2), {"x": None, "y": -2}]}]},
                {"road_boundary": boundary_type})
    return bundle


def test_a_bundle_pyarrow_wrote(written_bundle, tmp_path):
    svg = korvane.render_clipgt(written_bundle)
    root = check_clip_drawing(written_bundle, svg)
    assert svg_render.description(root).startswith("4 lane, 5 lane_line, 2 road_boundary \u00b7")
    classes = Counter(cls for _, cls, _ in svg_render.shapes(root))
    assert classes == {"kv-surface": 2, "kv-center": 2, "kv-boundary": 2,
                       "kv-mark kv-mark-yellow kv-broken": 1, "kv-mark kv-mark-other": 2,
                       "kv-mark kv-mark-white": 1}
    # Several batches, row groups and a dictionary column were read.
    assert pq.ParquetFile(written_bundle / "lane.parquet").metadata.num_row_groups == 2
    assert pa.types.is_dictionary(
        pq.read_table(written_bundle / "lane_line.parquet").schema.field("note").type)
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) >= 4


# ---- the Part's cases ------------------------------------------------------------------------

LANE = pa.struct([pa.field("left_rail", pa.list_(point_type("x", "y"))),
                  pa.field("right_rail", pa.list_(point_type("x", "y")))])
LOCATION_LIST = pa.struct([pa.field("location", pa.list_(point_type("x", "y")))])
LOCATION_POINT = pa.struct([pa.field("location", point_type("x", "y", "z"))])
CENTER = pa.struct([pa.field("center", point_type("x", "y", "z"))])


def only_calibration(d):
    write_layer(d / "clip.calibration_estimate.parquet",
                {"calibration_estimate": [{"rig_json": "{}"}]},
                {"calibration_estimate": pa.struct([pa.field("rig_json", pa.string())])})
    return NOTHING, []


def ring_of_nine(d):
    write_layer(d / "lane.parquet", {"lane": [{
        "left_rail": [P(i, 2) for i in range(5)], "right_rail": [P(i, 0) for i in range(4)]}]},
        {"lane": LANE})
    return "1 lane", [("polygon", "kv-surface", 9), ("polyline", "kv-center", 4)]


def broken_other_line(d):
    line_type = pa.struct([pa.field("line_rail", pa.list_(point_type("x", "y"))),
                           pa.field("colors", pa.list_(pa.string())),
                           pa.field("styles", pa.list_(pa.string()))])
    write_layer(d / "c.lane_line.parquet", {"lane_line": [{
        "line_rail": [P(0, 0), P(5, 0)], "colors": [], "styles": ["DASHED_SOLID", "SOLID"]}]},
        {"lane_line": line_type})
    return "1 lane_line", [("polyline", "kv-mark kv-mark-other kv-broken", 2)]


def ego(poses):
    def case(d):
        write_layer(d / "c.egomotion_estimate.parquet",
                    {"egomotion_estimate": [{"location": {"x": i, "y": 0, "z": 0}}
                                            for i in range(poses)]},
                    {"egomotion_estimate": LOCATION_POINT})
        return (NOTHING, []) if poses < 2 else ("2 ego poses", [("polyline", "kv-track", 2)])
    case.__name__ = f"ego_of_{poses}"
    return case


def null_sign_centre(d):
    write_layer(d / "c.traffic_sign.parquet",
                {"traffic_sign": [{"center": None}, {"center": {"x": 1, "y": 2, "z": 3}}, None]},
                {"traffic_sign": CENTER})
    return "3 traffic_sign", [("circle", "kv-traffic-sign", None)]


@pytest.mark.parametrize("case", [only_calibration, ring_of_nine, broken_other_line, ego(1),
                                  ego(2), null_sign_centre], ids=lambda case: case.__name__)
def test_drawn_cases(tmp_path, case):
    counts, shapes = case(tmp_path)
    svg = korvane.render_clipgt(tmp_path)
    root = check_clip_drawing(tmp_path, svg)
    assert svg_render.description(root) == f"{counts} \u00b7 {LANE_NOTE} \u00b7 {PLAN_VIEW}"
    drawn = svg_render.shapes(root)
    assert [(tag, cls) for tag, cls, _ in drawn] == [(tag, cls) for tag, cls, _ in shapes]
    for (tag, cls, count), (_, _, element) in zip(shapes, drawn):
        if count is not None:
            assert len(points(element)) == count, cls


# (layer, columns, types) of a layer the viewer refuses, and the text it refuses it with.
REFUSED = [
    ("crosswalk", {"crosswalk": [{"location": {"x": 0, "y": 0, "z": 0}}]},
     {"crosswalk": LOCATION_POINT}, SHAPE + "location is not a list"),
    ("wait_line", {"wait_line": [{"location": [1.0]}]},
     {"wait_line": pa.struct([pa.field("location", pa.list_(pa.float64()))])},
     SHAPE + "location is not a list of points"),
    ("lane", {"lanes": [{"left_rail": [], "right_rail": []}]}, {"lanes": LANE},
     SHAPE + "lane.parquet has no lane column"),
    ("lane", {"lane": ["a lane"]}, {"lane": pa.string()},
     SHAPE + "the lane column is not a column of structs"),
]


def test_refused_layers(tmp_path):
    for i, (layer, columns, types, message) in enumerate(REFUSED):
        directory = tmp_path / str(i)
        directory.mkdir()
        write_layer(directory / f"c.{layer}.parquet", columns, types)
        assert error_of(lambda: korvane.render_clipgt(directory)) == (RuntimeError, message, [])
    empty = tmp_path / "empty"
    empty.mkdir()
    assert error_of(lambda: korvane.render_clipgt(empty)) == (
        RuntimeError, f"a .parquet layer in {empty} is not there", [])


def pyarrow_text(data: bytes) -> str:
    """What pyarrow itself says when it opens and reads these bytes."""
    with pytest.raises(Exception) as raised:
        for _ in pq.ParquetFile(pa.BufferReader(data)).iter_batches():
            pass
    return str(raised.value)


def test_broken_files_fail_with_pyarrows_words(tmp_path, written_bundle):
    whole = (written_bundle / "road_boundary.parquet").read_bytes()
    footer = len(whole) - 8
    broken = {
        "random": bytes((i * 97 + 13) % 251 for i in range(4096)),
        "truncated": whole[:len(whole) // 2],
        "huge footer": whole[:footer] + (2**31 - 1).to_bytes(4, "little") + b"PAR1",
        "empty": b"",
    }
    for name, data in broken.items():
        directory = tmp_path / name
        directory.mkdir()
        (directory / "clip.road_boundary.parquet").write_bytes(data)
        kind, message, _ = error_of(lambda: korvane.render_clipgt(directory))
        assert kind is RuntimeError, name
        assert message == "the file could not be read: road_boundary: " + pyarrow_text(data), name


# ---- the function ----------------------------------------------------------------------------

def test_the_function(tmp_path, written_bundle):
    names = korvane._korvane.__all__
    assert names.index("render_sumo") + 1 == names.index("render_clipgt")
    assert names.index("render_clipgt") + 1 == names.index("render_gpudrive")
    assert str(inspect.signature(korvane.render_clipgt)) == "(directory)"
    assert korvane.render_clipgt.__doc__ == (
        "Draws the ClipGT clip in `directory` \u2014 the one `export_clipgt` wrote.")
    assert korvane.render_clipgt(directory=str(written_bundle)) == korvane.render_clipgt(
        written_bundle)
    for argument in (str(written_bundle).encode(), 3):
        kind, _, notes = error_of(lambda: korvane.render_clipgt(argument))
        assert kind is TypeError and notes == ["while processing 'directory'"]
    missing = tmp_path / "none"
    assert error_of(lambda: korvane.render_clipgt(missing)) == (
        RuntimeError, f"{missing}: No such file or directory (os error 2)", [])


def test_without_pyarrow(tmp_path, written_bundle):
    calibration = tmp_path / "calibration"
    calibration.mkdir()
    only_calibration(calibration)
    empty = tmp_path / "empty"
    empty.mkdir()
    script = f"""
import sys
sys.modules["pyarrow"] = None
import korvane
for directory in {[str(written_bundle), str(calibration), str(empty)]!r}:
    try:
        print(korvane.render_clipgt(directory)[:5])
    except Exception as error:
        print(type(error).__name__, error)
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=True)
    assert done.stdout.splitlines() == [
        "ImportError ClipGT clips are written and read through pyarrow, which is not installed: "
        "pip install 'korvane[parquet]'",
        "<svg ",
        f"RuntimeError a .parquet layer in {empty} is not there"]
