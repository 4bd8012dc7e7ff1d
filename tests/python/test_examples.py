"""Every script in examples/ run as a user runs it, in a scratch folder, and what it wrote read
back by the real tools the other tests use: the OpenDRIVE by the 1.7 XSD and netconvert,
Lanelet2 by lanelet2's reader, the SUMO set by netconvert with SUMO's schemas and sumolib,
the CARLA package by `assimp info` and trimesh, GPUDrive by its scene format's JSON Schema,
ClipGT by pyarrow, the picture by lxml; and the examples and the README's Python block
type-checked by mypy with the package's stubs."""

import json
import os
import pathlib
import re
import subprocess
import sys

import jsonschema
import pytest
import trimesh
from lxml import etree

import korvane

from assimp_info import assimp_info
from consumers import (check_network, check_references, lanelet2_projector, load_lanelet2,
                       netconvert, netconvert_config, opendrive_checker, read_net,  # noqa: F401
                       read_osm, read_xml)

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def code_blocks(path: pathlib.Path, language: str) -> list[str]:
    """The text of each block of `language` in the Markdown file at `path`, in order."""
    text = path.read_text(encoding="utf-8")
    return [block.split("```", 1)[0] for block in text.split(f"```{language}\n")[1:]]


def readme_python() -> str:
    """The README's one Python block."""
    (code,) = code_blocks(ROOT / "README.md", "python")
    return code


