"""Lanes at a turn of a road's plan view where a lane section starts or ends at the joint or a
short stretch from it, where the last piece after the turn is short, or where a lane's width
steps just before or after the joint, as GIS converters write roads (a new section wherever a
lane appears or its width changes), in the SUMO and GPUDrive exports: no SUMO lane or edge, no
GPUDrive lane and no agent driving the lanes turns back; a lane that ends or starts at the
joint leaves out the little it has of the other piece, and runs that cross are cut there.
"""

from __future__ import annotations

import json
import math
import pathlib

import pytest

import korvane
from consumers import netconvert_config, read_xml
from lane_turns import MOST_TURN, turn_back
from test_lanes_at_plan_turns import line_pieces, repro, shape_points


def lane_element(lane_id: int, kind: str, records: list[tuple[float, float]], inner,
                 before: bool, after: bool) -> str:
    """A driving lane with constant `<width>` records (sOffset, width), or the same lane as
    `<border>` records (the outer edge's distance from the reference line, `inner` the widths
    of the lanes between) and lane links to the sections before and after."""
    def width_at(lane, s):
        return [w for start, w in lane if start <= s][-1]

    if kind == "border":
        records = [(s, sum(width_at(lane, s) for lane in inner) + w) for s, w in records]
    body = "".join(f'<{kind} sOffset="{s!r}" a="{w!r}" b="0" c="0" d="0"/>' for s, w in records)
    links = (f'<predecessor id="{lane_id}"/>' if before else "") + \
        (f'<successor id="{lane_id}"/>' if after else "")
    return f'<lane id="{lane_id}" type="driving"><link>{links}</link>{body}</lane>'


def joint_road(lengths: list[float], turns: list[float], sections, kind: str = "width") -> str:
    """Road 1 of <line> pieces of the given lengths from the origin heading +x, turning by
    turns[k] degrees (to the left) at the joint after piece k; `sections` lists each lane
    section as (s, left lanes, right lanes), the lanes innermost first, each its width records
    (sOffset, width)."""
    geometries, s = line_pieces(lengths, [math.radians(turn) for turn in turns])
    text = ""
    for n, (start, left, right) in enumerate(sections):
        ends = dict(before=n > 0, after=n + 1 < len(sections))
        lefts = "".join(lane_element(i + 1, kind, lane, left[:i], **ends)
                        for i, lane in reversed(list(enumerate(left))))
        rights = "".join(lane_element(-i - 1, kind, lane, right[:i], **ends)
                         for i, lane in enumerate(right))
        text += (f'<laneSection s="{start!r}"><left>{lefts}</left><center><lane id="0" '
                 f'type="none"/></center><right>{rights}</right></laneSection>')
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" revMinor="6" '
            f'name="joints"/><road id="1" junction="-1" length="{s!r}"><link/><planView>'
            f"{geometries}</planView><lanes>{text}</lanes></road></OpenDRIVE>")


def lanes(width: float) -> list[list[tuple[float, float]]]:
    return [[(0.0, width)]]


CASES = {}
# A lane section starting at a turning joint (or 5 cm either side of it), its lanes as wide as
# the section's before it or narrower.
for turn in (5, -5, 30, -30, 60, -60):
    for kind in ("width", "border"):
        for width in (3.5, 3.0):
            for off in (0.0, 0.05, -0.05):
                CASES[f"section at {10 + off} m, turn {turn}, {kind} {width}"] = joint_road(
                    [10.0, 10.0], [turn], [(0.0, lanes(3.5), lanes(3.5)),
                                           (10.0 + off, lanes(width), lanes(width))], kind)
# A section at every joint of a three-piece road.
for turns in ((30, -30), (60, 60), (-60, 30), (5, -5)):
    for kind in ("width", "border"):
        CASES[f"sections at both joints, turns {turns}, {kind}"] = joint_road(
            [10.0, 10.0, 10.0], list(turns), [(0.0, lanes(3.5), lanes(3.5)),
                                              (10.0, lanes(3.5), lanes(3.5)),
                                              (20.0, lanes(3.0), lanes(3.0))], kind)
for turn in (20, -20):
    # A last piece of 0.5 m after the turn: the runs of 3.5 m lanes cross 0.31 m past it.
    CASES[f"last piece of 0.5 m, turn {turn}"] = joint_road(
        [10.0, 0.5], [turn], [(0.0, lanes(3.5), lanes(3.5))])
    # A section ending 1.1 m after the joint, lanes 8 m wide: their runs cross 0.71 m past it.
    CASES[f"section ending 1.1 m after the joint, turn {turn}"] = joint_road(
        [10.0, 10.0], [turn], [(0.0, lanes(8.0), lanes(8.0)), (11.1, lanes(8.0), lanes(8.0))])
