"""Trumpets and cloverleafs where the corridor curves or the crossroad crosses it off square:
laid on the real carriageway and crossroad, or refused at plan() with the reason; the ramps
of a plan that builds bend smoothly and keep the ramp standard's radius in the written
OpenDRIVE."""

import math

import pytest

from korvane import Lane, Map
from error_capture import error_of
from opendrive_eval import OpenDriveDoc

LEAST_RAMP_RADIUS = 60.0  # the 40 km/h row's, along a ramp's driving lane


def two_way():
    return [Lane(3.5, "backward"), Lane(3.5)]


def on_circle(radius, length=3000.0, step=10.0):
    """A centre line turning left along a circle, from the origin heading +x."""
    return [(radius * math.sin(i * step / radius), radius - radius * math.cos(i * step / radius),
             0.0) for i in range(int(length / step) + 1)]


def across(radius, at, skew=0.0, half=600.0):
    """A crossroad through the centre line at station `at`, `skew` degrees off square."""
    a = at / radius if radius else 0.0
    cx, cy = (radius * math.sin(a), radius - radius * math.cos(a)) if radius else (at, 0.0)
    t = math.radians(skew)
    dx = -math.sin(a) * math.cos(t) + math.cos(a) * math.sin(t)
    dy = math.cos(a) * math.cos(t) + math.sin(a) * math.sin(t)
    return [(cx - half * dx, cy - half * dy, 0.0), (cx + half * dx, cy + half * dy, 0.0)]


def largest_deflection(points):
    most = 0.0
    for a, p, b in zip(points, points[1:], points[2:]):
        turn = math.atan2(b[1] - p[1], b[0] - p[0]) - math.atan2(p[1] - a[1], p[0] - a[0])
        most = max(most, abs(math.degrees(math.remainder(turn, 2 * math.pi))))
    return most


def ramps(plan):
    return [r for r in plan.roads if r["form"] == "slip_road" and r["name"].startswith("x_")
            and "_cd_" not in r["name"]]


def lane_radius(road, geometry):
    """The smallest radius the driving lane of a written ramp turns at along one geometry."""
    k = max((geometry.curvature(0.0), geometry.curvature(geometry.length)), key=abs)
    if not k:
        return math.inf
    section = road.sections[0]
    lane = next(i for i, found in section.lanes.items() if found.type == "driving")
    return abs(1 / k - road.lane_t(lane, geometry.s + geometry.length / 2, section))


@pytest.mark.parametrize("radius", [2000, 4000, 8000, 20000])
@pytest.mark.parametrize("kind,side", [("trumpet", "left"), ("trumpet", "right"),
                                       ("cloverleaf", None)])
def test_on_a_corridor_circle(radius, kind, side):
    m = Map()
    c = m.add_corridor("M1", on_circle(radius))
    c.add_interchange("X", 1500, across(radius, 1500), two_way(), kind=kind,
                      **({"side": side} if side else {}))
    plan = c.plan()
    assert [n for n in plan.notes if "loop turns" not in n] == []
    m.add_plan(plan)
    m.validate()
    ids = {road: str(i) for i, road in enumerate(m.road_ids())}
    doc = OpenDriveDoc(m.to_opendrive_xml())
    laid = ramps(plan)
    assert len(laid) == (8 if kind == "cloverleaf" else 4)
    for ramp in laid:
        assert largest_deflection(ramp["points"]) <= 3.5, ramp["name"]
        if "loop" in ramp["name"]:
            continue
        road = doc.roads[ids["road/" + ramp["name"]]]
        least = min(lane_radius(road, g) for g in road.geometries)
        assert least >= LEAST_RAMP_RADIUS - 0.01, (ramp["name"], least)


# Degrees off square: the plan builds and validates, or the refusal's reason.
SKEWS = [0, 3, 6, 9.5, 15, 25]
REFUSED = {
    ("cloverleaf", 25): "its ramps would join the collector\u2013distributor road 46.2 m apart, "
                        "under the 50 m two noses need",
}


@pytest.mark.parametrize("skew", SKEWS)
@pytest.mark.parametrize("kind", ["trumpet", "cloverleaf"])
def test_an_oblique_crossroad_builds_clean_or_is_refused(kind, skew):
    m = Map()
    c = m.add_corridor("M1", [(0, 0, 0), (4000, 0, 0)])
    c.add_interchange("X", 2000, across(0, 2000, skew), two_way(), kind=kind,
                      **({"side": "left"} if kind == "trumpet" else {}))
    if (kind, skew) in REFUSED:
        assert error_of(c.plan) == (
            ValueError, f"X: the {kind} cannot be laid out where the crossroad crosses the "
                        f"corridor {skew:.1f}\u00b0 off square: {REFUSED[kind, skew]}", [])
        return
    plan = c.plan()
    m.add_plan(plan)
    assert m.issues() == []
    for ramp in ramps(plan):
        assert largest_deflection(ramp["points"]) <= 3.5, ramp["name"]


def test_the_reviewed_oblique_cloverleaf_meets_its_crossroad():
    """Crossroad (1900, -600) to (2100, 600), 9.5 degrees off square: every ramp ends on the
    crossroad's edge, 6.5 m from its axis, running along it."""
    m = Map()
    c = m.add_corridor("M1", [(0, 0, 0), (4000, 0, 0)])
    c.add_interchange("X", 2000, [(1900, -600, 0), (2100, 600, 0)], two_way(), kind="cloverleaf")
    plan = c.plan()
    m.add_plan(plan)
    assert m.issues() == []
    axis = math.atan2(1200, 200)
    for ramp in ramps(plan):
        p = ramp["points"]
        end, towards = (p[-1], p[-2]) if ramp["name"].endswith("off") else (p[0], p[1])
        # Distance from the axis through (2000, 0), and the end's heading against it.
        off_axis = abs((end[0] - 2000) * math.sin(axis) - end[1] * math.cos(axis))
        heading = math.atan2(towards[1] - end[1], towards[0] - end[0])
        assert off_axis == pytest.approx(6.5, abs=1e-6), ramp["name"]
        # The first chord of a loop's turn leaves its tangent by half a 2 m step.
        assert abs(math.sin(heading - axis)) < math.sin(math.radians(2)), ramp["name"]


def test_a_terminal_too_tight_for_its_crossroad_is_noted():
    """Two lanes each way: at the trumpet's stem the outer lane swings 5.75 m into the ramps
    within 20 m. The plan notes the turn's radius, which the written file shows."""
    m = Map()
    c = m.add_corridor("M1", [(0, 0, 0), (4000, 0, 0)])
    lanes = [Lane(3.5, "backward"), Lane(3.5, "backward"), Lane(3.5), Lane(3.5)]
    c.add_interchange("X", 2000, across(0, 2000), lanes, kind="trumpet", side="left")
    plan = c.plan()
    assert [n for n in plan.notes if "loop turns" not in n] == [
        "x_left_stem: a turn through the terminal has a radius of 9.7 m, under 10 m"]
    m.add_plan(plan)
    doc = OpenDriveDoc(m.to_opendrive_xml())
    least = {j: min(g.least_radius() for road in roads for g in road.geometries)
             for j, roads in doc.junction_roads.items() if not j.startswith("m1_")}
    assert least["x_left_stem"] == pytest.approx(9.7, abs=0.05)
    assert min(r for j, r in least.items() if j != "x_left_stem") >= 10
