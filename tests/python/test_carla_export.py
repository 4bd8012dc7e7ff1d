"""Map.export_carla and Map.carla_warnings from Python.

The README's small town (lights, crosswalks, a bridge) exported and read back by real readers:
the FBX by `assimp info`, the OBJ by trimesh, the .xodr by the 1.7 schema, the JSON files and
the trace by json and hashlib. Then the options as one table, and the warnings as another."""

import hashlib
import json
import math
import os
import pathlib
import re
import runpy
import subprocess
import sys

import numpy as np
import pytest
import trimesh

from assimp_info import assimp_info
from consumers import opendrive_checker  # noqa: F401
from korvane import Alignment, Lane, Map
from maps import build_grid_town, crossroads, straight_road

HERE = pathlib.Path(__file__).resolve().parent

ROOT = pathlib.Path(__file__).resolve().parents[2]
KEYS = ["descriptor", "script", "obj", "fbx", "xodr", "props", "furniture", "map_logic",
        "lights", "signs", "meshes", "triangles", "labels", "textures"]
LABEL_ORDER = ["None", "Roads", "Sidewalks", "Buildings", "Fences", "Vegetation", "Terrain",
               "RoadLines", "Ground", "TrafficLight", "TrafficSigns"]


def small_town():
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def sha256(path):
    return "sha256:" + hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


@pytest.fixture(scope="module")
def town_package(tmp_path_factory):
    directory = tmp_path_factory.mktemp("carla")
    return directory, small_town().export_carla(directory)


def test_the_small_town_package_reads_back(town_package, opendrive_checker):
    directory, result = town_package
    assert list(result) == KEYS
    folder = directory / "small_town"
    assert result["fbx"] == str(folder / "small_town.fbx")
    assert result["descriptor"] == str(directory / "small_townPackage.json")
    assert (result["lights"], result["signs"]) == (4, 0)
    assert list(result["labels"]) == [k for k in LABEL_ORDER if k in result["labels"]]
    assert result["labels"]["TrafficLight"] == 4 and all(result["labels"].values())
    assert result["textures"] and all(t.startswith("Textures/") for t in result["textures"])

    info = assimp_info(result["fbx"])
    assert info.totals["Faces"] == result["triangles"]
    assert len(info.nodes) == result["meshes"]
    objects = trimesh.load(result["obj"], process=False, split_objects=True,
                           group_material=False).geometry
    assert objects and sum(name.startswith("object/") for name in objects) == 4  # crosswalks

    assert opendrive_checker.schema_errors(result["xodr"]) == []
    text = pathlib.Path(result["xodr"]).read_text()
    (georeference,) = re.findall(r"<geoReference><!\[CDATA\[(.*?)\]\]></geoReference>", text)
    assert georeference == ("+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +datum=WGS84"
                            " +units=m +no_defs")

    descriptor = json.loads(pathlib.Path(result["descriptor"]).read_text())
    assert descriptor["maps"][0]["xodr"] == "./small_town/small_town.xodr"
    manifest = json.loads(pathlib.Path(result["furniture"]).read_text())
    assert len(manifest["lights"]) == 4
    assert json.loads(pathlib.Path(result["map_logic"]).read_text())

    trace = json.loads((directory / "small_town.carla.trace.json").read_text())
    assert trace["format"] == "carla"
    listed = [directory / f["path"] for f in trace["files"]]
    textures = folder / "Textures"
    assert listed == [pathlib.Path(p) for p in (
        result["descriptor"], result["xodr"], result["furniture"], result["map_logic"], result["script"],
        textures / "polyhaven.manifest", textures / "CREDITS.md")]
    assert [f["sha256"] for f in trace["files"]] == [sha256(p) for p in listed]
    actors = [link for link in trace["links"] if link["ref"].startswith("actor:")]
    assert len(actors) == 4


@pytest.mark.parametrize("buildings, written", [("props", True), ("omitted", False)])
def test_buildings_as_props_or_left_out(tmp_path, buildings, written):
    m = Map(name="Row")
    straight_road(m, "main", length=120)
    m.add_pad([(10, 5, 0), (110, 5, 0), (110, 40, 0), (10, 40, 0)], buildings="town")
    result = m.export_carla(tmp_path, buildings=buildings, furniture=False)
    props = tmp_path / "Row" / "Row_Buildings.fbx"
    assert props.exists() is written and (tmp_path / "Row" / "furniture.manifest").exists() is written
    assert result["props"] == (str(props) if written else None)
    assert result["furniture"] == (str(tmp_path / "Row" / "furniture.manifest") if written else None)
    if written:
        assert assimp_info(props).totals["Faces"] > 0


