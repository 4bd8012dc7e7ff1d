"""The ClipGT methods: a clip read back with pyarrow (schemas, footer, compression, values),
its trace, the scenario made from the map, a file and the arguments, the error split, the
warnings, and the export without pyarrow."""

import hashlib
import json
import math
import os
import pathlib
import runpy
import subprocess
import sys

import pytest

import korvane
from error_capture import error_of
from korvane import Lane, Map

import pyarrow as pa
import pyarrow.parquet as pq

ROOT = pathlib.Path(__file__).resolve().parents[2]
NO_ROUTE_TAIL = (". ClipGT needs an egomotion track before a reader will accept the directory "
                 "as a clip")
CLIP_ID_TAIL = (" cannot be a clip id: a ClipGT clip names every one of its files "
                "{clip_id}.{layer}.parquet, so the id has to be a single path component with no "
                "separators and no dots")
TWO_CAMERAS = """\
sensors:
  - {name: front, position: [1.5, 0, 1.4], width: 1920, height: 1080, fov_degrees: 90}
  - name: camera:rear
    position: [-1, 0, 1.4]
    roll_pitch_yaw: [0, 0, 3.5]
    width: 640
    height: 480
    polynomial: [0, 500, -0.001]
    polynomial_type: pixeldistance_to_angle
"""
RIG = (
    '{"rig":{"sensors":[{"name":"camera:front","nominalSensor2Rig_FLU":{"roll-pitch-yaw":'
    '[0.0,0.0,0.0],"t":[1.5,0.0,1.4]},"properties":{"cx":"960","cy":"540","height":"1080",'
    '"linear-c":"1","linear-d":"0","linear-e":"0","polynomial":"0 1222.3099629457563 0 0 0 0",'
    '"polynomial-type":"angle-to-pixeldistance","width":"1920"},"protocol":"camera.virtual"},'
    '{"name":"camera:rear","nominalSensor2Rig_FLU":{"roll-pitch-yaw":[0.0,0.0,3.5],"t":'
    '[-1.0,0.0,1.4]},"properties":{"cx":"320","cy":"240","height":"480","linear-c":"1",'
    '"linear-d":"0","linear-e":"0","polynomial":"0 500 -0.001","polynomial-type":'
    '"pixeldistance-to-angle","width":"640"},"protocol":"camera.virtual"}]}}')


def field(name, type_):
    return pa.field(name, type_, nullable=False)


def group(name, *columns):
    return field(name, pa.struct([field(column, type_) for column, type_ in columns]))


POINT = pa.struct([field(axis, pa.float64()) for axis in "xyz"])
QUATERNION = pa.struct([field(axis, pa.float64()) for axis in "xyzw"])
POINTS = pa.list_(field("item", POINT))
TEXTS = pa.list_(field("item", pa.string()))
BOX = [("center", POINT), ("dimensions", POINT), ("orientation", QUATERNION)]
LAYERS = {
    "calibration_estimate": [group("calibration_estimate", ("rig_json", pa.string()))],
    "egomotion_estimate": [group("key", ("timestamp_micros", pa.int64())),
                           group("egomotion_estimate", ("location", POINT),
                                 ("orientation", QUATERNION))],
    "lane": [group("lane", ("left_rail", POINTS), ("right_rail", POINTS))],
    "lane_line": [group("lane_line", ("line_rail", POINTS), ("colors", TEXTS),
                        ("styles", TEXTS))],
    "road_boundary": [group("road_boundary", ("location", POINTS))],
    "crosswalk": [group("crosswalk", ("location", POINTS))],
    "wait_line": [group("wait_line", ("location", POINTS))],
    "traffic_light": [group("traffic_light", *BOX)],
    "traffic_sign": [group("traffic_sign", *BOX, ("category", pa.string()))],
    "intersection_area": [group("intersection_area", ("location", POINTS))],
}


def small_town():
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def one_road(name="demo"):
    m = Map(name)
    m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(0.0, 0.0, 0.0),
               end=(100.0, 0.0, 0.0), name="main")
    return m


def scenario_file(tmp_path, text, name="scenario.yaml"):
    path = tmp_path / name
    path.write_text(text, encoding="utf-8")
    return path


def every_field_required(type_, where):
    """No field at any depth is nullable, and list items are named "item"."""
    children = []
    if pa.types.is_struct(type_):
        children = [type_.field(i) for i in range(type_.num_fields)]
    elif pa.types.is_list(type_):
        assert type_.value_field.name == "item", where
        children = [type_.value_field]
    for child in children:
        assert not child.nullable, f"{where}.{child.name}"
        every_field_required(child.type, f"{where}.{child.name}")


