"""korvane.carla_sky, carla_furniture and carla_water, and the whole placement script, without
Unreal: a fake CARLA checkout whose engine holds a stand-in `UnrealEditor`
(tests/python/unreal_standin/editor.py), which runs korvane's editor script under a stand-in
`unreal` module that records every call on a level made from the imported package's FBX files.
The recorded placements are checked against the package's own manifests."""

import importlib.util
import json
import math
import os
import pathlib
import runpy
import shutil
import subprocess
import sys

import pytest

import korvane
from korvane import Map

ROOT = pathlib.Path(__file__).resolve().parents[2]
STANDIN = pathlib.Path(__file__).resolve().parent / "unreal_standin"
IMPORT_STUB = "import sys\nsys.exit(0)\n"
EDITOR_ARGS = ["-unattended", "-nosplash", "-nullrhi", "-nosound", "-stdout",
               "-FullStdOutLogOutput"]


class Checkout:
    """A CARLA checkout with its project and a stub Import.py, an engine with the stand-in
    editor, and the package exported into `out`."""

    def __init__(self, root: pathlib.Path):
        self.carla, self.engine = root / "carla", root / "engine"
        self.project = self.carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject"
        self.project.parent.mkdir(parents=True)
        self.project.write_text("{}")
        (self.carla / "Util" / "Tools").mkdir(parents=True)
        (self.carla / "Util" / "Tools" / "Import.py").write_text(IMPORT_STUB)
        binaries = self.engine / "Engine" / "Binaries" / "Linux"
        binaries.mkdir(parents=True)
        self.editor = binaries / "UnrealEditor"
        self.editor.write_text(f"#!{sys.executable}\nimport runpy, sys\n"
                               f"sys.path.insert(0, {str(STANDIN)!r})\n"
                               f"runpy.run_path({str(STANDIN / 'editor.py')!r}, "
                               "run_name='__main__')\n")
        self.editor.chmod(0o755)
        self.out = root / "out"

    def export(self, m: Map, **kwargs):
        self.result = m.export_carla(self.out, **kwargs)
        self.map = pathlib.Path(self.result["fbx"]).parent.name
        self.package = pathlib.Path(self.result["descriptor"]).stem
        return self.result

    def import_package(self):
        """What the placement script does before the editor steps: the package in Import/."""
        imports = self.carla / "Import"
        imports.mkdir(exist_ok=True)
        shutil.copytree(self.out / self.map, imports / self.map, dirs_exist_ok=True)
        shutil.copy(self.result["descriptor"], imports)

    def step(self, function, **kwargs):
        return function(str(self.carla), self.package, self.map, engine=str(self.engine),
                        **kwargs)

    def runs(self):
        path = self.carla / "editor-runs.jsonl"
        return [json.loads(line) for line in path.read_text().splitlines()] if path.exists() else []

    def level(self):
        return f"/Game/{self.package}/Maps/{self.map}/{self.map}"


@pytest.fixture
def checkout(tmp_path):
    return Checkout(tmp_path)