def test_the_georeference_is_the_origins_latitude_then_longitude(tmp_path):
    import pyproj
    m = Map(name="Munich", origin=(48.1, 11.5, 520.0))
    straight_road(m)
    result = m.export_carla(tmp_path, furniture=False)
    text = pathlib.Path(result["xodr"]).read_text()
    (georeference,) = re.findall(r"<geoReference><!\[CDATA\[(.*?)\]\]></geoReference>", text)
    assert georeference == ("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 "
                            "+datum=WGS84 +units=m +no_defs")
    to_geographic = pyproj.Transformer.from_crs(georeference, "EPSG:4326", always_xy=True)
    assert to_geographic.transform(0, 0) == pytest.approx((11.5, 48.1))


def script_flags(result):
    lines = pathlib.Path(result["script"]).read_text().splitlines()
    return {line.split(" = ")[0]: line.split(" = ")[1] for line in lines
            if line.startswith(("OWN_TEXTURES = ", "FURNITURE = ", "WATER = "))}


def test_a_river_alone_sets_the_water_flag(tmp_path):
    m = Map(name="Brook")
    m.add_river([(-150, 0, 0), (150, 10, 0)], 10, 2)
    result = m.export_carla(tmp_path)
    fbx = pathlib.Path(result["fbx"]).read_text()
    assert '"Material::M_Water_Flowing"' in fbx and "M_Water_Still" not in fbx
    assert script_flags(result) == {"OWN_TEXTURES": "False", "FURNITURE": "False",
                                    "WATER": "True"}


# ---- the options ------------------------------------------------------------------------

@pytest.mark.parametrize("map_name, kwargs, name, package", [
    ("3 lanes", {}, "M3_lanes", "M3_lanesPackage"),
    ("3 lanes", {"package": "my pkg"}, "M3_lanes", "my_pkg"),
    (None, {}, "korvane", "korvanePackage"),
    ("   ", {}, "korvane", "korvanePackage"),
    ("!?.", {}, "Map", "MapPackage"),
    ("ignored", {"name": "Given Name"}, "Given_Name", "Given_NamePackage"),
])
def test_names_and_packages(tmp_path, map_name, kwargs, name, package):
    m = Map(name=map_name) if map_name is not None else Map()
    straight_road(m)
    result = m.export_carla(tmp_path, furniture=False, **kwargs)
    assert result["fbx"] == str(tmp_path / name / f"{name}.fbx")
    assert result["descriptor"] == str(tmp_path / f"{package}.json")
    assert (tmp_path / f"{name}.carla.trace.json").is_file()


BUILDINGS_REFUSAL = ("`{}` is not a place to put buildings: `in_map` stands them in the level "
                     "and lets CARLA tag them Terrain, `props` has them tagged Buildings and not "
                     "placed, `omitted` leaves them out")


@pytest.mark.parametrize("word, refused_as", [
    ("IN-MAP", None), ("Map", None), ("OFF", None), ("PROPS", None),
    ("Attic", "attic"), ("roof", "roof"), (" map", " map"), ("", ""),
])
def test_buildings_words(word, refused_as):
    m = Map()
    straight_road(m)
    if refused_as is None:
        assert isinstance(m.carla_warnings(buildings=word), list)
    else:
        with pytest.raises(ValueError) as raised:
            m.carla_warnings(buildings=word)
        assert str(raised.value) == BUILDINGS_REFUSAL.format(refused_as)


def script_root(result):
    (line,) = [l for l in pathlib.Path(result["script"]).read_text().splitlines()
               if l.startswith("CARLA_ROOT = ")]
    return line.removeprefix("CARLA_ROOT = ")


@pytest.mark.parametrize("environment, argument, recorded", [
    (None, None, "None"),
    ("/opt/env-carla", None, '"/opt/env-carla"'),
    ("/opt/env-carla", "/opt/arg-carla", '"/opt/arg-carla"'),
    ("", None, '""'),
    # A root that is not UTF-8, as Python hands it over: recorded as the bytes it stands for,
    # which the script's literal gives back as the same surrogate escape.
    (None, "/opt/ca\udcffrla", '"/opt/ca\\udcffrla"'),
])
def test_the_carla_root(tmp_path, monkeypatch, environment, argument, recorded):
    if environment is None:
        monkeypatch.delenv("CARLA_ROOT", raising=False)
    else:
        monkeypatch.setenv("CARLA_ROOT", environment)
    m = Map(name="Root")
    straight_road(m)
    assert script_root(m.export_carla(tmp_path, carla_root=argument)) == recorded


