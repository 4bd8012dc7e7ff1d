"""Stations on a paramPoly3 where CARLA's own OpenDRIVE parser puts them (its client wheel,
offline: `carla.Map(name, text)`), which is at their length along the curve: a file whose
stations the parameter would put elsewhere, read by korvane, gives CARLA's heights and lane
centres; and korvane's own files, read by CARLA, give korvane's heights on every driving
lane, and its lane centres wherever CARLA's own evaluation holds. CARLA leaves superelevation
and lane heights out of its waypoints' heights, so the lanes that have either are left aside
for heights. In plan, CARLA walks a paramPoly3 as a polyline of its own, which strays from the
curve by about 35 mm·m over its radius (8.7 mm at 5 m, 0.8 mm at 40 m, measured with 0.9.16,
on the reference line itself), and an offset lane strays further where the radius is not
much more than the offset: lane centres are held to CARLA's where the radius is at least 40 m
and more than twice the lane's offset.

Lanes are paired through the export's trace, and each map vertex's station is the one whose
reference-line normal passes through it (opendrive_eval); a vertex the map put on the straight
between its neighbours (where they lie further apart than its step) is left aside, as the
tests of the map against its own file leave it."""

from __future__ import annotations

import json
import math
import pathlib
import runpy

import pytest

import korvane
import maps
from korvane import Lane, Map
from opendrive_eval import OpenDriveDoc, _on_chord, lane_numbers

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOLERANCE = 1e-3  # metres
# The least radius of a curve along which CARLA's lane centres keep within TOLERANCE of it.
CARLA_RADIUS = 40.0

# A straight paramPoly3 u = 50p + 50p² (100 m long, its length along the curve) under a grade of
# 0.1 and with a lane widening by 0.02 per metre: at x = 50 the station is 50, not the
# parameter's 61.8.
PARAMPOLY3_STATIONS = """<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="7" name="pp"/>
  <road id="1" length="100" junction="-1">
    <planView>
      <geometry s="0" x="0" y="0" hdg="0" length="100"><paramPoly3 aU="0" bU="50" cU="50" dU="0" aV="0" bV="0" cV="0" dV="0" pRange="normalized"/></geometry>
    </planView>
    <elevationProfile><elevation s="0" a="0" b="0.1" c="0" d="0"/></elevationProfile>
    <lanes><laneSection s="0">
      <center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving"><width sOffset="0" a="3" b="0.02" c="0" d="0"/></lane></right>
    </laneSection></lanes>
  </road>
</OpenDRIVE>
"""
SHARED = ROOT.parent / "shared" / "repro" / "conversions" / "parampoly3_stations.xodr"


def station_files():
    yield "inline", PARAMPOLY3_STATIONS
    if SHARED.is_file():
        yield "shared", SHARED.read_text(encoding="utf-8")


STATION_FILES = list(station_files())


@pytest.mark.parametrize("name,text", STATION_FILES, ids=[name for name, _ in STATION_FILES])
def test_a_paramPoly3s_stations_lie_where_carla_puts_them(name, text, tmp_path):
    path = tmp_path / f"{name}.xodr"
    path.write_text(text, encoding="utf-8")
    m = korvane.read_opendrive(path)
    (lane,) = m.lane_ids()
    points = m.lane_centerline(lane)
    centres = {}
    for x in (25.0, 50.0, 75.0):
        # The map's lane centre at x, between its vertices on either side: at the length along
        # the curve, the grade's height and half the lane's width.
        i = next(i for i in range(1, len(points)) if points[i][0] >= x)
        (x0, y0, z0), (x1, y1, z1) = points[i - 1][:3], points[i][:3]
        u = (x - x0) / (x1 - x0)
        centres[x] = y, z = y0 + u * (y1 - y0), z0 + u * (z1 - z0)
        assert abs(z - 0.1 * x) <= TOLERANCE and abs(y + (3 + 0.02 * x) / 2) <= TOLERANCE
    carla = pytest.importorskip("carla")
    found = carla.Map(name, text)
    for x, (y, z) in centres.items():
        # CARLA's: the road runs along x, so the station is x; its y axis points the other way.
        where = found.get_waypoint_xodr(1, -1, x).transform.location
        assert abs(where.z - z) <= TOLERANCE, (x, where.z, z)
        assert abs(-where.y - y) <= TOLERANCE, (x, -where.y, y)


