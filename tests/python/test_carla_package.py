"""The CARLA package's files read by real readers.

- tests/data/carla/navigation.obj (written by tests/native/carla/obj_navigation_test.cpp: a
  kerb, a ground, a road cut open under a crosswalk, a sidewalk and the crosswalk) loads in
  trimesh with every face of the file and every index in range.
- The small town's package (with an office block), which tests/native/carla/
  carla_package_test.cpp leaves in the folder KORVANE_NATIVE_OUTPUTS names with the list of its
  map meshes in expected.txt: the OBJ by trimesh, the FBX files by `assimp info`, the JSON files
  by json, the OpenDRIVE file by the 1.7 schema. tools/test.sh names the package in
  KORVANE_CARLA_PACKAGE; unnamed, the C++ test is run to write it (native_outputs.py)."""

import json
import pathlib

import pytest
import trimesh

from assimp_info import assimp_info
from consumers import opendrive_checker  # noqa: F401
from native_outputs import native_output

NAVIGATION = pathlib.Path(__file__).resolve().parents[1] / "data" / "carla" / "navigation.obj"


def faces_and_vertices(path: pathlib.Path):
    lines = path.read_text().splitlines()
    faces = [[int(i) for i in line.split()[1:]] for line in lines if line.startswith("f ")]
    vertices = sum(line.startswith("v ") for line in lines)
    return faces, vertices


def load_objects(path: pathlib.Path):
    return trimesh.load(path, process=False, split_objects=True, group_material=False,
                        maintain_order=False).geometry


def assert_obj_reads_whole(path: pathlib.Path):
    faces, vertices = faces_and_vertices(path)
    assert faces and all(1 <= i <= vertices for face in faces for i in face)
    objects = load_objects(path)
    assert sum(len(mesh.faces) for mesh in objects.values()) == len(faces)
    return objects


def test_the_navigation_golden_loads_in_trimesh():
    objects = assert_obj_reads_whole(NAVIGATION)
    assert sorted(objects) == sorted(["Nav_Road_Curb_0", "Nav_Terrain_Ground_0",
                                      "Nav_Road_Road_0", "Nav_Road_Sidewalk_0", "object/walk"])
    # The road keeps 48 of its 60 m²: the 12 under the crosswalk are cut out (the OBJ is y-up,
    # so the plan is x-z).
    assert objects["Nav_Road_Road_0"].area == pytest.approx(48)
    assert objects["object/walk"].area == pytest.approx(12)
    assert "Nav_Road_Marking_0" not in NAVIGATION.read_text()


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    folder = native_output("KORVANE_CARLA_PACKAGE", "carla_package",
                           "CarlaPackage.SmallTownLeftForThePythonReaders",
                           tmp_path_factory.mktemp("native"))
    listing = folder / "expected.txt"
    assert listing.is_file(), f"{listing} was not written: run the C++ tests first"
    head, *rows = listing.read_text().splitlines()
    counts = [int(n) for n in head.split()]
    meshes = [(name, int(kind), int(faces)) for name, kind, faces in map(str.split, rows)]
    return folder, counts, meshes


def test_the_package_obj_and_fbx_files_read_back(package):
    folder, (mesh_count, triangles, lights), meshes = package
    assert len(meshes) == mesh_count and sum(f for _, _, f in meshes) == triangles
    objects = assert_obj_reads_whole(folder / "Town" / "Town.obj")
    written = {name for name, kind, faces in meshes if kind != 1 and faces}  # no markings
    assert written <= set(objects)
    assert sum(name.startswith("object/") for name in objects) == 4  # the four crosswalks
    info = assimp_info(folder / "Town" / "Town.fbx")
    assert list(info.nodes) == [name for name, _, _ in meshes]
    assert info.totals["Faces"] == triangles
    lights_info = assimp_info(folder / "Town" / "Town_TrafficLights.fbx")
    assert len(lights_info.nodes) == 2 * lights  # each light's post and lamps


def test_the_package_json_files_and_opendrive_read_back(package, opendrive_checker):
    folder, (_, _, lights), _ = package
    descriptor = json.loads((folder / "TownPackage.json").read_text())
    assert descriptor["maps"][0]["source"] == "./Town/Town.fbx"
    assert descriptor["maps"][0]["xodr"] == "./Town/Town.xodr"
    assert [p["name"] for p in descriptor["props"]] == ["Town_TrafficLights"]
    manifest = json.loads((folder / "Town" / "furniture.manifest").read_text())
    assert len(manifest["lights"]) == lights
    logic = json.loads((folder / "Town" / "map_logic.carla").read_text())
    assert logic
    textures = json.loads((folder / "Town" / "Textures" / "polyhaven.manifest").read_text())
    assert textures["files"] and all(f["path"].startswith("Textures/") for f in textures["files"])
    assert opendrive_checker.schema_errors(folder / "Town" / "Town.xodr") == []