def test_carla_root_must_be_a_str(tmp_path):
    m = Map()
    straight_road(m)
    with pytest.raises(TypeError):
        m.export_carla(tmp_path, carla_root=pathlib.Path("/opt/carla"))


def test_no_trace_and_no_furniture(tmp_path):
    m = Map(name="Cross")
    crossroads(m)
    with_trace = m.export_carla(tmp_path / "a")
    without = m.export_carla(tmp_path / "b", trace=False)
    assert (tmp_path / "a" / "Cross.carla.trace.json").is_file()
    assert not (tmp_path / "b" / "Cross.carla.trace.json").exists()
    assert [with_trace[k] for k in KEYS[8:]] == [without[k] for k in KEYS[8:]]
    assert with_trace["lights"] > 0
    bare = m.export_carla(tmp_path / "c", furniture=False)
    assert (bare["lights"], bare["signs"]) == (0, 0)
    assert "TrafficLight" not in bare["labels"] and "TrafficSigns" not in bare["labels"]


def test_a_name_that_is_not_carla_safe_never_reaches_the_package(tmp_path):
    m = Map(name="Town")
    straight_road(m)
    result = m.export_carla(tmp_path, name='x"""; import os', package="p\nq")
    assert result["descriptor"] == str(tmp_path / "p_q.json")
    script = pathlib.Path(result["script"]).read_text()
    assert "beside the package for x_____import_os." in script
    compile(script, result["script"], "exec")


# ---- the warnings -----------------------------------------------------------------------

LAND_ROADS = ("the land past the 8 m verge is at the roads' own heights, out to 150 m beyond "
              "the network: flat where the roads are flat and sloping between roads at "
              "different heights, because a road network says nothing more about the land it "
              "runs through. Hills are CARLA's editor's to add")
ROUGHNESS = ("roughness maps are fetched into the package but not wired into the FBX: the "
             "format's material model is Phong, which has a shininess exponent and no "
             "roughness map. They are there for a material rebuilt in the editor")
NO_GROUND = ("there is no ground at all past the roads: the verge and the ground are both "
             "switched off, so the land stops at the network's outermost edges and a vehicle "
             "that leaves a road there drives off the map")
NO_SURFACE = ("the map produced no surface at all: a CARLA package needs a mesh, and an .xodr "
              "on its own imports as an empty level")


def signed_road(m, codes=(), lights=0):
    road = straight_road(m, lanes=None)
    for code in codes:
        m.add_traffic_sign(road.lane(0), code)
    for i in range(lights):
        m.add_traffic_light(road.lane(i % 2), "end" if i < 2 else "start")
    return m


def sidewalk_road(m):
    from maps import street_lanes
    return m.add_road(street_lanes(), start=(0, 0, 0), end=(80, 0, 0), name="main")


def test_warnings_of_a_road_only_map():
    m = Map()
    straight_road(m)
    warnings = m.carla_warnings()
    assert warnings[0] == LAND_ROADS and warnings[-1] == ROUGHNESS
    assert m.carla_warnings(verge_width=0, ground_extent=0)[0] == NO_GROUND


def test_a_map_named_terrain_is_tagged_terrain_throughout():
    m = Map(name="Terrain Park")
    sidewalk_road(m)
    warnings = m.carla_warnings()
    assert warnings[0].startswith("the map is called `Terrain_Park`, which holds `Terrain`:")
    tagged = [w for w in warnings if " meshes will be tagged " in w]
    assert tagged and all("`Terrain` (10) rather than `Sidewalks`" in w for w in tagged)
    assert {w.split()[1] for w in tagged} <= {"sidewalk", "curb", "gutter"}
    assert "sidewalk" in {w.split()[1] for w in tagged}


def test_a_map_with_no_surface():
    m = Map()
    warnings = m.carla_warnings()
    assert warnings[0] == NO_SURFACE
    assert not any("will be tagged" in w or "ValidateStaticMesh" in w for w in warnings)
    assert warnings[-1] == ROUGHNESS


