"""The JSON files of the CARLA package as written by tests/native/carla/package_json_test.cpp
into tests/data/carla/, read back by json.loads with their keys in the order written, and the
library addresses they share with korvane.textures."""

import json
import pathlib

import pytest

from korvane import textures

DATA = pathlib.Path(__file__).resolve().parents[1] / "data" / "carla"

ENTRY_KEYS = ["name", "asset", "lamps_asset", "object", "signal", "position", "heading",
              "carla_state", "arm_length"]
FILE_KEYS = ["path", "slug", "map", "resolution", "format", "material"]


def load_ordered(name):
    """The document with every object as a list of (key, value) pairs."""
    return json.loads((DATA / name).read_text(encoding="utf-8"), object_pairs_hook=list)


def keys(pairs):
    return [key for key, _ in pairs]


def value(pairs, key):
    return dict(pairs)[key]


def in_order(present, order):
    return present == [key for key in order if key in present]


@pytest.mark.parametrize("name", ["manifest_empty.json", "manifest_full.json"])
def test_furniture_manifests(name):
    doc = load_ordered(name)
    assert keys(doc) == ["package", "map", "lamps", "lights", "signs", "buildings"]
    assert value(doc, "lamps") == [("red", "M_Lamp_Red"), ("amber", "M_Lamp_Amber"),
                                   ("green", "M_Lamp_Green")]
    for entry in value(doc, "lights") + value(doc, "signs"):
        assert in_order(keys(entry), ENTRY_KEYS)
        assert {"name", "asset", "object", "signal", "position", "heading",
                "arm_length"} <= set(keys(entry))
    for entry in value(doc, "lights"):
        assert "carla_state" not in keys(entry)
    for entry in value(doc, "buildings"):
        assert keys(entry) == ["name", "asset"]
    if name == "manifest_empty.json":
        assert [value(doc, k) for k in ("lights", "signs", "buildings")] == [[], [], []]
    else:
        light, sign = value(doc, "lights")[0], value(doc, "signs")[0]
        assert value(light, "object") == 'light "north"\x01'
        assert value(light, "position") == [10.0, -3.25, None]
        assert value(sign, "position") == [1e-6, 1.5e16, 0.0]
        assert value(sign, "heading") is None
        assert value(sign, "carla_state") == "STOP_SIGN"


@pytest.mark.parametrize("name, own, props", [
    ("descriptor_no_props.json", True, []),
    ("descriptor_own_materials.json", False, []),
    ("descriptor_props.json", True, ["Building", "TrafficLight", "TrafficSign"]),
])
def test_descriptors(name, own, props):
    doc = load_ordered(name)
    assert keys(doc) == ["maps", "props"]
    (town,) = value(doc, "maps")
    assert keys(town) == ["name", "source", "use_carla_materials", "xodr", "water"]
    assert value(town, "use_carla_materials") is own
    water = value(town, "water")
    assert keys(water) == ["flowing", "still"]
    assert [keys(slot) for _, slot in water] == [["slot", "material"]] * 2
    assert [value(prop, "tag") for prop in value(doc, "props")] == props
    for prop in value(doc, "props"):
        assert keys(prop) == ["name", "source", "size", "tag"]


@pytest.mark.parametrize("name, count", [
    ("textures_asphalt.manifest", 3), ("textures_three_rows.manifest", 9),
    ("textures_none.manifest", 0)])
def test_texture_manifests(name, count):
    doc = load_ordered(name)
    assert keys(doc) == ["api", "license", "files"]
    assert value(doc, "api") == textures.POLYHAVEN_API
    assert value(doc, "license") == "CC0-1.0"
    files = value(doc, "files")
    assert len(files) == count
    for entry in files:
        assert keys(entry) == FILE_KEYS
        textures._check_entry_path(0, value(entry, "path"))  # what the fetcher accepts


def test_credits_name_the_fetchers_addresses():
    text = (DATA / "credits_asphalt.md").read_text(encoding="utf-8")
    assert f"[Poly Haven]({textures.POLYHAVEN_HOME})" in text
    assert f"[CC0]({textures.CC0_ADDRESS})" in text
    assert text.endswith(f"- `asphalt_02` \u2014 <{textures.POLYHAVEN_ASSET_PAGE}asphalt_02>\n")
    none = (DATA / "credits_none.md").read_text(encoding="utf-8")
    assert text.startswith(none) and none.endswith("FBX.\n\n")


def test_map_logic():
    doc = load_ordered("map_logic.carla")
    assert keys(doc) == ["TrafficLights"]
    lights = value(doc, "TrafficLights")
    assert len(lights) == 2
    for light in lights:
        assert keys(light) == ["ActorName", "SignalID", "JunctionID", "TrafficLightGroupID",
                               "Timing", "Modules"]
        assert value(light, "Timing") == [("RedDuration", 2.0), ("GreenDuration", 10.0),
                                          ("AmberDuration", 3.0), ("AmberBlinkInterval", 0.25)]
        assert [keys(module) for module in value(light, "Modules")] == [["LaneIds"]]
    assert [value(light, "JunctionID") for light in lights] == [7, -1]
    assert value(value(lights[0], "Modules")[0], "LaneIds") == [-1, -2, 1]
