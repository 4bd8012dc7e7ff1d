"""Every script in examples/ run as a user runs it, in a scratch folder, and what it wrote read
back by the real tools the other tests use: the OpenDRIVE by the 1.7 XSD and netconvert,
Lanelet2 by lanelet2's reader, the SUMO set by netconvert with SUMO's schemas and sumolib,
the CARLA package by `assimp info` and trimesh, ClipGT by pyarrow, the picture by lxml."""

import pathlib
import subprocess
import sys

import pytest
import trimesh
from lxml import etree

from assimp_info import assimp_info
from consumers import (check_network, lanelet2_projector, load_lanelet2, netconvert,
                       netconvert_config, opendrive_checker, read_net)  # noqa: F401

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def run_example(name: str, cwd: pathlib.Path, *args: str) -> str:
    """The example's printout; fails the test on a non-zero exit or anything on stderr."""
    done = subprocess.run([sys.executable, str(EXAMPLES / name), *args], cwd=cwd,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stderr == "", done.stderr
    return done.stdout


def test_every_example_has_a_test():
    tested = {"quickstart.py", "road_network.py", "small_town.py"}
    assert {p.name for p in EXAMPLES.glob("*.py")} == tested


def test_quickstart_writes_every_format(tmp_path, opendrive_checker):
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

    pq = pytest.importorskip("pyarrow.parquet")
    layers = {p.name.split(".")[1]: pq.read_table(p) for p in (out / "clipgt").glob("*.parquet")}
    assert {"lane", "lane_line", "traffic_light", "wait_line", "egomotion_estimate"} <= set(layers)
    assert layers["traffic_light"].num_rows == 4 and layers["wait_line"].num_rows == 4
    assert layers["lane"].num_rows > 0

    picture = etree.parse(str(out / "quickstart.svg")).getroot()
    assert picture.tag == "{http://www.w3.org/2000/svg}svg"
    assert "1 bridge" in picture.findtext("{http://www.w3.org/2000/svg}desc")


def test_the_committed_picture_is_what_the_quickstart_draws(tmp_path):
    run_example("quickstart.py", tmp_path, str(tmp_path / "town"), "--svg", "picture.svg")
    assert (tmp_path / "picture.svg").read_bytes() == (ROOT / "docs" / "quickstart.svg").read_bytes()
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
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    (code,) = [block.split("```", 1)[0] for block in readme.split("```python\n")[1:]]
    (tmp_path / "readme.py").write_text(code, encoding="utf-8")
    done = subprocess.run([sys.executable, "readme.py"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    run_example("quickstart.py", tmp_path, "example")
    for name in ("quickstart.xodr", "quickstart.osm", "sumo/quickstart.edg.xml",
                 "carla/quickstart/quickstart.fbx", "clipgt/quickstart.lane.parquet",
                 "quickstart.svg"):
        assert (tmp_path / "town" / name).read_bytes() == (tmp_path / "example" / name).read_bytes()