def test_the_small_town_clip_reads_back(tmp_path):
    town = small_town()
    directory = tmp_path / "clips" / "town"
    scenario = scenario_file(tmp_path, TWO_CAMERAS)
    assert town.export_clipgt(directory, scenario) == "small_town"

    names = [f"small_town.{layer}.parquet" for layer in LAYERS]
    cameras = ["small_town.camera_front.json", "small_town.camera_rear.json"]
    assert sorted(p.name for p in directory.iterdir()) == sorted(
        names + cameras + ["small_town.clipgt.trace.json"])

    tables = {}
    for layer, fields in LAYERS.items():
        path = directory / f"small_town.{layer}.parquet"
        assert path.read_bytes()[:4] == b"PAR1" and path.read_bytes()[-4:] == b"PAR1"
        parquet = pq.ParquetFile(path)
        assert list(parquet.metadata.metadata) == [b"ARROW:schema"]
        # pyarrow names the root group "schema"; every column is required.
        text = str(parquet.schema)
        assert "required group field_id=-1 schema {" in text and "optional" not in text
        for row_group in range(parquet.metadata.num_row_groups):
            chunks = parquet.metadata.row_group(row_group)
            assert {chunks.column(c).compression for c in range(chunks.num_columns)} == {"SNAPPY"}
        table = pq.read_table(path)
        assert table.schema.equals(pa.schema(fields), check_metadata=True), layer
        for top in table.schema:
            assert not top.nullable
            every_field_required(top.type, top.name)
        tables[layer] = table

    rows = {layer: table.num_rows for layer, table in tables.items()}
    assert rows["calibration_estimate"] == 1
    # No signs in the town: an empty table with its whole schema, read back as above.
    assert rows["traffic_sign"] == 0 and rows["intersection_area"] == 1
    assert rows["crosswalk"] == rows["wait_line"] == rows["traffic_light"] == 4
    assert tables["calibration_estimate"].to_pylist() == [{"calibration_estimate": {"rig_json": RIG}}]

    # The default route starts on lane/west/0, 50 m long against x, at 10 m/s and 30 Hz.
    ego = tables["egomotion_estimate"].to_pylist()
    assert [row["key"]["timestamp_micros"] for row in ego[:4]] == [0, 33333, 66667, 100000]
    assert ego[0]["egomotion_estimate"] == {
        "location": {"x": -10.0, "y": 1.75, "z": 0.0},
        "orientation": {"x": 0.0, "y": 0.0, "z": 1.0, "w": 0.0}}
    frames = (directory / cameras[0]).read_bytes()
    assert frames == (directory / cameras[1]).read_bytes()
    assert json.loads(frames) == [{"timestamp": row["key"]["timestamp_micros"]} for row in ego]
    assert frames.startswith(b'[{"timestamp":0},{"timestamp":33333},{"timestamp":66667},')

    trace = json.loads((directory / "small_town.clipgt.trace.json").read_text(encoding="utf-8"))
    assert trace["format"] == "clipgt"
    assert trace["files"] == [
        {"path": name, "sha256": "sha256:" + hashlib.sha256((directory / name).read_bytes()).hexdigest()}
        for name in names]

    # The rails of the straight lane/west/1 have its centre line midway between them.
    [row] = [int(link["ref"].split(":")[1]) for link in trace["links"]
             if link["ir"] == "lane/west/1" and link["ref"].startswith("lane:")]
    lane = tables["lane"].to_pylist()[row]["lane"]
    centre = town.lane_centerline("lane/west/1")
    assert len(lane["left_rail"]) == len(lane["right_rail"]) >= 2
    start, end = centre[0], centre[-1]
    for left, right in zip(lane["left_rail"], lane["right_rail"]):
        middle = [(left[a] + right[a]) / 2 for a in "xyz"]
        along = (middle[0] - start[0]) / (end[0] - start[0])
        assert 0 <= along <= 1
        assert middle == pytest.approx([start[i] + along * (end[i] - start[i]) for i in range(3)],
                                       abs=1e-9)
    assert [(left["x"] + right["x"]) / 2 for left, right in
            [(lane["left_rail"][0], lane["right_rail"][0])]] == pytest.approx([start[0]])


