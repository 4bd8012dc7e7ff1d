"""render_carla: the CARLA package's FBX documents (tests/data/carla/, written by the package's
FBX writer) and ASCII FBX that assimp (Debian assimp-utils, installed by tools/test.sh) writes
from tests/data/viewer/carla_scene.obj, drawn as SVG and read back by ElementTree, lxml and
Chromium."""

from __future__ import annotations

import inspect
import pathlib
import shutil
import subprocess
from collections import Counter

import pytest

import korvane
import svg_render
from error_capture import error_of
from svg_render import points

DATA = pathlib.Path(__file__).resolve().parents[1] / "data"

COLOURS = ("the colours are CARLA's semantic classes, worked out from each mesh's name by the "
           "same substring match its MoveAssets commandlet uses \u2014 so a mesh drawn in the "
           "wrong colour here is one that will segment wrongly in the simulator")
NO_MESH = ("the file holds no mesh: CARLA imports an .fbx as static meshes, and a document with "
           "none of them makes an empty level")
BOTH = ("{} meshes are drawn as their outline and {} as {} triangles: a closed solid has no "
        "edge belonging to one face, so a building has no silhouette to take")
DROPPED = ("{} of these will not reach the map at all: CARLA drops any mesh whose name holds "
           "`light` or `sign`")


def assimp_fbx(obj: pathlib.Path, target: pathlib.Path, form: str = "-ffbxa") -> pathlib.Path:
    """The model converted by `assimp export` (`-ffbxa` is ASCII; `-f fbxa` writes binary)."""
    assimp = shutil.which("assimp")
    assert assimp, "assimp is missing: tools/test.sh installs it (Debian assimp-utils)"
    args = [assimp, "export", str(obj), str(target)] + form.split()
    subprocess.run(args, check=True, capture_output=True, timeout=60)
    return target


def drawn(svg: str):
    root = svg_render.parse(svg)
    notes = svg_render.description(root).split(" \u00b7 ")
    return root, svg_render.shapes(root), notes


def test_the_function():
    names = korvane._korvane.__all__
    assert names.index("render_carla") == names.index("render_gpudrive") + 1
    assert str(inspect.signature(korvane.render_carla)) == "(path)"
    assert korvane.render_carla.__doc__ == (
        "Draws the FBX at `path` \u2014 the one `export_carla` wrote.\n"
        "\n"
        "Coloured by the semantic class CARLA will give each mesh, worked out from the\n"
        "mesh's *name* by the same substring match CARLA's own import uses. So a mesh drawn\n"
        "in the wrong colour is one that will segment wrongly in the simulator, and the\n"
        "picture is the only place that is visible before the map is loaded.")


def test_the_package_writers_documents(tmp_path):
    """fbx_two_meshes.fbx: a 13-gon road of 11 triangles and a marking of a white square and a
    yellow triangle; layer_traffic_lights.fbx: a light's post and lamps, one quad each."""
    path = DATA / "carla" / "fbx_two_meshes.fbx"
    svg = korvane.render_carla(path)
    assert korvane.render_carla(path=str(path)) == svg
    root, shapes, notes = drawn(svg)
    assert root.find(svg_render.SVG + "title").text == "CARLA (FBX)"
    assert [(tag, cls, len(points(e))) for tag, cls, e in shapes] == [
        ("polygon", "kv-surface", 13),
        ("polygon", "kv-mark kv-mark-yellow", 4),
        ("polygon", "kv-mark kv-mark-yellow", 3)]
    assert notes[:2] == ["2 meshes, tagged by name the way CARLA tags them: 1 RoadLines, 1 Roads",
                         COLOURS]
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) == 2

    _, shapes, notes = drawn(korvane.render_carla(DATA / "carla" / "layer_traffic_lights.fbx"))
    assert [cls for _, cls, _ in shapes] == ["kv-terrain", "kv-terrain"]
    assert notes[:3] == ["2 meshes, tagged by name the way CARLA tags them: 2 Terrain", COLOURS,
                         DROPPED.format(2)]

    _, shapes, notes = drawn(korvane.render_carla(DATA / "carla" / "fbx_empty.fbx"))
    assert shapes == []
    assert notes[0] == NO_MESH


def test_ascii_fbx_assimp_wrote(tmp_path):
    """assimp repeats every face's vertices: the welded quad is one outline ring of four points,
    the tilted cube twelve faces, the marking yellow by its material."""
    fbx = assimp_fbx(DATA / "viewer" / "carla_scene.obj", tmp_path / "scene.fbx")
    text = fbx.read_text()
    assert text.startswith("; FBX 7.")
    assert text.count("PolygonVertexIndex: *6 {") == 2  # no shared vertex in the quads
    svg = korvane.render_carla(fbx)
    root, shapes, notes = drawn(svg)
    assert Counter((tag, cls) for tag, cls, _ in shapes) == {
        ("polygon", "kv-terrain"): 12,
        ("polygon", "kv-surface"): 1,
        ("polygon", "kv-mark kv-mark-yellow"): 1}
    assert [len(points(e)) for _, cls, e in shapes if cls != "kv-terrain"] == [4, 4]
    assert all(len(points(e)) == 3 for _, cls, e in shapes if cls == "kv-terrain")
    assert notes[:3] == [
        "3 meshes, tagged by name the way CARLA tags them: 1 RoadLines, 1 Roads, 1 Terrain",
        COLOURS, BOTH.format(2, 1, "its")]
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) == 3


def test_files_it_cannot_draw(tmp_path):
    binary = assimp_fbx(DATA / "viewer" / "carla_scene.obj", tmp_path / "binary.fbx", "-f fbxa")
    assert binary.read_bytes().startswith(b"Kaydara FBX Binary")
    (tmp_path / "cut.fbx").write_text("Objects: {\n\tGeometry: 1 {\n\t}\n}\nConnec")
    (tmp_path / "latin1.fbx").write_bytes(b"Objects: {\n\tModel: 1, \"Caf\xe9\"\n}\n")
    cases = [
        (tmp_path / "none.fbx", f"{tmp_path / 'none.fbx'}: No such file or directory (os error 2)"),
        (tmp_path / "latin1.fbx", f"{tmp_path / 'latin1.fbx'}: the file is not UTF-8 text"),
        (tmp_path / "cut.fbx",
         "the file could not be read: the FBX document ends in the middle of a node name"),
    ]
    for path, message in cases:
        assert error_of(lambda: korvane.render_carla(path))[:2] == (RuntimeError, message)
    # A binary FBX stops at the text check or at the reader's first fault.
    kind, message, _ = error_of(lambda: korvane.render_carla(binary))
    assert kind is RuntimeError
    assert message == f"{binary}: the file is not UTF-8 text" or message.startswith(
        "the file could not be read: ")
    kind, _, notes = error_of(lambda: korvane.render_carla(str(binary).encode()))
    assert (kind, notes) == (TypeError, ["while processing 'path'"])


@pytest.mark.skipif(not hasattr(korvane.Map, "export_carla"), reason="export_carla is not built")
def test_the_small_town_export(tmp_path):
    import runpy
    town = runpy.run_path(str(DATA.parents[1] / "examples" / "small_town.py"))["m"]
    result = town.export_carla(tmp_path / "carla")
    root, shapes, notes = drawn(korvane.render_carla(result["fbx"]))
    assert notes[0].startswith(f"{result['meshes']} meshes, tagged by name the way CARLA tags them")
    assert shapes