@pytest.mark.parametrize("codes, lights, furniture, expected, absent", [
    (["stop"], 2, False,
     "2 traffic lights and 1 sign are in the .xodr and not in the FBX, so CARLA spawns its own",
     "are props, placed by the package's script"),
    (["speed_limit_110", "speed_limit_25"], 0, None,
     "1 110 km/h sign will get CARLA's own plate spawned beside it",
     "codes CARLA has no meaning for"),
])
def test_furniture_warnings(codes, lights, furniture, expected, absent):
    m = Map()
    signed_road(m, codes, lights)
    warnings = m.carla_warnings(furniture=furniture)
    assert any(w.startswith(expected) for w in warnings), warnings
    assert not any(absent in w for w in warnings)


def test_buildings_omitted_are_counted_and_not_classed():
    m = Map(name="Row")
    straight_road(m, "main", length=120)
    m.add_pad([(10, 5, 0), (110, 5, 0), (110, 40, 0), (10, 40, 0)], buildings="town")
    n = len(m.building_ids())
    assert n > 0
    warnings = m.carla_warnings(buildings="omitted")
    assert f"{n} buildings were not written: the package has roads and no town" in warnings
    in_map = m.carla_warnings()
    assert any(w.startswith(f"{n} buildings are in the map's FBX") for w in in_map)


CONNECTORS = re.compile(
    r"^(\d+) junction connectors? (?:each carry their|carries its) own surface")
COPLANAR = "The overlap is coplanar and will z-fight"
NOT_LEVEL = re.compile(r"^1 junction is not level: .*: junction/tee by up to (\d+\.\d\d) m$")


def sloped_tee(m, rise, name="tee", x=0.0):
    """West and east streets at height 0 and a south street at `rise` meeting at
    junction/{name} centred at (x, 0), whose arms end 10 m from its centre; every movement
    connected."""
    from maps import street_lanes
    west = m.add_road(street_lanes(), start=(x - 60, 0, 0), end=(x - 10, 0, 0),
                      name=f"{name}_west")
    east = m.add_road(street_lanes(), start=(x + 10, 0, 0), end=(x + 60, 0, 0),
                      name=f"{name}_east")
    south = m.add_road(street_lanes(), start=(x, -60, rise), end=(x, -10, rise),
                       name=f"{name}_south")
    tee = m.add_junction(name)
    arms = [(west, "end"), (east, "start"), (south, "end")]
    for i, (a, end_a) in enumerate(arms):
        for b, end_b in arms[i + 1:]:
            m.connect(a, b, junction=tee, ends=(end_a, end_b))
    return m


def straight_through(m):
    """One lane running on through junction/on: its one connector overlaps no other."""
    west = m.add_road([Lane(3.5)], start=(-60, 0, 0), end=(-10, 0, 0), name="west")
    east = m.add_road([Lane(3.5)], start=(10, 0, 0), end=(60, 0, 0), name="east")
    m.connect(west, east, junction=m.add_junction("on"))


def heights_on_a_grid(triangles, x0, y0, step, shape, margin=0.001):
    """The surface's height at the points (x0 + i·step, y0 + j·step), NaN off it and within
    `margin` of a triangle's edge (surfaces that only touch there do not overlap)."""
    z = np.full(shape, np.nan)
    for a, b, c in triangles:
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        if abs(area) < 1e-9:
            continue
        if area < 0:
            b, c = c, b
        lo = np.maximum(np.floor((np.minimum(np.minimum(a, b), c)[:2] - (x0, y0)) / step), 0)
        hi = np.minimum(np.ceil((np.maximum(np.maximum(a, b), c)[:2] - (x0, y0)) / step),
                        (shape[1] - 1, shape[0] - 1))
        i = np.arange(lo[0], hi[0] + 1, dtype=int)
        j = np.arange(lo[1], hi[1] + 1, dtype=int)
        x, y = np.meshgrid(x0 + step * i, y0 + step * j)
        # Each corner's weight: the point's distance from the opposite edge, over the corner's.
        weights = []
        for p, q, r in ((b, c, a), (c, a, b), (a, b, c)):
            length = np.hypot(q[0] - p[0], q[1] - p[1])
            away = ((q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])) / length
            weights.append((away, away / (abs(area) / length)))
        inside = np.logical_and.reduce([away >= margin for away, _ in weights])
        height = sum(w * corner[2] for (_, w), corner in zip(weights, (a, b, c)))
        block = z[j[0]:j[-1] + 1, i[0]:i[-1] + 1]
        block[inside] = height[inside]
    return z