def test_the_ego_rolls_with_the_road_at_its_own_station(tmp_path):
    # Banked linearly from 0 to 0.1 rad over 100 m; the route's lane lies in the second lane
    # section, which starts at 50 m, so the lane's own station is 50 m short of the road's.
    m = Map(name="banked")
    m.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0), name="main",
               superelevation=[(0.0, 0.0), (100.0, 0.1)], cross_sections=[(50.0, [Lane(3.5)])])
    m.export_clipgt(tmp_path, route=["main/1"], speed=10.0, trace=False)
    rows = pq.read_table(tmp_path / "banked.egomotion_estimate.parquet").to_pylist()
    assert len(rows) > 100
    for row in rows:
        pose = row["egomotion_estimate"]
        q = pose["orientation"]
        x, y, z, w = q["x"], q["y"], q["z"], q["w"]
        left_z = 2 * (y * z + w * x)  # the rotated left axis's height
        station = pose["location"]["x"]
        assert 50.0 - 1e-6 <= station <= 100.0 + 1e-6
        assert abs(math.asin(left_z)) == pytest.approx(0.001 * station, abs=2e-4), station


@pytest.mark.parametrize("rise", [1.0, 0.4, -0.4])
def test_a_step_in_height_where_two_roads_join_is_driven_facing_along_the_road(tmp_path, rise):
    """../shared/repro/conversions/height_step_link.xodr: road 2 starts `rise` m above where
    road 1 ends, straight on, the lanes linked. The clip is written, every layer reads back,
    every frame is finite, the frames on the step stand where the roads meet facing along them,
    and the warnings name the step and its size beforehand."""
    from test_read_opendrive_corpus import REPRO
    original = REPRO / "conversions" / "height_step_link.xodr" if REPRO else None
    if original is None or not original.is_file():
        pytest.skip("no ../shared/repro/conversions beside the checkout and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    text = original.read_text(encoding="utf-8")
    assert text.count('a="1.0"') == 1
    path = tmp_path / "step.xodr"
    path.write_text(text.replace('a="1.0"', f'a="{rise}"'), encoding="utf-8")
    m = korvane.read_opendrive(path)
    up = rise > 0
    assert m.clipgt_warnings()[-1] == (
        f"the ego route steps {'up' if up else 'down'} by {abs(rise):.3f} m where lane/1/0 on "
        "road/1 at station 50 meets lane/2/0 on road/2 at station 0: the egomotion track "
        f"{'climbs' if up else 'descends'} it straight, its frames facing along the road")

    clip = m.export_clipgt(tmp_path / "clip")
    for layer in LAYERS:
        pq.read_table(tmp_path / "clip" / f"{clip}.{layer}.parquet")
    poses = [row["egomotion_estimate"] for row in
             pq.read_table(tmp_path / "clip" / f"{clip}.egomotion_estimate.parquet").to_pylist()]
    assert len(poses) == math.floor((100 + abs(rise)) / (10 / 30)) + 1
    for pose in poses:
        assert all(math.isfinite(v) for group in pose.values() for v in group.values())
        assert pose["orientation"] == pytest.approx({"x": 0, "y": 0, "z": 0, "w": 1}, abs=1e-12)
    on_step = [p["location"]["z"] for p in poses if abs(p["location"]["x"] - 50) < 1e-9]
    assert any(0 < z / rise < 1 for z in on_step), on_step


def test_a_second_export_replaces_every_file(tmp_path):
    m = one_road()
    scenario = scenario_file(tmp_path, TWO_CAMERAS)
    m.export_clipgt(tmp_path / "clip", scenario)
    before = {p.name: p.read_bytes() for p in (tmp_path / "clip").iterdir()}
    m.export_clipgt(tmp_path / "clip", scenario, frame_rate=10.0)
    after = {p.name: p.read_bytes() for p in (tmp_path / "clip").iterdir()}
    assert sorted(after) == sorted(before)
    changed = {name for name in after if after[name] != before[name]}
    assert changed == {"demo.egomotion_estimate.parquet", "demo.camera_front.json",
                       "demo.camera_rear.json", "demo.clipgt.trace.json"}
    # 100 m at a metre a frame.
    assert pq.read_table(tmp_path / "clip" / "demo.egomotion_estimate.parquet").num_rows == 101


def clip_id_from_the_name(tmp_path):
    m = one_road("Town 01/\u00e9")
    assert m.export_clipgt(tmp_path, trace=False) == "Town_01__"
    assert (tmp_path / "Town_01__.lane.parquet").exists()
    assert one_road(None).export_clipgt(tmp_path / "none", trace=False) == "clip"


def refused_clip_ids(tmp_path):
    for clip_id, shown in [("run.01", '"run.01"'), ("", '""')]:
        directory = tmp_path / "never"
        assert error_of(lambda: one_road().export_clipgt(directory, clip_id=clip_id)) == (
            ValueError, shown + CLIP_ID_TAIL, ["while processing 'clip_id'"])
        assert not directory.exists()
    # A file's clip id is refused as the file's key, unless `clip_id` replaces it.
    path = scenario_file(tmp_path, "clip_id: my.clip\n")
    assert error_of(lambda: one_road().export_clipgt(tmp_path / "never", path)) == (
        ValueError, f'the scenario is unusable: {path}: clip_id: "my.clip"' + CLIP_ID_TAIL, [])
    assert one_road().export_clipgt(tmp_path / "ok", path, clip_id="run-7_b") == "run-7_b"
    assert (tmp_path / "ok" / "run-7_b.egomotion_estimate.parquet").exists()


def arguments_over_the_file(tmp_path):
    path = scenario_file(tmp_path, "clip_id: from-file\nspeed: 20\nframe_rate: 2\n")
    m = one_road()
    assert m.export_clipgt(tmp_path / "a", path) == "from-file"
    # 100 m at 20 m/s and 2 Hz: 11 frames; at 5 m/s, 41, the file's frame rate kept.
    ego = tmp_path / "a" / "from-file.egomotion_estimate.parquet"
    assert pq.read_table(ego).num_rows == 11
    assert m.export_clipgt(tmp_path / "b", path, speed=5.0, frame_rate=None) == "from-file"
    assert pq.read_table(tmp_path / "b" / "from-file.egomotion_estimate.parquet").num_rows == 41
    # A file's clip id too long for its camera's frame list is the argument's to replace.
    long_id = scenario_file(tmp_path, f"clip_id: {'c' * 226}\nsensors:\n"
                            "  - {name: front_left_wide_angle, position: [0, 0, 1], width: 8, "
                            "height: 8, fov_degrees: 90}\n", "long.yaml")
    assert m.export_clipgt(tmp_path / "c", long_id, clip_id="run") == "run"
    assert (tmp_path / "c" / "run.camera_front_left_wide_angle.json").exists()


def routes(tmp_path):
    m = one_road()
    for route in (["main/1"], ["lane/main/1"]):
        m.export_clipgt(tmp_path / "r", route=route, speed=50.0, trace=False)
        first = pq.read_table(tmp_path / "r" / "demo.egomotion_estimate.parquet").to_pylist()[0]
        assert first["egomotion_estimate"]["location"] == {"x": 0.0, "y": -1.75, "z": 0.0}
    kind, message, notes = error_of(lambda: m.export_clipgt(tmp_path / "s", route="main/1"))
    assert kind is TypeError and "route" in message + "".join(notes)
    # A bad route is a bad argument: refused before anything is made.
    assert error_of(lambda: m.export_clipgt(tmp_path / "e", route=[])) == (
        ValueError, "the route is empty", ["while processing 'route'"])
    assert not (tmp_path / "e").exists()
    assert error_of(lambda: m.export_clipgt(tmp_path / "x", route=["a"])) == (
        ValueError, "route: lane/a is not a lane of this map", ["while processing 'route'"])


def missing_scenario(tmp_path):
    path = tmp_path / "none.yaml"
    assert error_of(lambda: one_road().export_clipgt(tmp_path / "c", path)) == (
        ValueError, f"{path}: No such file or directory (os error 2)", [])
    assert not (tmp_path / "c").exists()


def unusable_scenario(tmp_path):
    path = scenario_file(tmp_path, "sensors:\n  - {name: f, position: [0, 0, 0], width: wide, "
                                   "height: 1, fov_degrees: 90}\n")
    assert error_of(lambda: one_road().export_clipgt(tmp_path / "c", path)) == (
        ValueError, f"the scenario is unusable: {path}: sensors[0].width: invalid type: string "
        "\"wide\", expected u32 at line 2 column 43", [])
    assert error_of(lambda: one_road().clipgt_warnings(path))[0] is ValueError


def pipe_scenario(tmp_path):
    path = tmp_path / "pipe"
    os.mkfifo(path)
    assert error_of(lambda: one_road().export_clipgt(tmp_path / "c", path)) == (
        ValueError, f"{path}: not a regular file", [])


def validation_first(tmp_path):
    m = Map()
    m.add_road([Lane(3.5)], start=(-50, 0, 0), end=(50, 0, 0), form="motorway")
    m.add_road([Lane(3.5)], start=(0, -50, 0), end=(0, 50, 0))
    kind, message, _ = error_of(lambda: m.export_clipgt(tmp_path, tmp_path / "none.yaml"))
    assert kind is ValueError and message.startswith("the map failed validation")


def directory_not_made(tmp_path):
    (tmp_path / "file").write_text("")
    target = tmp_path / "file" / "clip"
    assert error_of(lambda: one_road().export_clipgt(target)) == (
        RuntimeError, f"{target}: Not a directory (os error 20)", [])


def directory_not_utf8(tmp_path):
    # A folder whose name is not UTF-8 is written to like any other; an error in it names it
    # with the surrogate escape the file system's decoding gives.
    folder = tmp_path / os.fsdecode(b"clip\xff")
    assert one_road().export_clipgt(folder) == "demo"
    with open(folder / "demo.lane.parquet", "rb") as layer:
        assert pq.read_table(layer).num_rows > 0
    (folder / "demo.road_boundary.parquet").unlink()
    (folder / "demo.road_boundary.parquet").mkdir()
    assert error_of(lambda: one_road().export_clipgt(folder)) == (
        RuntimeError, f"{folder / 'demo.road_boundary.parquet'}: Is a directory (os error 21)", [])


def layer_file_taken(tmp_path):
    # Every file is written under a temporary name and the clip renamed into place once whole:
    # when a file's place is taken, the export fails there and leaves no file of the clip, no
    # partial and no temporary file behind.
    (tmp_path / "demo.lane.parquet").mkdir()
    path = tmp_path / "demo.lane.parquet"
    assert error_of(lambda: one_road().export_clipgt(tmp_path)) == (
        RuntimeError, f"{path}: Is a directory (os error 21)", [])
    assert sorted(p.name for p in tmp_path.iterdir()) == ["demo.lane.parquet"]


def folders_made_taken_away(tmp_path):
    # A clip refused after its folder was made (a map with no lane for the ego to drive) leaves
    # no folder it made, however deep; a folder that was there stays.
    for target in (tmp_path / "a" / "b" / "clip", tmp_path / "kept"):
        assert error_of(lambda: Map("empty").export_clipgt(target)) == (
            RuntimeError, "no ego route could be found: the map has no drivable lane outside a "
            "junction" + NO_ROUTE_TAIL, [])
        (tmp_path / "kept").mkdir(exist_ok=True)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["kept"]
    assert list((tmp_path / "kept").iterdir()) == []


def no_trace(tmp_path):
    assert one_road().export_clipgt(str(tmp_path), trace=False) == "demo"
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(
        f"demo.{layer}.parquet" for layer in LAYERS)


@pytest.mark.parametrize("case", [
    clip_id_from_the_name, refused_clip_ids, arguments_over_the_file, routes, missing_scenario,
    unusable_scenario, pipe_scenario, validation_first, directory_not_made, directory_not_utf8,
    layer_file_taken, folders_made_taken_away,
    no_trace,
], ids=lambda case: case.__name__)
def test_the_export(tmp_path, case):
    case(tmp_path)


def sensor(name="front", **values):
    """One line of a scenario's sensor list: a 1920 x 1080 camera with a 90° lens, `values`
    replacing or adding keys (None leaving one out)."""
    keys = {"name": name, "position": "[1.5, 0, 1.4]", "width": 1920, "height": 1080,
            "fov_degrees": 90}
    keys.update(values)
    return "  - {" + ", ".join(f"{k}: {v}" for k, v in keys.items() if v is not None) + "}\n"


NAMES_TAIL = (": a clip holds a frame list for each camera, named after it with every \":\" "
              "written \"_\", so no two cameras' names may be the same once it is")
NARROW = ("\u00b0, too narrow for an image 1920 pixels across: its lens would map a radian to "
          "more than 1000000000 pixels (at least 0.00011000789666511807\u00b0)")
LONG = "n" * 300


@pytest.mark.parametrize("text, clip_id, refusal", [
    ("sensors:\n" + sensor("a") + sensor("a"), None,
     'sensors[1].name is "camera:a", whose frames would go to the file of sensors[0]\'s '
     '"camera:a", {clip_id}.camera_a.json' + NAMES_TAIL),
    ("sensors:\n" + sensor("a") + sensor("camera:a"), None,
     'sensors[1].name is "camera:a", whose frames would go to the file of sensors[0]\'s '
     '"camera:a", {clip_id}.camera_a.json' + NAMES_TAIL),
    ("sensors:\n" + sensor("x") + sensor("camera:a:b", position="[0, 1, 2]")
     + sensor("camera:a_b", fov_degrees=None, polynomial="[0, 400]"), None,
     'sensors[2].name is "camera:a_b", whose frames would go to the file of sensors[1]\'s '
     '"camera:a:b", {clip_id}.camera_a_b.json' + NAMES_TAIL),
    ("sensors:\n" + sensor(position="[.nan, 0, 1.4]"), None,
     "sensors[0].position[0] is NaN, which is not a finite number"),
    ("sensors:\n" + sensor(position="[.nan, 0, .inf]"), None,
     "sensors[0].position[0] is NaN, which is not a finite number"),
    ("sensors:\n" + sensor(width=0), None,
     'sensors[0].width: sensor "camera:front" has a 0 \u00d7 1080 frame'),
    ("sensors:\n" + sensor("a") + sensor("b", height=0), None,
     'sensors[1].height: sensor "camera:b" has a 1920 \u00d7 0 frame'),
    ("sensors:\n" + sensor(height=3000000000), None,
     "sensors[0].height is 3000000000, beyond what a map holds: its numbers are within "
     "±1000000000"),
    ("sensors:\n" + sensor(fov_degrees=0), None,
     'sensors[0].fov_degrees: sensor "camera:front": a field of view of 0\u00b0 is not a lens'),
    ("sensors:\n" + sensor("a") + sensor("b", fov_degrees=360), None,
     'sensors[1].fov_degrees: sensor "camera:b": a field of view of 360\u00b0 is not a lens'),
    ("sensors:\n" + sensor(roll_pitch_yaw="[0, 0, .inf]"), None,
     "sensors[0].roll_pitch_yaw[2] is inf, which is not a finite number"),
    ("sensors:\n" + sensor(cx=".nan"), None, "sensors[0].cx is NaN, which is not a finite number"),
    ("sensors:\n" + sensor(cy="-.inf"), None,
     "sensors[0].cy is -inf, which is not a finite number"),
    ("sensors:\n" + sensor(linear="[1, 0, .nan]"), None,
     "sensors[0].linear[2] is NaN, which is not a finite number"),
    ("sensors:\n" + sensor(fov_degrees=None, polynomial="[0, 500, .inf]"), None,
     "sensors[0].polynomial[2] is inf, which is not a finite number"),
    ("sensors:\n" + sensor(cx="2e9"), None,
     "sensors[0].cx is 2000000000, beyond what a map holds: its numbers are within ±1000000000"),
    ("sensors:\n" + sensor(fov_degrees="1e-320"), None,
     "sensors[0].fov_degrees is 1e-320" + NARROW),
    ("sensors:\n" + sensor(fov_degrees="5e-324"), None,
     "sensors[0].fov_degrees is 5e-324" + NARROW),
    ("sensors:\n" + sensor(fov_degrees="1e-320", polynomial_type="pixeldistance-to-angle"), None,
     "sensors[0].fov_degrees is 1e-320" + NARROW),
    ("sensors:\n" + sensor(fov_degrees="5e-324", polynomial_type="pixeldistance-to-angle"), None,
     "sensors[0].fov_degrees is 5e-324" + NARROW),
    ("sensors:\n" + sensor(LONG), None,
     f'sensors[0].name is "camera:{LONG}": its frame list {{clip_id}}.camera_{LONG}.json would '
     "have a name of 317 bytes with the clip id of 4, and a file's name holds at most 255"),
    ("sensors:\n" + sensor("front_left_wide_angle"), "c" * 226,
     'sensors[0].name is "camera:front_left_wide_angle": its frame list '
     "{clip_id}.camera_front_left_wide_angle.json would have a name of 260 bytes with the clip "
     "id of 226, and a file's name holds at most 255"),
    (f"clip_id: {'c' * 226}\nsensors:\n" + sensor("front_left_wide_angle"), None,
     'sensors[0].name is "camera:front_left_wide_angle": its frame list '
     "{clip_id}.camera_front_left_wide_angle.json would have a name of 260 bytes with the clip "
     "id of 226, and a file's name holds at most 255"),
], ids=["one name twice", "a and camera:a", "a:b and a_b", "position", "position twice",
        "width 0", "height 0", "height far", "fov 0", "fov 360", "roll_pitch_yaw", "cx",
        "cy", "linear", "polynomial", "cx far", "fov 1e-320", "fov 5e-324", "fov 1e-320 inverse",
        "fov 5e-324 inverse", "name of 300 bytes", "clip_id argument of 226 bytes",
        "clip_id of 226 bytes in the file"])
def test_a_camera_the_clip_cannot_write_is_refused_by_its_key(tmp_path, text, clip_id, refusal):
    """Refused at the call, naming the file and the key, before anything is written; the
    warnings, asked beforehand, refuse the file alike."""
    path = scenario_file(tmp_path, text)
    expected = (ValueError, f"the scenario is unusable: {path}: {refusal}", [])
    assert error_of(lambda: one_road().export_clipgt(tmp_path / "clip", path,
                                                     clip_id=clip_id)) == expected
    assert list(tmp_path.iterdir()) == [path]
    if clip_id is None:
        assert error_of(lambda: one_road().clipgt_warnings(path)) == expected


@pytest.mark.parametrize("name, clip_id", [("demo", "c" * 240), ("c" * 240, None)],
                         ids=["clip_id", "map's name"])
def test_a_clip_id_too_long_is_refused_as_one_before_its_cameras_frame_lists(tmp_path, name,
                                                                           clip_id):
    """An id the clip cannot take is refused as itself, not for the frame list of a camera
    named with it."""
    path = scenario_file(tmp_path, "sensors:\n" + sensor("front_left_wide_angle"))
    kind, message, _ = error_of(lambda: one_road(name).export_clipgt(tmp_path / "clip", path,
                                                                     clip_id=clip_id))
    assert kind is ValueError
    assert message.startswith("a clip id of 240 bytes is too long: "), message
    assert list(tmp_path.iterdir()) == [path]


def test_cameras_of_names_alike_each_write_their_own_frames(tmp_path):
    """Names that differ only where ":" becomes "_", or in "-", give a frame list each."""
    path = scenario_file(tmp_path, "sensors:\n" + sensor("camera:a:b") + sensor("a-b")
                         + sensor("camera:a_c", width=640, height=480))
    assert one_road().export_clipgt(tmp_path / "clip", path, speed=25.0) == "demo"
    ego = pq.read_table(tmp_path / "clip" / "demo.egomotion_estimate.parquet").to_pylist()
    timestamps = [{"timestamp": row["key"]["timestamp_micros"]} for row in ego]
    assert len(timestamps) == 121  # 100 m at 25 m/s and 30 Hz
    rig = json.loads(pq.read_table(tmp_path / "clip" / "demo.calibration_estimate.parquet")
                     .to_pylist()[0]["calibration_estimate"]["rig_json"])
    names = [camera["name"] for camera in rig["rig"]["sensors"]]
    assert names == ["camera:a:b", "camera:a-b", "camera:a_c"]
    files = sorted(p.name for p in (tmp_path / "clip").glob("*.json") if "trace" not in p.name)
    assert files == ["demo.camera_a-b.json", "demo.camera_a_b.json", "demo.camera_a_c.json"]
    for name in files:
        assert json.loads((tmp_path / "clip" / name).read_bytes()) == timestamps


def lens_scenario(properties, pose):
    """A camera given as a rig writes it, every value read from the rig's own texts."""
    return ("sensors:\n  - name: camera:again\n"
            f"    position: {json.dumps(pose['t'])}\n"
            f"    roll_pitch_yaw: {json.dumps(pose['roll-pitch-yaw'])}\n"
            f"    width: {properties['width']}\n    height: {properties['height']}\n"
            f"    cx: {properties['cx']}\n    cy: {properties['cy']}\n"
            f"    polynomial: [{', '.join(properties['polynomial'].split())}]\n"
            f"    polynomial_type: {properties['polynomial-type']}\n"
            f"    linear: [{properties['linear-c']}, {properties['linear-d']}, "
            f"{properties['linear-e']}]\n")


def rig_of(directory):
    table = pq.read_table(directory / "demo.calibration_estimate.parquet")
    return json.loads(table.to_pylist()[0]["calibration_estimate"]["rig_json"])["rig"]["sensors"]


@pytest.mark.parametrize("width, fov, taken", [
    (1920, 90, True), (1920, 359.999, True), (1920, "0.00011000789666511807", True),
    (1920, "0.00011000789666511806", False), (1920, "1e-320", False), (1920, "5e-324", False),
    (1, "5.7295779513082324e-08", True), (1000000000, 180, True), (7, 1e-3, True),
])
@pytest.mark.parametrize("kind", ["angle-to-pixeldistance", "pixeldistance-to-angle"])
def test_every_lens_written_reads_back(tmp_path, width, fov, taken, kind):
    """A field of view makes a lens of finite coefficients not all zero, which, given back as
    the camera's polynomial, is taken and writes the same rig; one narrower than its width
    takes is refused and nothing is written."""
    first = scenario_file(tmp_path, "sensors:\n" + sensor(
        width=width, height=3, fov_degrees=fov, polynomial_type=kind), "first.yaml")
    if not taken:
        assert error_of(lambda: one_road().export_clipgt(tmp_path / "first", first))[0] is ValueError
        assert not (tmp_path / "first").exists()
        return
    one_road().export_clipgt(tmp_path / "first", first, trace=False)
    [camera] = rig_of(tmp_path / "first")
    coefficients = [float(c) for c in camera["properties"]["polynomial"].split()]
    assert all(math.isfinite(c) for c in coefficients) and any(coefficients), coefficients
    # The ideal equidistant lens: pixels per radian across half the width, or its inverse.
    focal = (width / 2) / (math.radians(float(fov)) / 2)
    k = focal if kind == "angle-to-pixeldistance" else 1 / focal
    assert coefficients == pytest.approx([0, k, 0, 0, 0, 0], rel=1e-12)
    again = scenario_file(tmp_path, lens_scenario(camera["properties"],
                                                  camera["nominalSensor2Rig_FLU"]), "again.yaml")
    one_road().export_clipgt(tmp_path / "again", again, trace=False)
    [read_back] = rig_of(tmp_path / "again")
    assert read_back == dict(camera, name="camera:again")


def sentence_numbers(warnings):
    openings = {
        1: "ClipGT's layers have no terrain", 2: "ClipGT's layers describe the road surface",
        3: "ClipGT's layers have no bridges", 4: "ClipGT holds no lane topology",
        5: "the ", 6: "ClipGT recognises only", 7: "every road is a junction connector",
        8: "the scenario configures no sensors", 9: "the scenario's route names",
    }
    # The longest opening that fits: "the " of 5 also begins 8 and 9.
    return [max(((opening, n) for n, opening in openings.items() if w.startswith(opening)),
                key=lambda found: len(found[0]))[1] for w in warnings]


def signs():
    m = Map("signs")
    road = m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(0.0, 0.0, 0.0),
                      end=(100.0, 0.0, 0.0), name="main")
    m.add_traffic_sign(road.lane(1), "STOP")
    m.add_traffic_sign(road.lane(0), "274-50", "start")
    return m