def run_example(name: str, cwd: pathlib.Path, *args: str) -> str:
    """The example's printout; fails the test on a non-zero exit or anything on stderr."""
    done = subprocess.run([sys.executable, str(EXAMPLES / name), *args], cwd=cwd,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stderr == "", done.stderr
    return done.stdout


def test_every_example_has_a_test():
    tested = {"quickstart.py", "road_network.py", "small_town.py", "trace_through_formats.py",
              "read_back.py", "mine.py", "town_buildings.py", "motorway.py", "scenarios.py"}
    assert {p.name for p in EXAMPLES.glob("*.py")} == tested


def test_quickstart_writes_its_five_formats(tmp_path, opendrive_checker):
    out = tmp_path / "town"
    printed = run_example("quickstart.py", tmp_path, str(out))
    for what in ("OpenDRIVE:", "Lanelet2:", "SUMO:", "CARLA:", "ClipGT:", "picture:"):
        assert what in printed

    xodr = out / "quickstart.xodr"
    assert opendrive_checker.schema_errors(xodr) == []
    net = read_net(netconvert(xodr))
    assert len(net.getTrafficLights()) == 1
    assert len(net.getEdges()) >= 10  # four streets and the bypass, each way, and more

    lanelets, errors = load_lanelet2(out / "quickstart.osm", lanelet2_projector((0.0, 0.0, 0.0)))
    assert errors == []
    assert len(lanelets.laneletLayer) > 0 and len(lanelets.regulatoryElementLayer) >= 4

    run = netconvert_config(out / "sumo", "quickstart.netccfg")
    assert run.returncode == 0 and run.errors == [], run.output
    sumo = check_network(out / "sumo", "quickstart")
    assert len(sumo.getTrafficLights()) == 1

    fbx = out / "carla" / "quickstart" / "quickstart.fbx"
    assert assimp_info(fbx).totals["Faces"] > 0
    meshes = trimesh.load(out / "carla" / "quickstart" / "quickstart.obj", process=False,
                          split_objects=True, group_material=False).geometry
    assert meshes and all(len(mesh.faces) for mesh in meshes.values())
    assert opendrive_checker.schema_errors(out / "carla" / "quickstart" / "quickstart.xodr") == []

    import pyarrow.parquet as pq
    layers = {p.name.split(".")[1]: pq.read_table(p) for p in (out / "clipgt").glob("*.parquet")}
    assert {"lane", "lane_line", "traffic_light", "wait_line", "egomotion_estimate"} <= set(layers)
    assert layers["traffic_light"].num_rows == 4 and layers["wait_line"].num_rows == 4
    assert layers["lane"].num_rows > 0

    picture = etree.parse(str(out / "quickstart.svg")).getroot()
    assert picture.tag == "{http://www.w3.org/2000/svg}svg"
    assert "1 bridge" in picture.findtext("{http://www.w3.org/2000/svg}desc")


def test_the_committed_picture_is_what_the_quickstart_draws(tmp_path):
    run_example("quickstart.py", tmp_path, str(tmp_path / "town"), "--svg", "picture.svg")
    committed = (ROOT / "docs" / "quickstart.svg").read_bytes()
    assert (tmp_path / "picture.svg").read_bytes() == committed
    assert not (tmp_path / "town" / "quickstart.svg").exists()


def test_small_town_writes_opendrive_netconvert_reads(tmp_path, opendrive_checker):
    printed = run_example("small_town.py", tmp_path)
    assert "wrote small_town.xodr" in printed and "North Street bridge" in printed
    xodr = tmp_path / "small_town.xodr"
    assert opendrive_checker.schema_errors(xodr) == []
    assert len(read_net(netconvert(xodr)).getTrafficLights()) == 1
    assert (tmp_path / "small_town.xodr.trace.json").exists()


def test_road_network_builds_and_validates(tmp_path):
    printed = run_example("road_network.py", tmp_path)
    assert printed.startswith("korvane ") and "example town" in printed
    assert list(tmp_path.iterdir()) == []


def test_the_readme_quickstart_writes_what_the_example_writes(tmp_path):
    """The README's Python block, run as it stands in an empty folder, writes the same files
    as examples/quickstart.py."""
    (tmp_path / "readme.py").write_text(readme_python(), encoding="utf-8")
    done = subprocess.run([sys.executable, "readme.py"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    run_example("quickstart.py", tmp_path, "example")
    for name in ("quickstart.xodr", "quickstart.osm", "sumo/quickstart.edg.xml",
                 "carla/quickstart/quickstart.fbx", "clipgt/quickstart.lane.parquet",
                 "quickstart.svg"):
        assert (tmp_path / "town" / name).read_bytes() == (tmp_path / "example" / name).read_bytes()


def test_trace_through_formats_names_what_each_reader_finds(tmp_path):
    printed = run_example("trace_through_formats.py", tmp_path, "out")
    out = tmp_path / "out"
    assert "with the traces of clipgt, lanelet2, opendrive, sumo" in printed
    found = {}
    for format_, ref in re.findall(r"^  (\w+): (\S+) \(exact", printed, re.M):
        found.setdefault(format_, ref)  # the first: the lane itself, not its centreline
    assert set(found) == {"clipgt", "lanelet2", "opendrive", "sumo"}

    kind, lanelet = found["lanelet2"].split(":")
    lanelets, errors = load_lanelet2(out / "town.osm", lanelet2_projector((0.0, 0.0, 0.0)))
    assert errors == [] and kind == "lanelet" and int(lanelet) in lanelets.laneletLayer

    road, section, lane = found["opendrive"].removeprefix("lane:").split("/")
    (road_xml,) = read_xml(out / "town.xodr").findall(f"road[@id='{road}']")
    assert road_xml.findall(f"lanes/laneSection[{int(section) + 1}]//lane[@id='{lane}']")

    assert netconvert_config(out / "sumo", "quickstart.netccfg").errors == []
    sumo_lane = found["sumo"].removeprefix("lane:")
    assert check_network(out / "sumo", "quickstart").getLane(sumo_lane).getLength() > 50
    # Translated back from SUMO, the lane is the same lanelet.
    assert f"{found['lanelet2']} from lane/High Street west/1" in printed.split("in lanelet2:")[1]

    import pyarrow.parquet as pq
    assert pq.read_table(out / "clipgt" / "quickstart.lane.parquet").num_rows > 0


def test_read_back_finds_the_same_map(tmp_path, opendrive_checker):
    printed = run_example("read_back.py", tmp_path, "out")
    assert opendrive_checker.schema_errors(tmp_path / "out" / "town.xodr") == []
    counts = re.findall(r"^(\w+): (\d+) written, (\d+) read$", printed, re.M)
    assert [c[0] for c in counts] == ["road_ids", "lane_ids", "connections", "structure_ids"]
    assert all(written == read != "0" for _, written, read in counts)
    (apart,) = re.findall(r"^centrelines: ([\d.]+) mm apart", printed, re.M)
    assert float(apart) < 10.0
    assert "the issues of the read map: none" in printed


def test_mine_writes_opendrive_and_a_carla_package(tmp_path, opendrive_checker):
    printed = run_example("mine.py", tmp_path, "out")
    out = tmp_path / "out"
    assert "site/north_pit: open_pit_mine" in printed
    assert "landcover/land/north_pit" in printed and "surfaces: tin/land" in printed
    assert opendrive_checker.schema_errors(out / "mine.xodr") == []
    assert len(read_net(netconvert(out / "mine.xodr")).getEdges()) >= 2
    heights = [float(e.get("a")) for e in read_xml(out / "mine.xodr").iter("elevation")]
    assert min(heights) < 0.0 < max(heights)  # the ramp goes down into the pit
    meshes = trimesh.load(out / "carla" / "mine" / "mine.obj", process=False,
                          split_objects=True, group_material=False).geometry
    assert meshes and assimp_info(out / "carla" / "mine" / "mine.fbx").totals["Faces"] > 0


def test_town_buildings_writes_every_building_to_osm(tmp_path):
    printed = run_example("town_buildings.py", tmp_path, "out")
    (count,) = re.findall(r": (\d+) buildings,", printed)
    osm = read_osm(tmp_path / "out" / "town.osm")
    check_references(osm)
    assert len(osm.ways_tagged("building")) == int(count) > 10
    meshes = trimesh.load(tmp_path / "out" / "carla" / "quickstart" / "quickstart.obj",
                          process=False, split_objects=True, group_material=False).geometry
    assert sum("building" in name.lower() for name in meshes) > 0


def test_motorway_writes_opendrive_and_sumo(tmp_path, opendrive_checker):
    printed = run_example("motorway.py", tmp_path, "out")
    out = tmp_path / "out"
    assert "interchange/eastfield: a diamond" in printed
    assert "interchange/westgate: a trumpet" in printed
    assert opendrive_checker.schema_errors(out / "motorway.xodr") == []
    assert len(read_net(netconvert(out / "motorway.xodr")).getEdges()) > 20
    run = netconvert_config(out / "sumo", "motorway.netccfg")
    assert run.returncode == 0 and run.errors == [], run.output
    # (check_network is not used here: netconvert rounds lane widths to centimetres, and the
    # ramps' tapering lanes are written to the millimetre.)
    net = read_net(out / "sumo" / "motorway.net.xml")
    assert {e.get("id") for e in read_xml(out / "sumo" / "motorway.edg.xml").findall("edge")} <= {
        edge.getID() for edge in net.getEdges()}


def test_scenarios_steer_the_scene_and_the_clip(tmp_path):
    printed = run_example("scenarios.py", tmp_path, "out")
    out = tmp_path / "out"
    assert "(clip two-streets-1)" in printed
    scene = json.loads((out / "scene.json").read_text(encoding="utf-8"))
    schema = ROOT / "tests" / "python" / "data" / "gpudrive_scene.schema.json"
    jsonschema.validate(scene, json.loads(schema.read_text(encoding="utf-8")))
    assert (scene["name"], scene["scenario_id"]) == ("two streets", "two-streets-1")
    # Lane 0 runs east, lane 1 west; the cyclist's route is found on its own.
    agents = [(a["type"], a["length"], a["width"], a["height"], a["velocity"][0]["x"],
               a["position"][0]["x"], a["goalPosition"]["x"], len(a["valid"]))
              for a in scene["objects"]]
    assert agents == [("vehicle", 4.6, 2.0, 1.6, 12.0, -120.0, 120.0, 91),
                      ("vehicle", 7.5, 2.4, 3.0, -8.0, 120.0, -120.0, 91),
                      ("cyclist", 1.8, 0.7, 1.7, 5.0, -120.0, 120.0, 91)]
    assert scene["metadata"]["objects_of_interest"] == [scene["objects"][0]["id"]]
    assert [t["difficulty"] for t in scene["metadata"]["tracks_to_predict"]] == [0, 1, 0]

    import pyarrow.parquet as pq
    clip = out / "clipgt"
    rig = json.loads(pq.read_table(clip / "two-streets-1.calibration_estimate.parquet")
                     .column(0)[0].as_py()["rig_json"])
    cameras = {s["name"]: s["properties"] for s in rig["rig"]["sensors"]}
    assert cameras["camera:front"]["polynomial"] == "0 1222.3099629457563 0 0 0 0"
    assert cameras["camera:wide"]["polynomial"] == "0 410 0 -2.5"
    assert (cameras["camera:wide"]["cx"], cameras["camera:wide"]["cy"]) == ("640.5", "480.5")
    ego = pq.read_table(clip / "two-streets-1.egomotion_estimate.parquet")
    assert ego.num_rows == 201  # 240 m at 12 m/s, 10 frames a second


def test_the_scenarios_docs_api_shows_are_the_examples():
    """docs/api.md shows the two scenario files the scenarios example loads, as they are."""
    shown = code_blocks(ROOT / "docs" / "api.md", "yaml")
    assert shown == [(EXAMPLES / name).read_text(encoding="utf-8")
                     for name in ("gpudrive_scenario.yaml", "clipgt_scenario.yaml")]


def mypy(folder: pathlib.Path, *args: str | pathlib.Path) -> subprocess.CompletedProcess:
    """mypy on `args` (options and paths), finding korvane, with its stubs, where these tests
    import it from."""
    package = str(pathlib.Path(korvane.__file__).resolve().parents[1])
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [package] + [p for p in [os.environ.get("PYTHONPATH")] if p]))
    return subprocess.run([sys.executable, "-m", "mypy", "--cache-dir", str(folder / "cache"),
                           "--no-color-output", *map(str, args)],
                          cwd=folder, env=env, capture_output=True, text=True, timeout=600)


def test_mypy_finds_the_examples_and_the_readme_typed(tmp_path):
    """The bodies of the examples' functions included, which mypy skips by default."""
    (tmp_path / "readme.py").write_text(readme_python(), encoding="utf-8")
    done = mypy(tmp_path, "--check-untyped-defs", EXAMPLES, tmp_path / "readme.py")
    assert done.returncode == 0, done.stdout + done.stderr


# What a user writes after `import korvane` and `from korvane import *`, and what mypy says of
# it with the stubs: its kind and the end of its message. Names a module only imports are not
# taken as its own here (--no-implicit-reexport), as in mypy's strict mode.
MYPY_PREAMBLE = [
    "import korvane",
    "from korvane import *",
    "m = Map(name='town')",
    "road = m.add_road([Lane(3.5)], start=(0.0, 0.0, 0.0), end=(10.0, 0.0, 0.0))",
    "answer = Trace().to_ir('sumo', 'x')[0]",
]
MYPY_CASES = [
    ("Map(projection=3)", "error", r"\[arg-type\]"),
    ("m.add_road([Lane(3.5)], nmae='x')", "error", r"\[call-arg\]"),
    ("m.connect(road, road, ends=['end', 'start'])", "error", r"\[arg-type\]"),
    ("reveal_type(answer['ref'])", "note", r'Revealed type is "(builtins\.)?str"'),
    ("answer['role'].upper()", "error", r"\[union-attr\]"),
    ("answer['colour']", "error", r"\[typeddict-item\]"),
    ("reveal_type(korvane.fetch_textures)", "note", r"-> (builtins\.)?list\[(builtins\.)?str\]\""),
]


def test_mypy_sees_what_a_user_gets_wrong(tmp_path):
    (tmp_path / "user.py").write_text(
        "\n".join(MYPY_PREAMBLE + [code for code, _, _ in MYPY_CASES]) + "\n", encoding="utf-8")
    output = mypy(tmp_path, "--no-implicit-reexport", tmp_path / "user.py").stdout
    # Each error, and each revealed type; not the notes that point at a definition.
    found = [(line, kind, message) for line, kind, message
             in re.findall(r"^user\.py:(\d+): (\w+): (.*)$", output, re.M)
             if kind == "error" or message.startswith("Revealed type")]
    first = len(MYPY_PREAMBLE) + 1
    assert [(int(line), kind) for line, kind, _ in found] == [
        (first + i, kind) for i, (_, kind, _) in enumerate(MYPY_CASES)], output
    for (_, _, message), (code, _, ending) in zip(found, MYPY_CASES):
        assert re.search(ending + "$", message), (code, message)


# A script that uses the CARLA and point-cloud results as their docstrings describe them, and
# the calls a type can refuse that the module refuses at run time: a route given as one str
# (a str is a sequence of str), a class that cannot be made, and paths given as numbers.
TYPED_RESULTS = [
    "import korvane",
    "from korvane import Lane, Map",
    "m = Map(name='town')",
    "m.add_road([Lane(3.5)], start=(0.0, 0.0, 0.0), end=(100.0, 0.0, 0.0), name='west')",
    "c = m.export_carla('out/carla')",
    "many: bool = c['triangles'] > 1000",
    "fbx: str = c['fbx']",
    "props: str | None = c['props']",
    "roads: int = c['labels'].get('Roads', 0)",
    "fetch: list[str] = c['textures']",
    "cloud = m.export_pointcloud_map('out/autoware')",
    "n: int = cloud['points']",
    "cells: int = cloud['cells'] + n",
    "metadata: str = cloud['metadata']",
    "m.export_gpudrive('scene.json', route=['west/0', 'lane/west/0'])",
    "m.export_clipgt('clip', route=('west/0',))",
]
REFUSED_BY_TYPE = [
    "m.export_gpudrive('scene.json', route='west/0')",
    "m.export_clipgt('clip', route='west/0')",
    "korvane.Road()",
    "korvane.LaneRef()",
    "korvane.carla_sky(3, 'P', 'M', engine=5)",
]


@pytest.mark.parametrize("options", [[], ["--strict"]])
def test_mypy_types_the_results_and_refuses_what_the_calls_refuse(tmp_path, options):
    (tmp_path / "user.py").write_text("\n".join(TYPED_RESULTS + REFUSED_BY_TYPE) + "\n",
                                      encoding="utf-8")
    done = mypy(tmp_path, *options, tmp_path / "user.py")
    lines = sorted({int(line) for line in re.findall(r"^user\.py:(\d+): error:", done.stdout,
                                                     re.M)})
    first = len(TYPED_RESULTS) + 1
    assert lines == list(range(first, first + len(REFUSED_BY_TYPE))), done.stdout + done.stderr


def test_the_package_python_is_typed_strictly(tmp_path):
    """Every function of the package's own Python has its parameters and result annotated,
    and mypy in its strict mode agrees with them (checked on a copy, where they are the
    sources being checked rather than an installed package)."""
    package = pathlib.Path(korvane.__file__).parent
    copy = tmp_path / "korvane"
    copy.mkdir()
    for path in package.iterdir():
        if path.suffix in (".py", ".pyi") or path.name == "py.typed":
            (copy / path.name).write_bytes(path.read_bytes())
    done = mypy(tmp_path, "--strict", "-p", "korvane")
    assert done.returncode == 0, done.stdout + done.stderr