def largest_overlap(obj, within, step=0.01):
    """The largest height between two road surfaces of the OBJ lying wholly `within` a plan
    box, where they overlap: sampled on a grid of `step` metres."""
    scene = trimesh.load(obj, process=False, split_objects=True, group_material=False)
    surfaces = []
    for name, mesh in scene.geometry.items():
        v = np.asarray(mesh.vertices)
        v = np.column_stack([v[:, 0], -v[:, 2], v[:, 1]])  # the OBJ is y-up: (x, z, -y)
        (x0, y0), (x1, y1) = within
        if "_Road_Road_" in name and ((v[:, 0] >= x0) & (v[:, 0] <= x1) & (v[:, 1] >= y0)
                                      & (v[:, 1] <= y1)).all():
            surfaces.append(v[np.asarray(mesh.faces)])
    assert len(surfaces) >= 2
    (x0, y0), (x1, y1) = within
    shape = (int((y1 - y0) / step) + 2, int((x1 - x0) / step) + 2)
    grids = [heights_on_a_grid(t, x0, y0, step, shape) for t in surfaces]
    return max(np.nanmax(np.abs(a - b), initial=0.0)
               for k, a in enumerate(grids) for b in grids[k + 1:])


@pytest.mark.parametrize("rise", [1.2, 0.03, 0.05, 0.08])
def test_connector_surfaces_overlapping_at_different_heights_are_named(tmp_path, rise):
    """A T junction whose south arm meets the others `rise` m up, 1.2 m or a few centimetres:
    its connectors' road surfaces cross one above the other, and the warning names the
    junction with the largest height between them that the OBJ holds (2 to 6 cm for an arm 3 to
    8 cm up, which shows as plainly), where it once called the overlap coplanar."""
    m = sloped_tee(Map(name="tee"), rise)
    warnings = m.carla_warnings()
    said = [w for w in warnings if NOT_LEVEL.match(w)]
    assert len(said) == 1, warnings
    assert not any(COPLANAR in w for w in warnings)
    assert any(CONNECTORS.match(w) for w in warnings)
    height = float(NOT_LEVEL.match(said[0]).group(1))
    if rise < 0.1:
        assert 0.02 <= height <= 0.06
    obj = m.export_carla(tmp_path)["obj"]
    eps = 1e-6
    measured = largest_overlap(obj, ((-10 - eps, -10 - eps), (10 + eps, 10 + eps)))
    assert measured > rise / 2
    assert abs(height - measured) <= 0.01


SURFACES = ("{} own surface, so the carriageway inside a junction is written once per movement "
            "through it{}; CARLA's own maps have a single junction surface, which a road network "
            "has no way to describe")


def connectors_carry(count: str) -> str:
    return (f"{count} junction connector carries its" if count == "1"
            else f"{count} junction connectors each carry their")
LEVEL_TOO = ". Where a junction is level the overlap is coplanar and will z-fight"

# (map, what the connectors' sentence says after "through it", whether junction/tee is named
# as not level). Coplanar only where connectors overlap on the level; nothing of either where
# no two connectors overlap.
JUNCTION_SENTENCES = {
    "level crossroads": (crossroads, ". " + COPLANAR, False),
    "level tee": (lambda m: sloped_tee(m, 0.0), ". " + COPLANAR, False),
    "no overlap": (straight_through, "", False),
    "a level tee beside a sloped one": (
        lambda m: sloped_tee(sloped_tee(m, 0.0, "flat", x=-200), 1.2), LEVEL_TOO, True),
}


@pytest.mark.parametrize("case", JUNCTION_SENTENCES)
def test_the_junction_sentences_say_what_the_connector_surfaces_do(case):
    make, clause, not_level = JUNCTION_SENTENCES[case]
    m = Map(name="level")
    make(m)
    junction = [w for w in m.carla_warnings() if "junction" in w]
    count = CONNECTORS.match(junction[0]).group(1)
    assert junction[0] == SURFACES.format(connectors_carry(count), clause)
    assert [bool(NOT_LEVEL.match(w)) for w in junction[1:]] == ([True] if not_level else [])


# ---- the point-cloud map ----------------------------------------------------------------

PCD_HEADER_LINES = 11