def standin():
    """The stand-in `unreal` module, for its FBX reading."""
    spec = importlib.util.spec_from_file_location("unreal_standin", STANDIN / "unreal.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def small_town(signs=False, river=False):
    """The README's small town (four lights), with two signs on the eastern street and a brook
    south of the town when asked."""
    town = runpy.run_path(str(ROOT / "examples" / "small_town.py"))
    m = town["m"]
    if signs:
        m.add_traffic_sign(town["east"].lane(1), "stop")
        m.add_traffic_sign(town["east"].lane(0), "speed_limit_50")
    if river:
        m.add_river([(-150, -150, 0), (150, -140, 0)], 10, 2, name="brook")
    return m


def yaw(heading):
    """The yaw of a map heading: clockwise degrees, in (-180, 180]."""
    turned = math.fmod(-math.degrees(heading), 360.0)
    return turned - 360 if turned > 180 else turned + 360 if turned <= -180 else turned


def assert_placed(spawned, entry, tag="korvane_furniture"):
    (actor,) = [a for a in spawned if a["label"] == entry["name"]]
    x, y, z = entry["position"]
    assert actor["class"] == "StaticMeshActor" and actor["asset"] == entry["asset"]
    assert actor["location"] == pytest.approx([100 * x, -100 * y, 100 * z], abs=1e-6)
    assert actor["rotation"]["roll"] == actor["rotation"]["pitch"] == 0
    assert actor["rotation"]["yaw"] == pytest.approx(yaw(entry["heading"]), abs=1e-9)
    assert actor["tags"] == [tag] and actor["attached_to"] is None
    return actor


@pytest.mark.parametrize("town", ["small town", "3x3 grid"])
def test_every_light_and_sign_stands_where_the_manifest_says(checkout, grid_town, town):
    m = small_town(signs=True) if town == "small town" else grid_town(3).map
    result = checkout.export(m)
    checkout.import_package()
    placed = checkout.step(korvane.carla_furniture)
    assert placed == (result["lights"], result["signs"], 0)
    assert result["lights"] == (4 if town == "small town" else 36)

    (run,) = checkout.runs()
    assert run["argv"][:2] == [str(checkout.project), checkout.level()]
    assert run["argv"][2].startswith("-ExecutePythonScript=") and run["argv"][3:] == EDITOR_ARGS
    assert (run["loaded"], run["saved"], run["quit"]) == (checkout.level(), True, True)
    manifest = json.loads(pathlib.Path(result["furniture"]).read_text())
    spawned = run["spawned"]
    lamps = [entry for entry in manifest["lights"] if "lamps_asset" in entry]
    assert len(spawned) == len(manifest["lights"]) + len(lamps) + len(manifest["signs"])
    for entry in manifest["lights"] + manifest["signs"]:
        assert_placed(spawned, entry)
    for entry in lamps:
        (actor,) = [a for a in spawned if a["asset"] == entry["lamps_asset"]]
        post = assert_placed(spawned, entry)
        assert actor["location"] == post["location"] and actor["rotation"] == post["rotation"]
        assert actor["attached_to"] == {"parent": entry["name"], "socket": "",
                                        "rules": 3 * ["keep_world"], "weld": False}
        assert entry["lamps_asset"].endswith("_" + actor["label"])
    # The map logic names each light by its actor's label.
    logic = json.loads(pathlib.Path(result["map_logic"]).read_text())
    labels = {a["label"] for a in spawned}
    assert {light["ActorName"] for light in logic["TrafficLights"]} <= labels

    # Run again: what was placed is replaced, not doubled.
    assert checkout.step(korvane.carla_furniture) == placed
    again = checkout.runs()[1]
    assert sorted(again["destroyed"]) == sorted(a["label"] for a in spawned)
    assert len([a for a in again["level"] if a["tags"]]) == len(spawned)


def test_buildings_as_props_stand_at_the_origin(checkout):
    m = Map(name="Row")
    m.add_road([korvane.Lane(3.5), korvane.Lane(3.5, "backward")], start=(0, 0, 0),
               end=(120, 0, 0), name="main")
    m.add_pad([(10, 5, 0), (110, 5, 0), (110, 40, 0), (10, 40, 0)], buildings="town")
    result = checkout.export(m, buildings="props", furniture=False)
    checkout.import_package()
    manifest = json.loads(pathlib.Path(result["furniture"]).read_text())
    assert manifest["buildings"]
    assert checkout.step(korvane.carla_furniture) == (0, 0, len(manifest["buildings"]))
    spawned = checkout.runs()[0]["spawned"]
    assert [(a["label"], a["asset"]) for a in spawned] == [
        (b["name"], b["asset"]) for b in manifest["buildings"]]
    assert all(a["location"] == [0, 0, 0] and a["rotation"]["yaw"] == 0 for a in spawned)


def test_the_water_wears_the_descriptors_materials(checkout):
    result = checkout.export(small_town(river=True))
    checkout.import_package()
    water = [(name, slots) for name, slots in
             standin().fbx_meshes(checkout.out / checkout.map / f"{checkout.map}.fbx")
             if {"M_Water_Flowing", "M_Water_Still"} & set(slots)]
    assert water
    assert checkout.step(korvane.carla_water) == len(water)
    descriptor = json.loads(pathlib.Path(result["descriptor"]).read_text())["maps"][0]["water"]
    expected = {descriptor[kind]["slot"]: descriptor[kind]["material"]
                for kind in ("flowing", "still")}
    dressed = checkout.runs()[0]["materials"]
    assert sorted((d["actor"], d["slot"]) for d in dressed) == sorted(
        (name, slot) for name, slots in water for slot in slots if slot in expected)
    assert all(d["material"] == expected[d["slot"]] for d in dressed)


@pytest.mark.parametrize("angles, pitch, turned", [
    ({}, -45, -130),
    ({"sun_altitude": 30, "sun_azimuth": 90}, -30, 90),
    ({"sun_altitude": 10.5, "sun_azimuth": 180}, -10.5, 0),
])
def test_the_sky(checkout, straight_road, angles, pitch, turned):
    checkout.export(straight_road)
    checkout.import_package()
    assert checkout.step(korvane.carla_sky, **angles) is None
    (run,) = checkout.runs()
    assert [a["class"] for a in run["spawned"]] == [
        "DirectionalLight", "SkyAtmosphere", "SkyLight", "ExponentialHeightFog"]
    sun = run["spawned"][0]
    assert (sun["rotation"]["pitch"], sun["rotation"]["yaw"]) == (pitch, turned)
    assert all(a["tags"] == ["korvane_sky"] for a in run["spawned"])
    set_on = [(p["object"], p["name"], p["value"]) for p in run["properties"]]
    assert ("DirectionalLightComponent", "atmosphere_sun_light", True) in set_on
    assert ("SkyLightComponent", "real_time_capture", True) in set_on
    assert [c["mobility"] for a in run["spawned"] for c in a["components"]] == 2 * ["movable"]
    assert run["saved"] and run["quit"]


def test_failing_runs_name_the_step_the_command_and_the_output(checkout, straight_road):
    checkout.export(straight_road)
    checkout.import_package()
    (checkout.carla / "editor-status").write_text("3")
    with pytest.raises(RuntimeError) as failed:
        checkout.step(korvane.carla_sky)
    text = str(failed.value)
    assert text.startswith(f"the sky step failed: {checkout.editor} {checkout.project} "
                           f"{checkout.level()} -ExecutePythonScript=")
    assert " exited with status 3; the last lines of its output:\n" in text
    assert text.endswith("LogWindows: Error: the engine crashed")
    (checkout.carla / "editor-status").unlink()



def test_a_step_that_fails_in_the_editor_saves_nothing(checkout, crossroads):
    checkout.export(crossroads)
    checkout.import_package()
    # Import.py never brought the lights' props in.
    descriptor = checkout.carla / "Import" / f"{checkout.package}.json"
    descriptor.write_text(json.dumps(dict(json.loads(descriptor.read_text()), props=[])))
    with pytest.raises(RuntimeError) as failed:
        checkout.step(korvane.carla_furniture)
    text = str(failed.value)
    assert text.startswith("the furniture step failed: ") and " ended without its result:\n" in text
    assert "RuntimeError: there is no static mesh at /Game/" in text
    run = checkout.runs()[-1]
    assert not run["saved"] and not run["spawned"] and run["quit"]


@pytest.mark.parametrize("change, error, message", [
    ("package", ValueError, "the package name must be CARLA-safe (ASCII letters, digits and "
                            "\"_\"), as the export writes it; got 'a\"b'"),
    ("engine", RuntimeError, "the water step failed: no Unreal editor at "),
    ("carla", RuntimeError, "the water step failed: no CarlaUnreal.uproject under "),
    ("descriptor", RuntimeError, "the water step failed: "),
])
def test_refused_before_the_editor_starts(checkout, straight_road, change, error, message):
    checkout.export(straight_road)
    checkout.import_package()
    args = {"carla_root": str(checkout.carla), "package": checkout.package, "map": checkout.map,
            "engine": str(checkout.engine)}
    if change == "package":
        args["package"] = 'a"b'
    elif change == "engine":
        args["engine"] = str(checkout.engine / "missing")
    elif change == "carla":
        args["carla_root"] = str(checkout.carla / "missing")
    else:
        (checkout.carla / "Import" / f"{checkout.package}.json").write_text("{\"maps\": []}")
    with pytest.raises(error) as refused:
        korvane.carla_water(args["carla_root"], args["package"], args["map"],
                            engine=args["engine"])
    assert str(refused.value).startswith(message)
    assert checkout.runs() == []


def test_a_manifest_entry_without_a_position_is_refused(checkout, crossroads):
    checkout.export(crossroads)
    checkout.import_package()
    path = checkout.carla / "Import" / checkout.map / "furniture.manifest"
    manifest = json.loads(path.read_text())
    manifest["lights"][1]["position"] = None
    path.write_text(json.dumps(manifest))
    with pytest.raises(RuntimeError) as refused:
        checkout.step(korvane.carla_furniture)
    assert str(refused.value) == (f"the furniture step failed: {path}: lights[1]: \"position\" "
                                  "is not three finite numbers")
    assert checkout.runs() == []


def test_the_whole_placement_script_runs_without_flags(checkout):
    result = checkout.export(small_town(signs=True, river=True))
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("CARLA_ROOT", "CARLA_UNREAL_ENGINE_PATH")}
    environment["PYTHONPATH"] = os.pathsep.join(sys.path)
    ran = subprocess.run([sys.executable, result["script"], "--carla", str(checkout.carla),
                          "--engine", str(checkout.engine)], capture_output=True, text=True,
                         env=environment, timeout=120)
    assert ran.returncode == 0, ran.stderr
    out = ran.stdout.splitlines()
    town = checkout.map
    index = out.index(f"adding a sky to {town}")
    assert out[index + 1:index + 5] == [
        f"standing the lights and signs in {town}",
        f"{result['lights']} lights, {result['signs']} signs and 0 buildings placed",
        f"dressing the water in {town}",
        out[index + 4]]
    runs = checkout.runs()
    assert [r["argv"][1] for r in runs] == 3 * [checkout.level()]
    dressed = len({d["actor"] for d in runs[2]["materials"]})
    assert dressed > 0 and out[index + 4] == f"{dressed} water meshes dressed"
    assert result["signs"] == 2 and out[-3] == f"{town} is imported. To run it:"