@pytest.mark.parametrize("make, scenario, numbers, exact", [
    (Map, None, [], {}),
    (one_road, None, [], {}),
    (one_road, TWO_CAMERAS, [], {}),
    (one_road, "route: {start: nowhere}\n", [8, 9], {
        1: "the scenario's route names lane/nowhere, which is not a lane of this map"}),
    (one_road, "route: {lanes: [x, main/1, x]}\n", [8, 9, 9], {
        2: "the scenario's route names lane/x, which is not a lane of this map"}),
    (signs, None, [6], {
        0: "ClipGT recognises only STOP, YIELD and SPEED_LIMIT sign categories; the 2 signs' own "
           "catalogue codes go through verbatim and anything else reads back as UNKNOWN"}),
    (small_town, None, [3, 4, 5], {
        1: "ClipGT holds no lane topology, so the map's 32 lane connections are not written; "
           "only the rails are",
        2: "the 1 junction becomes an intersection area \u2014 an outline, with no movements "
           "through it"}),
], ids=["empty map", "one road", "cameras", "start nowhere", "lanes twice", "signs", "town"])
def test_the_warnings(tmp_path, make, scenario, numbers, exact):
    m = make()
    path = None if scenario is None else scenario_file(tmp_path, scenario)
    warnings = m.clipgt_warnings(path)
    assert sentence_numbers(warnings) == numbers
    for index, sentence in exact.items():
        assert warnings[index] == sentence