def pcd_header_length(data: bytes) -> int:
    return data.index(b"DATA binary\n") + len(b"DATA binary\n")


def read_cells(folder):
    import pypcd4
    cells = {}
    for path in sorted(folder.glob("*.pcd")):
        cloud = pypcd4.PointCloud.from_path(path)
        data = path.read_bytes()
        assert data.count(b"\n", 0, pcd_header_length(data)) == PCD_HEADER_LINES
        assert cloud.metadata.width == cloud.metadata.points == cloud.points
        assert len(data) == pcd_header_length(data) + 12 * cloud.points
        cells[path.name] = cloud.numpy(("x", "y", "z"))
    return cells


def test_the_small_town_point_cloud_reads_back(tmp_path):
    import yaml
    result = small_town().export_pointcloud_map(tmp_path, spacing=1.0, ground_extent=20.0)
    assert list(result) == ["directory", "metadata", "cells", "points"]
    assert result["directory"] == str(tmp_path / "pointcloud_map")
    cells = read_cells(tmp_path / "pointcloud_map")
    metadata = yaml.safe_load((tmp_path / "pointcloud_map_metadata.yaml").read_text())
    assert metadata.pop("x_resolution") == metadata.pop("y_resolution") == 20.0
    assert sorted(metadata) == sorted(cells) and result["cells"] == len(cells)
    assert result["points"] == sum(len(points) for points in cells.values())
    for name, points in cells.items():
        ix, iy = (int(i) for i in name.removesuffix(".pcd").split("_"))
        assert metadata[name] == [ix * 20, iy * 20]
        assert (points[:, 0] // 20 == ix).all() and (points[:, 1] // 20 == iy).all()
    # The bridge deck 8 m up is in the cloud, with the map's own heights.
    assert max(points[:, 2].max() for points in cells.values()) > 7.5


@pytest.mark.parametrize("projection, cells, digest", [
    ("local_cartesian", 361, "0485a99c265df2a4dd10800c0d99031d9bb12242740328bf4e07638dc35c19d0"),
    ("mgrs", 362, "0965e15712c4d24bc14455e0ac9daa173566e8fdbc458706c354760ac614af58"),
])
def test_the_cloud_of_a_grid_town_is_the_bytes_it_has_always_been(tmp_path, projection, cells,
                                                                   digest):
    """A 2 x 2 grid town's cloud, every file's name and bytes in one digest: the sampling, the
    voxels kept, their order, the cells and the frame, pinned."""
    m = Map(name="pinned", origin=(59.91, 10.75, 5.0), projection=projection)
    build_grid_town(m, 2)
    result = m.export_pointcloud_map(tmp_path, spacing=0.75, cell_size=30)
    assert (result["cells"], result["points"]) == (cells, 521437)
    h = hashlib.sha256()
    for f in sorted(tmp_path.rglob("*")):
        if f.is_file():
            h.update(str(f.relative_to(tmp_path)).encode() + b"\0" + f.read_bytes())
    assert h.hexdigest() == digest


def test_an_mgrs_cloud_is_in_the_lanelet2_frame(tmp_path):
    import lanelet2
    origin = (59.91, 10.75, 5.0)
    clouds = {}
    for projection in ("local_cartesian", "mgrs"):
        m = Map(name="small", origin=origin, projection=projection)
        straight_road(m, start=(10.0, 10.0, 0.0))
        # One cell holds everything in both frames, so the two clouds pair point by point.
        m.export_pointcloud_map(tmp_path / projection, verge_width=0, ground_extent=0,
                                cell_size=1000000)
        (clouds[projection],) = read_cells(tmp_path / projection / "pointcloud_map").values()
        if projection == "mgrs":
            m.export_lanelet2(tmp_path / "mgrs.osm")
    projector = lanelet2.projection.LocalCartesianProjector(lanelet2.io.Origin(*origin))
    loaded, errors = lanelet2.io.loadRobust(str(tmp_path / "mgrs.osm"), projector)
    assert list(errors) == []
    plain, framed = clouds["local_cartesian"], clouds["mgrs"]
    assert plain.shape == framed.shape
    assert (plain[:, 2] == framed[:, 2]).all()  # z is the map's
    matched = 0
    for point in loaded.pointLayer:
        local = (float(point.attributes["local_x"]), float(point.attributes["local_y"]))
        near = ((plain[:, 0] - point.x) ** 2 + (plain[:, 1] - point.y) ** 2) < 1e-6
        for x, y in framed[near][:, :2]:
            assert (x, y) == pytest.approx(local, abs=0.01)
            matched += 1
    assert matched >= 3  # lane-end corners that are also mesh vertices


@pytest.mark.parametrize("kwargs, message", [
    ({"spacing": -1, "cell_size": 0}, "spacing is a length in metres, greater than zero; got -1"),
    ({"spacing": float("nan")}, "spacing is NaN, which is not a finite number"),
    ({"cell_size": 0}, "cell_size is a length in metres, greater than zero; got 0"),
    ({"cell_size": 20.5}, "cell_size is a whole number of metres, since Autoware's map loader "
                          "reads a cell's corner as an integer; got 20.5"),
    ({"cell_size": 1e300}, "cell_size is 1e+300, beyond what a map holds: its numbers are "
                           "within ±1000000000"),
    ({"spacing": 1e-6}, "a spacing of 0.000001 m would sample the surface at about"),
    # Numbers far from 1 with an exponent rather than in hundreds of digits.
    ({"spacing": -1e-320}, "spacing is a length in metres, greater than zero; got -1e-320"),
    ({"cell_size": 2.5e-8}, "cell_size is a whole number of metres, since Autoware's map "
                            "loader reads a cell's corner as an integer; got 2.5e-8"),
    ({"spacing": 1e-100}, "a spacing of 1e-100 m would sample the surface at about "),
    ({"buildings": "roof", "spacing": -1}, BUILDINGS_REFUSAL.format("roof")),
])
def test_point_cloud_refusals_come_before_anything_is_written(tmp_path, kwargs, message):
    m = Map()
    straight_road(m)
    with pytest.raises(ValueError) as raised:
        m.export_pointcloud_map(tmp_path / "out", **kwargs)
    assert str(raised.value).startswith(message)
    assert len(str(raised.value)) < 300
    assert not (tmp_path / "out").exists()


def mountain_road(legs):
    """A mountain road: legs of 700 m of polyline climbing 8 % with superelevation, joined by
    hairpin arcs of 15 m radius. Its ground is long thin triangles, whose grids of samples, set
    by their longest edges, are a hundred times the points they keep."""
    m = Map(name="mountain")
    x = y = z = heading = 0.0
    previous = None

    def lanes():
        return [Lane(3.0), Lane(3.0, "backward"), Lane(0.75, type_="shoulder"),
                Lane(0.75, "backward", type_="shoulder")]

    for k in range(legs):
        points, turn = [(x, y, z)], heading
        for s in range(14):
            turn += (0.25 if s % 2 else -0.25) if s else 0.0
            x, y, z = x + 50 * math.cos(turn), y + 50 * math.sin(turn), z + 0.08 * 50
            points.append((x, y, z))
        leg = m.add_road(lanes(), points=points, name=f"leg{k}", type_="rural",
                         speed_limit_kph=60,
                         superelevation=[(0.0, 0.0), (210.0, 0.06), (420.0, -0.06), (700.0, 0.0)])
        if previous is not None:
            m.connect(previous, leg)
        bend = Alignment((x, y, z), heading=turn)
        bend.arc(math.pi * 15.0, (1 if k % 2 == 0 else -1) / 15.0, rise=0.08 * math.pi * 15.0)
        hairpin = m.add_road(lanes(), alignment=bend, name=f"hairpin{k}", type_="rural",
                             speed_limit_kph=20)
        m.connect(leg, hairpin)
        (x, y, z), heading, previous = bend.point, bend.heading, hairpin
    return m


@pytest.mark.parametrize("legs", [1, 2, 4, 8, 16])
def test_a_long_road_is_written_at_the_default_spacing(tmp_path, legs):
    # The limit goes by the points a spacing keeps, which are about the surface's area over a
    # voxel's face: the estimate a refusal states, scaled from its spacing to the default one,
    # is within a factor of 2 of the points written there.
    m = mountain_road(legs)
    written = m.export_pointcloud_map(tmp_path / "cloud")["points"]
    with pytest.raises(ValueError) as refused:
        m.export_pointcloud_map(tmp_path / "fine", spacing=0.001)
    about = re.search(r"at about (\d+) points", str(refused.value))
    estimate = int(about[1]) * (0.001 / 0.5) ** 2
    assert written / 2 < estimate < written * 2, (written, estimate)
    assert not (tmp_path / "fine").exists()


MOUNTED_CLOUD = """
import json, os, sys
from korvane import Map
from maps import build_grid_town
out = sys.argv[1]
cells = os.path.join(out, "pointcloud_map")
first = build_grid_town(Map(name="grid"), 3).map.export_pointcloud_map(out, spacing=1.0)
with open(os.path.join(cells, "notes.txt"), "w") as notes:
    notes.write("mine")
second = build_grid_town(Map(name="grid"), 2).map.export_pointcloud_map(out, spacing=1.0)
with open(os.path.join(out, "pointcloud_map_metadata.yaml")) as metadata:
    listed = [line.split(":")[0] for line in metadata.read().splitlines()[2:]]
with open("/proc/self/mountinfo") as mounts:
    mounted = any(line.split()[4] == cells for line in mounts)
print(json.dumps({"cells": [first["cells"], second["cells"]], "names": sorted(os.listdir(cells)),
                  "listed": sorted(listed), "mounted": mounted}))
"""


def test_a_cell_folder_that_is_a_mount_point_is_written_in_place(tmp_path):
    # No rename moves a mount point, so the cells are written into it: each new one over its
    # name, then the metadata, then the old cells that no new one replaced. The folder is
    # bind-mounted in a mount namespace of the child's own, where a user may mount.
    out, source = tmp_path / "out", tmp_path / "source"
    (out / "pointcloud_map").mkdir(parents=True)
    source.mkdir()
    mounted = ["unshare", "-rm", "sh", "-c", 'mount --bind "$1" "$2" && exec "$3" -c "$4" "$5"',
               "sh", str(source), str(out / "pointcloud_map")]
    try:
        probe = subprocess.run(mounted + ["true", ""], capture_output=True, text=True)
    except FileNotFoundError:
        pytest.skip("no unshare to make a mount namespace with")
    if probe.returncode != 0:
        pytest.skip(f"no mount namespace to bind-mount the cell folder in: {probe.stderr.strip()}")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(HERE)] + sys.path))
    done = subprocess.run(mounted + [sys.executable, MOUNTED_CLOUD, str(out)],
                          capture_output=True, text=True, env=env, timeout=300)
    assert done.returncode == 0, done.stderr
    result = json.loads(done.stdout)
    assert result["mounted"]
    first, second = result["cells"]
    assert first > second > 0
    pcd = [name for name in result["names"] if name.endswith(".pcd")]
    assert len(pcd) == second and result["listed"] == sorted(pcd)
    assert sorted(set(result["names"]) - set(pcd)) == ["notes.txt"]


