"""The OpenDRIVE file read the way the standard reads it: lane centres where the map has them
(paramPoly3 stations included), the asam-qc-opendrive checker without a finding on the maps
that have junctions at different heights, a motorway corridor and banked curves, and the
planned roads of a corridor written without curvature pulses."""

import json
import math

import pytest

import maps
from korvane import Alignment, Lane, Map
from opendrive_eval import OpenDriveDoc, curvature_steps, lane_centre_misses, lane_numbers
from consumers import opendrive_checker  # noqa: F401


class Written:
    def __init__(self, m, plan=None):
        self.m, self.plan = m, plan
        self.text = m.to_opendrive_xml()
        self.doc = OpenDriveDoc(self.text)
        self.links = None

    def trace_links(self, tmp_path_factory):
        if self.links is None:
            path = tmp_path_factory.mktemp("trace") / "map.xodr"
            self.m.export_opendrive(path)
            self.links = json.loads((path.parent / "map.xodr.trace.json").read_text())["links"]
        return self.links


@pytest.fixture(scope="module")
def corridor():
    m = Map(name="corridor")
    plan = maps.interchange_corridor(m)
    return Written(m, plan)


@pytest.fixture(scope="module")
def raised():
    return Written(maps.raised_crossroads(Map(name="raised")))


def banked_left_hand():
    m = Map(name="banked", handedness="lht")
    a = Alignment((0, 0, 0))
    a.line(30)
    a.arc(60, 1 / 80)
    a.line(30)
    m.add_road([Lane(3.5, "backward"), Lane(3.5)], alignment=a,
               superelevation=[(30, 0.05), (90, 0.05)], name="banked")
    return Written(m)


@pytest.mark.parametrize("which", ["raised", "corridor", "banked"])
def test_the_checker_finds_nothing(tmp_path, opendrive_checker, which, request):
    written = banked_left_hand() if which == "banked" else request.getfixturevalue(which)
    path = tmp_path / "map.xodr"
    path.write_text(written.text, encoding="utf-8")
    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []


@pytest.mark.parametrize("which", ["raised", "corridor"])
def test_lane_centres_lie_where_the_map_has_them(which, request, tmp_path_factory):
    written = request.getfixturevalue(which)
    links = written.trace_links(tmp_path_factory)
    assert lane_centre_misses(written.m, written.doc, links) == []


def test_junction_roads_climb_by_their_length_along_the_curve(raised, tmp_path_factory):
    """A climbing connecting road's heights are cubics of its length along the curve: more
    than one (its heights are a smoothstep of its cubic's parameter, which no one cubic of the
    length is), level at both ends, the whole rise between, and where the map has them at every
    vertex (test_lane_centres_lie_where_the_map_has_them holds every lane so)."""
    numbers = lane_numbers(raised.trace_links(tmp_path_factory))
    climbing = 0
    for lane, (road_id, _, number) in numbers.items():
        road = raised.doc.roads[road_id]
        if road.geometries[0].kind != "paramPoly3":
            continue
        points = raised.m.lane_centerline(lane)
        rise = points[-1][2] - points[0][2]
        if abs(rise) <= 0.3:
            continue
        climbing += 1
        starts, polys = road.elevation.starts, road.elevation.polys
        assert len(starts) > 1 and starts == sorted(starts) and starts[0] == 0
        assert polys[0][1] == 0  # level at the start
        a, b, c, d = polys[-1]
        h = road.length - starts[-1]
        assert abs(b + h * (2 * c + 3 * h * d)) < 1e-9  # and at the end
        assert abs(road.elevation(road.length) - road.elevation(0) - rise) < 1e-9
    assert climbing > 0


def design_curvatures(points):
    """The curvature of the circle through each interior vertex and its neighbours."""
    out = []
    for a, p, b in zip(points, points[1:], points[2:]):
        ax, ay, bx, by = p[0] - a[0], p[1] - a[1], b[0] - p[0], b[1] - p[1]
        cross = ax * by - ay * bx
        out.append(abs(2 * cross / (math.hypot(ax, ay) * math.hypot(bx, by)
                                    * math.hypot(ax + bx, ay + by))))
    return out


def test_planned_roads_have_no_curvature_pulses(corridor):
    ids = {road: str(i) for i, road in enumerate(corridor.m.road_ids())}
    checked = 0
    for planned in corridor.plan.roads:
        points = planned["points"]
        road = corridor.doc.roads[ids["road/" + planned["name"]]]
        design = design_curvatures(points)
        steps = curvature_steps(road)
        # A road that begins or ends on a curve begins or ends with a straight along its first
        # or last chord: the step there is the curve's own.
        for s, step in steps[1:-1]:
            if step <= 0.01:
                continue
            # Only where the design's own curvature steps as much, near that place.
            x, y, _ = road.reference(s)
            nearest = min(range(len(points)), key=lambda i: math.hypot(points[i][0] - x,
                                                                        points[i][1] - y))
            near = design[max(0, nearest - 3):nearest + 2]
            assert near and max(near) - min(near) > step / 2, (planned["name"], s, step)
        checked += 1
    assert checked == len(corridor.plan.roads)


def test_designed_arcs_keep_their_radius(corridor):
    """Where a planned road's points lie on one circle for 50 m or more, the arcs written
    there have that circle's radius within 5 %."""
    ids = {road: str(i) for i, road in enumerate(corridor.m.road_ids())}
    runs = 0
    for planned in corridor.plan.roads:
        points = planned["points"]
        design = design_curvatures(points)
        road = corridor.doc.roads[ids["road/" + planned["name"]]]
        i = 0
        while i < len(design):
            j = i
            while j + 1 < len(design) and design[i] > 1e-4 and \
                    abs(design[j + 1] - design[i]) < 0.005 * design[i]:
                j += 1
            span = sum(math.dist(points[k][:2], points[k + 1][:2]) for k in range(i + 1, j + 1))
            if span >= 50:
                runs += 1
                radius = 1 / design[i]
                inside = [points[k] for k in range(i + 2, j + 1)]
                for g in road.geometries:
                    x, y, _ = g.at(g.length / 2)
                    if g.kind == "arc" and any(math.hypot(x - p[0], y - p[1]) < 3 for p in inside):
                        assert abs(1 / abs(g.curvature()) - radius) <= 0.05 * radius, \
                            (planned["name"], radius, 1 / g.curvature())
            i = j + 1
    assert runs > 0


def test_terminal_turns_keep_ten_metres(corridor):
    """Every connecting road of an interchange terminal (the junctions on the crossroads of
    the diamond, the parclo, the trumpet and the cloverleaf) turns at 10 m or wider."""
    terminals = [j for j in corridor.plan.junctions if not j.startswith("m1_")]
    assert len(terminals) == 10
    least = {j: min(g.least_radius() for road in corridor.doc.junction_roads[j]
                    for g in road.geometries) for j in terminals}
    assert min(least.values()) >= 10, least
