"""The OBJ objects the CARLA meshes are written as, read back by trimesh: the committed
tests/data/carla/basic.obj, written by tests/native/carla/obj_writer_test.cpp from a strip, a
square and a closed box of six polygons (the positions below are the ones it used)."""

import pathlib

import numpy as np
import pytest
import trimesh

from korvane import Map
from maps import two_way

BASIC = pathlib.Path(__file__).resolve().parents[1] / "data" / "carla" / "basic.obj"

X0, X1, Y0, Y1, Z0, Z1 = 40, 42.5, -1, 1.333333, 0, 2
BOX_FACES = [
    [(X0, Y0, Z0), (X0, Y1, Z0), (X1, Y1, Z0), (X1, Y0, Z0)],
    [(X0, Y0, Z1), (X1, Y0, Z1), (X1, Y1, Z1), (X0, Y1, Z1)],
    [(X0, Y0, Z0), (X1, Y0, Z0), (X1, Y0, Z1), (X0, Y0, Z1)],
    [(X0, Y1, Z0), (X0, Y1, Z1), (X1, Y1, Z1), (X1, Y1, Z0)],
    [(X0, Y0, Z0), (X0, Y0, Z1), (X0, Y1, Z1), (X0, Y1, Z0)],
    [(X1, Y0, Z0), (X1, Y1, Z0), (X1, Y1, Z1), (X1, Y0, Z1)],
]

# name -> (map-frame positions in the order written, triangle count)
EXPECTED = {
    "Basic_Road_Road_0": (
        [(0, 1.5, 0.1), (0, -1.75, 0), (10.123456, 1.5, 0.2), (10.123456, -1.75, 0.1),
         (20.5, 2.25, 0.3), (20.5, -1, 0.2)], 4),
    "Basic_Road_Sidewalk_0": (
        [(30, 0, 0.15), (31.25, 0, 0.15), (31.25, 1.25, 0.15), (30, 1.25, 0.15)], 2),
    "Basic_Terrain_Ground_0": ([p for face in BOX_FACES for p in face], 12),
}


def load_objects():
    scene = trimesh.load(BASIC, process=False, split_objects=True, group_material=False,
                         maintain_order=False)
    return scene.geometry


def test_every_object_is_read_back_with_its_counts_and_map_positions():
    objects = load_objects()
    assert sorted(objects) == sorted(EXPECTED)
    for name, (positions, triangles) in EXPECTED.items():
        mesh = objects[name]
        assert (len(mesh.vertices), len(mesh.faces)) == (len(positions), triangles), name
        # The OBJ is y-up: (x, z, -y) written, so the map frame is (x, -z, y) read.
        vertices = np.asarray(mesh.vertices)
        back = np.column_stack([vertices[:, 0], -vertices[:, 2], vertices[:, 1]])
        assert np.abs(back - np.asarray(positions, dtype=float)).max() <= 5e-5, name


def test_the_box_is_closed_and_faces_outwards():
    box = load_objects()["Basic_Terrain_Ground_0"].copy()
    assert not box.is_watertight  # its faces share no vertex as written
    box.merge_vertices()
    assert box.is_watertight
    assert box.is_winding_consistent
    assert box.volume > 0
    assert abs(box.volume - 2.5 * 2.3333 * 2) < 1e-9


def test_roads_and_sidewalks_face_up():
    objects = load_objects()
    for name in ("Basic_Road_Road_0", "Basic_Road_Sidewalk_0"):
        # Up in the map is +y in the OBJ.
        assert (objects[name].face_normals[:, 1] > 0).all(), name


def road_edges_apart(gap: float, where: str) -> Map:
    """Road a, 60 m along +x with a lane each way (its edges at y = ±3.5), and road b of the
    same lanes whose edge or end lies `gap` metres from one of a's: beside it, after its end,
    its end against a's corner, or corner to corner."""
    m = Map("slivers")
    m.add_road(two_way(), start=(0, 0, 0), end=(60, 0, 0), name="a")
    start, end = {
        "parallel": ((0, 7 + gap, 0), (60, 7 + gap, 0)),
        "collinear": ((60 + gap, 0, 0), (120, 0, 0)),
        "end near a vertex": ((63.5 + gap, 3.5, 0), (63.5 + gap, 60, 0)),
        "corner near corner": ((60 + gap, 7 + gap, 0), (120, 7 + gap, 0)),
    }[where]
    m.add_road(two_way(), start=start, end=end, name="b")
    return m


@pytest.mark.parametrize("where", ["parallel", "collinear", "end near a vertex",
                                   "corner near corner"])
@pytest.mark.parametrize("gap", [1e-6, 1e-5, 4e-5])
def test_no_face_of_the_obj_has_zero_area(tmp_path, gap, where):
    """Road edges closer than the OBJ's 0.0001 m leave slivers in the ground mesh; the faces
    its four decimals collapse onto a line are left out of the file, so none reads back as a
    face of no area. The FBX, at full precision, keeps them all."""
    package = road_edges_apart(gap, where).export_carla(tmp_path / "carla", trace=False)
    scene = trimesh.load(package["obj"], process=False, split_objects=True,
                         group_material=False, maintain_order=False)
    flat = {name: int((mesh.area_faces == 0).sum()) for name, mesh in scene.geometry.items()}
    assert {name: n for name, n in flat.items() if n} == {}