def test_cells_of_an_earlier_export_go_and_other_files_stay(tmp_path):
    folder = tmp_path / "pointcloud_map"
    folder.mkdir()
    for name in ("old.pcd", "notes.txt", ".pcd"):
        (folder / name).write_text("x")
    (folder / "dir.pcd").mkdir()
    (tmp_path / "target.pcd").write_text("kept")
    (folder / "link.pcd").symlink_to(tmp_path / "target.pcd")
    m = Map()
    # One short road at x just below zero: its points fall in column -1.
    m.add_road([Lane(3.5)], start=(-0.9, 5.0, 0.0), end=(-0.1, 5.0, 0.0), name="tiny")
    result = m.export_pointcloud_map(tmp_path, verge_width=0, ground_extent=0, kerb_height=0)
    names = sorted(p.name for p in folder.iterdir())
    assert names == sorted([".pcd", "-1_0.pcd", "dir.pcd", "notes.txt"])
    assert (tmp_path / "target.pcd").read_text() == "kept"
    assert (tmp_path / "pointcloud_map_metadata.yaml").read_text() == (
        "x_resolution: 20.0\ny_resolution: 20.0\n-1_0.pcd: [-20, 0]\n")
    assert result["cells"] == 1


def test_buildings_in_the_cloud_unless_omitted(tmp_path):
    m = Map(name="Row")
    straight_road(m, "main", length=120)
    m.add_pad([(10, 5, 0), (110, 5, 0), (110, 40, 0), (10, 40, 0)], buildings="town")
    counts = {word: m.export_pointcloud_map(tmp_path / word, buildings=word, spacing=1.0,
                                            ground_extent=0)["points"]
              for word in ("props", "in_map", "omitted")}
    assert counts["props"] == counts["in_map"] > counts["omitted"]
