import json
import pathlib
import runpy
import subprocess
import sys

import pytest

import korvane
from error_capture import error_of
from trace_files import dump_of, one_road_map


def test_a_metadata_only_dump_is_the_readable_json_of_its_object(tmp_path):
    path = tmp_path / "map.ir.json"
    korvane.Map("demo").export_ir(path)
    text = path.read_text()
    document = json.loads(text)
    assert text == json.dumps(document, indent=2) + "\n"
    assert list(document)[:3] == ["schema", "generator", "fingerprint"]
    assert document["fingerprint"] == (
        "sha256:094808ade7b1ee322ae29bd3f117f62ef0d57562aa66f299a30f607bf2d2eb94")


def dumped(m, path):
    m.export_ir(path)
    return json.loads(path.read_text())


def test_a_lane_width_changes_only_the_geometry_and_the_fingerprint(tmp_path):
    narrow = dumped(one_road_map(3.0), tmp_path / "a.json")
    wide = dumped(one_road_map(3.5), tmp_path / "b.json")
    assert narrow["geometry"] != wide["geometry"]
    assert narrow["fingerprint"] != wide["fingerprint"]
    assert len(narrow["fingerprint"]) == len(wide["fingerprint"]) == 71
    for key in ("fingerprint", "geometry"):
        del narrow[key], wide[key]
    assert narrow == wide
    assert [road["id"] for road in wide["roads"]] == ["road/main"]


def test_the_small_town_of_the_readme(tmp_path, capsys):
    example = pathlib.Path(__file__).parents[2] / "examples" / "small_town.py"
    town = runpy.run_path(str(example))["m"]
    town.export_ir(str(tmp_path / "town.ir.json"))
    with open(tmp_path / "town.ir.json") as dump:
        document = json.load(dump)
    assert document["structures"] and document["grade_separations"]
    assert "sites" not in document


def test_write_failures_name_the_path_as_given(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    assert error_of(lambda: korvane.Map().export_ir("missing/map.ir.json")) == (
        RuntimeError, "missing/map.ir.json: No such file or directory (os error 2)", [])
    assert error_of(lambda: korvane.Map().export_ir(b"map.ir.json"))[0] is TypeError


def test_a_map_that_fails_validation_writes_nothing(tmp_path):
    # A motorway crossing a road on the level.
    m = korvane.Map()
    m.add_road([korvane.Lane(3.5)], start=(0.0, 0.0, 0.0), end=(100.0, 0.0, 0.0), name="a",
               form="motorway")
    m.add_road([korvane.Lane(3.5)], start=(50.0, -50.0, 0.0), end=(50.0, 50.0, 0.0), name="b")
    kind, message, _ = error_of(lambda: m.export_ir(tmp_path / "map.ir.json"))
    assert kind is ValueError and message.startswith("the map failed validation")
    assert not (tmp_path / "map.ir.json").exists()


def test_a_dump_in_another_layout_still_verifies(tmp_path):
    path = tmp_path / "map.ir.json"
    fingerprint = dump_of(one_road_map(), path)
    reindented = tmp_path / "reindented.json"
    reindented.write_bytes(subprocess.run([sys.executable, "-m", "json.tool", str(path)],
                                          check=True, capture_output=True).stdout)
    document = json.loads(path.read_text())
    shuffled = tmp_path / "shuffled.json"
    shuffled.write_text(json.dumps(dict(reversed(list(document.items()))), separators=(",", ":")))
    for other in (reindented, shuffled):
        trace = korvane.Trace.load(path, other)
        assert trace.formats() == []
    assert json.loads(shuffled.read_text())["fingerprint"] == fingerprint