def two_levels() -> Map:
    """Two one-lane roads 4 m apart in height, joined through one junction by a connector
    from (-10, 0, 0) to (0, 10, 4)."""
    m = Map(name="levels")
    low = m.add_road([Lane(3.5)], start=(-40, 0, 0), end=(-10, 0, 0), name="low")
    high = m.add_road([Lane(3.5)], start=(0, 10, 4), end=(0, 40, 4), name="high")
    m.connect(low, high, junction=m.add_junction("turn"), ends=("end", "start"))
    return m


def quickstart() -> Map:
    return runpy.run_path(str(ROOT / "examples" / "quickstart.py"), run_name="quickstart")["m"]


def motorway() -> Map:
    return runpy.run_path(str(ROOT / "examples" / "motorway.py"), run_name="motorway")["m"]


def grid() -> Map:
    return maps.build_grid_town(Map(name="grid"), 3).map


def carla_misses(carla, m: Map, folder: pathlib.Path):
    """Korvane's vertices against CARLA's waypoints at the same lane and station: the misses
    in height (lanes without superelevation or lane heights) and in plan (where CARLA's
    evaluation holds), and how many vertices of connecting roads (a cubic in the file) were
    held to each."""
    path = folder / "map.xodr"
    m.export_opendrive(path)
    text = path.read_text(encoding="utf-8")
    links = json.loads((folder / "map.xodr.trace.json").read_text())["links"]
    doc = OpenDriveDoc(text)
    found = carla.Map("korvane", text)
    heights, plans, checked = [], [], {"height": 0, "plan": 0}
    for lane, (road_id, written, number) in lane_numbers(links).items():
        road = doc.roads[road_id]
        section_index = road.section_index(written)
        section = road.sections[section_index]
        if section.lanes[number].type != "driving":
            continue
        end = road.sections[section_index + 1].s if section_index + 1 < len(road.sections) \
            else road.length
        banked = any(any(c != 0 for c in poly) for poly in road.superelevation.polys)
        raised = any(abs(v) >= 1e-12 for h in section.lanes[number].heights for v in h[1:])
        cubic = road.geometries[0].kind == "paramPoly3"
        points = m.lane_centerline(lane)
        for i, p in enumerate(points):
            if _on_chord(points, i):
                continue  # a point the map put on the straight between two of its own
            guess = section.s + (end - section.s) * i / max(len(points) - 1, 1)
            # Inside the section, where CARLA finds the lane under this number.
            s = min(max(road.nearest_station(p[0], p[1], guess), section.s + 1e-6), end - 1e-4)
            waypoint = found.get_waypoint_xodr(int(road_id), number, s)
            assert waypoint is not None, (lane, road_id, number, s)
            where = waypoint.transform.location
            if not (banked or raised):
                checked["height"] += cubic
                if abs(where.z - p[2]) > TOLERANCE:
                    heights.append((lane, i, s, where.z, p[2]))
            offset = abs(road.lane_t(number, s, section))
            if road.geometry_at(s).least_radius() > max(2 * offset, CARLA_RADIUS):
                checked["plan"] += cubic
                miss = math.hypot(where.x - p[0], -where.y - p[1])
                if miss > TOLERANCE:
                    plans.append((lane, i, s, miss))
    return heights, plans, checked


@pytest.mark.parametrize("build", [quickstart, motorway, grid, two_levels],
                         ids=["quickstart", "motorway", "grid", "two_levels"])
def test_carla_finds_korvanes_heights_and_lanes_where_korvane_has_them(build, tmp_path):
    carla = pytest.importorskip("carla")
    heights, plans, checked = carla_misses(carla, build(), tmp_path)
    assert heights == []
    assert plans == []
    # The connecting roads are the cubics: they are held to CARLA too (in plan where a
    # connector runs straight or wide enough, which the quarter turn of two_levels does not).
    assert checked["height"] > 10, checked
    assert checked["plan"] > 0 or build is two_levels, checked
