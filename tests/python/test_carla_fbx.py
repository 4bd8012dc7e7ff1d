"""FBX documents of the CARLA package loaded by assimp: the committed tests/data/carla/
fbx_empty.fbx, layer_traffic_lights.fbx and fbx_two_meshes.fbx, the last written by
tests/native/carla/fbx_writer_test.cpp from a 13-vertex asphalt polygon (11 triangles) and a
marking of a white square and a yellow triangle."""

import pathlib

from assimp_info import assimp_info

DATA = pathlib.Path(__file__).resolve().parents[1] / "data" / "carla"


def test_two_meshes_load_with_their_faces_materials_and_nodes():
    info = assimp_info(DATA / "fbx_two_meshes.fbx")
    # assimp splits the two-material marking into one mesh per material: compare faces.
    assert info.totals["Faces"] == 11 + 3
    assert sorted(info.mesh_faces) == [1, 2, 11]
    assert info.totals["Vertices"] == 13 + 4 + 3
    assert info.materials == ["M_Road_Asphalt", "M_RoadMarking_White", "M_RoadMarking_Yellow"]
    assert list(info.nodes) == ["Golden_Road_Road_0", "Golden_Road_Marking_0"]
    assert len(info.nodes["Golden_Road_Marking_0"]) == 2


def test_no_meshes_loads_as_an_empty_scene():
    info = assimp_info(DATA / "fbx_empty.fbx")
    assert info.totals["Faces"] == 0
    assert info.materials == []


def test_the_traffic_lights_layer_loads_body_then_lamps():
    """tests/data/carla/layer_traffic_lights.fbx, written by the package's furniture layers
    (tests/native/carla/package_layers_test.cpp) from a light of two triangles and its lamps
    of two triangles."""
    info = assimp_info(DATA / "layer_traffic_lights.fbx")
    assert info.totals["Faces"] == 4
    assert info.materials == ["M_Furniture_Steel", "M_Lamp_Red"]
    assert info.nodes == {"Town_TrafficLight_Post_0": [0], "Town_TrafficLight_Lamps_0": [1]}
    assert info.mesh_faces == [2, 2]
