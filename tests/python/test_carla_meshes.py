"""The small town's CARLA meshes read back by trimesh and assimp: the OBJ and the FBX that
tests/native/carla/surface_build_test.cpp writes into the folder KORVANE_NATIVE_OUTPUTS names
(one object per mesh, the surface meshes and then two buildings) with the list of what it wrote
beside them. tools/test.sh names the OBJ in KORVANE_CARLA_MESHES_OBJ; unnamed, the C++ test is
run to write it (native_outputs.py)."""

import numpy as np
import pytest
import trimesh

from assimp_info import assimp_info
from native_outputs import native_output


@pytest.fixture(scope="module")
def written(tmp_path_factory):
    obj = native_output("KORVANE_CARLA_MESHES_OBJ", "carla_surface_meshes.obj",
                        "SurfaceBuild.WritesTheSmallTownAsObj", tmp_path_factory.mktemp("native"))
    listing = obj.with_suffix(".txt")
    assert obj.is_file(), f"{obj} was not written: run the C++ tests first"
    assert listing.is_file(), f"{listing} was not written: run the C++ tests first"
    rows = [line.split() for line in listing.read_text().splitlines()]
    expected = {name: (kind, int(vertices), int(faces)) for name, kind, vertices, faces in rows}
    assert len(expected) == len(rows)  # names are unique
    scene = trimesh.load(obj, process=False, split_objects=True, group_material=False,
                         maintain_order=False)
    return expected, scene.geometry, obj


def test_the_fbx_holds_every_mesh_under_its_name(written):
    expected, _, obj = written
    fbx = obj.with_suffix(".fbx")
    assert fbx.is_file(), f"{fbx} was not written: run the C++ tests first"
    info = assimp_info(fbx)
    assert list(info.nodes) == list(expected)
    assert info.totals["Faces"] == sum(faces for _, _, faces in expected.values())
    # assimp splits a mesh of several materials into one mesh per material: count per node.
    for name, (_, _, faces) in expected.items():
        assert sum(info.mesh_faces[m] for m in info.nodes[name]) == faces, name


def test_one_object_per_mesh_with_its_counts(written):
    expected, objects, _ = written
    assert sorted(objects) == sorted(expected)
    for name, (_, vertices, faces) in expected.items():
        mesh = objects[name]
        assert (len(mesh.vertices), len(mesh.faces)) == (vertices, faces), name
    kinds = [kind for kind, _, _ in expected.values()]
    for kind in ("Road", "Marking", "Sidewalk", "Curb", "Gutter", "Ground", "Part"):
        assert kind in kinds


def normals(mesh):
    v = np.asarray(mesh.vertices)
    f = np.asarray(mesh.faces)
    n = np.cross(v[f[:, 1]] - v[f[:, 0]], v[f[:, 2]] - v[f[:, 0]])
    length = np.linalg.norm(n, axis=1)
    keep = length > 1e-6  # faces written to four decimals may lose their area
    return n[keep] / length[keep, None]


def test_roads_and_markings_face_up(written):
    expected, objects, _ = written
    checked = 0
    for name, (kind, _, _) in expected.items():
        if kind not in ("Road", "Marking"):
            continue
        up = normals(objects[name])[:, 1]  # the OBJ is y-up
        assert len(up) and up.min() > 0.9, name
        checked += 1
    assert checked > 20


def test_buildings_are_closed_shells_dressed_with_flat_quads(written):
    expected, objects, _ = written
    buildings = [name for name, (kind, _, _) in expected.items() if kind == "Part"]
    assert len(buildings) == 2
    for name in buildings:
        mesh = objects[name].copy()
        mesh.merge_vertices()
        parts = mesh.split(only_watertight=False)
        shells = [p for p in parts if len(p.faces) > 2]
        assert len(shells) == 1, name
        shell = shells[0]
        assert shell.is_watertight and shell.is_winding_consistent, name
        assert shell.volume > 10 * 12 * 7 - 1e-3, name
        quads = [p for p in parts if len(p.faces) == 2]
        assert len(quads) == len(parts) - 1 and len(quads) > 20, name
        # Each quad flat and standing upright in front of a wall.
        for quad in quads:
            n = normals(quad)
            assert len(n) == 2 and abs(n[:, 1]).max() < 1e-9 and np.dot(n[0], n[1]) > 0.999