# The left lane's width stepping 1 mm before or after a joint that turns the road left (the
# lane on the inside) or right (outside), and back the other way at the next joint.
for turn in (30, 45, -30, -45):
    for where in (-0.001, 0.001):
        for widths in ((7.0, 0.5), (0.5, 7.0)):
            for kind in ("width", "border"):
                CASES[f"width {widths} at {20 + where} m, turns {turn} and back, {kind}"] = \
                    joint_road([20.0, 20.0, 20.0], [turn, -turn],
                               [(0.0, [[(0.0, widths[0]), (20.0 + where, widths[1])]],
                                 lanes(3.5))], kind)

REPRO_FILES = ["section_at_turning_joint", "short_piece_after_turn", "width_step_before_joint"]


def written_lines(m: korvane.Map, directory: pathlib.Path) -> dict[str, list]:
    """Every line both exports write for the map's lanes, by a name saying what it is: SUMO
    edge and lane shapes, GPUDrive lanes, and the track of an agent driving on from each
    drivable lane at 1 cm a step."""
    lines = {}
    prefix = m.export_sumo(directory / "sumo")
    for edge in read_xml(directory / "sumo" / f"{prefix}.edg.xml").iter("edge"):
        lines[f"SUMO edge {edge.get('id')}"] = shape_points(edge.get("shape"))
        for lane in edge.iter("lane"):
            lines[f"SUMO lane {edge.get('id')}_{lane.get('index')}"] = \
                shape_points(lane.get("shape"))
    run = netconvert_config(directory / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output

    starts = sorted(m.lane_ids())
    steps = 8000
    scenario = directory / "agents.yaml"
    scenario.write_text(f"steps: {steps}\ntime_step: 0.001\nagents:\n" + "".join(
        f"  - speed: 10\n    route: {{start: {lane}}}\n" for lane in starts), encoding="utf-8")
    m.export_gpudrive(directory / "scene.json", scenario=scenario)
    scene = json.loads((directory / "scene.json").read_text(encoding="utf-8"))
    for road in scene["roads"]:
        if road["type"] == "lane":
            lines[f"GPUDrive lane {road['id']}"] = [(p["x"], p["y"]) for p in road["geometry"]]
    for agent, lane in zip(scene["objects"], starts):
        lines[f"agent from {lane}"] = [(p["x"], p["y"]) for p in agent["position"]]
    return lines


@pytest.mark.parametrize("case", [*REPRO_FILES, *CASES])
def test_no_lane_edge_or_track_turns_back_at_a_joint(case, tmp_path):
    if case in REPRO_FILES:
        path = repro(f"conversions/{case}.xodr")
    else:
        path = tmp_path / "road.xodr"
        path.write_text(CASES[case], encoding="utf-8")
    m = korvane.read_opendrive(path)
    m.validate()
    lines = written_lines(m, tmp_path)
    # Between steps of a millimetre or more.
    assert {name: round(turn_back(points), 1) for name, points in lines.items()
            if turn_back(points) > MOST_TURN} == {}


def test_lines_end_at_the_joint_or_where_their_runs_cross(tmp_path):
    # Section 0 of two 10 m pieces turned 5 degrees ends at the joint: its backward lane starts
    # on its own piece at the joint, without the 15 cm of the next piece's lane behind it.
    m = korvane.read_opendrive(repro("conversions/section_at_turning_joint.xodr"))
    lines = written_lines(m, tmp_path / "joint")
    assert lines["SUMO lane 1.0.bwd_0"][0][:2] == pytest.approx((10.0, 1.75), abs=1e-3)
    assert lines["SUMO lane 1.0.bwd_0"][-1][:2] == pytest.approx((0.0, 1.75), abs=1e-3)
    # A 10 m piece, then 0.5 m turned 20 degrees right: lane -1's runs, 1.75 m right of the
    # reference line, cross 1.75 tan(10 deg) before the joint; the lane ends at the piece's end.
    m = korvane.read_opendrive(repro("conversions/short_piece_after_turn.xodr"))
    lines = written_lines(m, tmp_path / "short")
    turn = math.radians(-20)
    end = (10 + 0.5 * math.cos(turn) + 1.75 * math.sin(turn),
           0.5 * math.sin(turn) - 1.75 * math.cos(turn))
    cut = (10 - 1.75 * math.tan(math.radians(10)), -1.75)
    for name in ("SUMO lane 1.fwd_0", "GPUDrive lane 0"):
        # SUMO writes to the millimetre.
        assert [tuple(p[:2]) for p in lines[name][-2:]] == [pytest.approx(cut, abs=1e-3),
                                                            pytest.approx(end, abs=1e-3)], name