def test_without_pyarrow(tmp_path):
    script = f"""
import sys
sys.modules["pyarrow"] = None
from korvane import Lane, Map
m = Map("demo")
m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(0.0, 0.0, 0.0), end=(100.0, 0.0, 0.0))
assert m.clipgt_warnings() == []
for kwargs in ({{"clip_id": "a.b"}}, {{}}):
    try:
        m.export_clipgt({str(tmp_path / "clip")!r}, **kwargs)
    except Exception as error:
        print(type(error).__name__, error)
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          check=True)
    assert done.stdout.splitlines() == [
        'ValueError "a.b"' + CLIP_ID_TAIL,
        "ImportError ClipGT clips are written and read through pyarrow, which is not installed: "
        "pip install 'korvane[parquet]'"]
    assert not (tmp_path / "clip").exists()


def test_docstrings_and_signatures():
    assert Map.export_clipgt.__text_signature__ == (
        "($self, directory, scenario=None, clip_id=None, frame_rate=None, speed=None, "
        "route=None, trace=True)")
    assert Map.export_clipgt.__doc__.splitlines()[0] == (
        "Writes the map as a ClipGT clip: a directory of per-layer parquet files.")
    assert Map.clipgt_warnings.__text_signature__ == "($self, scenario=None)"
    assert Map.clipgt_warnings.__doc__.splitlines()[0] == (
        "What a ClipGT export loses, and what its scenario leaves out.")
