"""Lanes that turn far without folding, in the SUMO and GPUDrive exports: a motorway's loop ramp
(a spiral, an arc turning 180 to 350 degrees and a spiral, often a 1 m line after it, as
interchange editors write one), a hairpin and a winding road whose bends are tighter than their
lanes are wide, a polyline road and a movement through a junction that loop round. A line is cut
only where it runs back on itself: its far end lying behind where the turn began is no fold.
Every lane netconvert builds, and every lane of the GPUDrive scene, is within 5 % or 3 m of its
map lane, or named in the warnings with what it is built to, within a metre (the folds of a lane
wider than its bend is tight, the cuts at a junction's outline); every sentence on folds names
a lane whose line as the map has it runs back on itself; no lane netconvert builds, and no
GPUDrive lane, turns back; and every node that stands for no junction has an outline, the one
where the ramp's lane section changes before the loop among them.

The loop ramps are written as files (loop_ramp_270.xodr of the repro folder and a table of
its like), the line after the loop starting a few micrometres behind where the loop ends, as
a converter's rounding leaves it: the lane line steps back there by as much, and the loop
before the step, whose start lies behind the step along the line's way after a long turn, is
the line's to keep. The other shapes are drawn with the Python API from seeds, every seed of a
range as it comes.
"""

from __future__ import annotations

import math
import pathlib
import random

import pytest

import korvane
from consumers import netconvert_config, read_xml
from korvane import Alignment, Lane, Map
from lane_lengths_named import FOLD_SENTENCES, folds_named, gpudrive_lengths, off, plan_length
from lane_turns import MOST_TURN, gpudrive_turning_back, shape_points, turn_back
from sumo_outlines import node_shapes
from test_lanes_at_plan_turns import repro
from test_sumo_lane_lengths import built_lanes, lengths_named

SEEDS = range(32)
# How far the line after a written loop ramp starts behind the loop's end, metres.
BEHIND = 1.4e-5
SPIRAL = 31.1165
RADIUS = 75.0
LEAD = 76.0      # the line before the loop; its lane section changes half way along it
LANE_WIDTH = 3.5


def clothoid_end(x, y, heading, k0, k1, length, steps=4000):
    """Where a spiral from curvature k0 to k1 over `length` ends, and its heading there."""
    h = length / steps
    for i in range(steps):
        s = (i + 0.5) * h
        theta = heading + k0 * s + 0.5 * (k1 - k0) / length * s * s
        x, y = x + h * math.cos(theta), y + h * math.sin(theta)
    return x, y, heading + k0 * length + 0.5 * (k1 - k0) * length


def loop_ramp(turn_degrees: float, tail: bool, lanes: int, side: int) -> str:
    """An OpenDRIVE road like loop_ramp_270.xodr: a LEAD m line, a spiral into an arc of RADIUS
    turning to the left (side 1) or to the right (side -1), the arc and the spiral back, so that
    the road turns `turn_degrees` in all; with `tail`, a 1 m line after it, starting BEHIND
    metres back along its heading from where the loop ends. `lanes` driving lanes on its right,
    a lane section starting LEAD / 2 m in."""
    k = side / RADIUS
    arc = math.radians(turn_degrees) * RADIUS - SPIRAL
    pieces = [("line", LEAD, ""), ("spiral", SPIRAL, f'<spiral curvStart="0" curvEnd="{k!r}"/>'),
              ("arc", arc, f'<arc curvature="{k!r}"/>'),
              ("spiral", SPIRAL, f'<spiral curvStart="{k!r}" curvEnd="0"/>')]
    if tail:
        pieces.append(("line", 1.0, ""))
    x, y, heading, s, plan = 100.0, -50.0, 0.3, 0.0, []
    for n, (kind, length, shape) in enumerate(pieces):
        if n == 4:
            x, y = x - BEHIND * math.cos(heading), y - BEHIND * math.sin(heading)
        plan.append(f'<geometry s="{s!r}" x="{x!r}" y="{y!r}" hdg="{heading!r}" '
                    f'length="{length!r}">{shape or "<line/>"}</geometry>')
        if kind == "line":
            x, y = x + length * math.cos(heading), y + length * math.sin(heading)
        elif kind == "arc":
            x, y = (x + (math.sin(heading + k * length) - math.sin(heading)) / k,
                    y - (math.cos(heading + k * length) - math.cos(heading)) / k)
            heading += k * length
        else:
            k0, k1 = (0.0, k) if s < LEAD + 1 else (k, 0.0)
            x, y, heading = clothoid_end(x, y, heading, k0, k1, length)
        s += length

    def section(start: float, links: bool) -> str:
        right = "".join(
            f'<lane id="{-i}" type="driving" level="false"><link>'
            + (f'<predecessor id="{-i}"/>' if links else f'<successor id="{-i}"/>')
            + f'</link><width sOffset="0" a="{LANE_WIDTH}" b="0" c="0" d="0"/>'
              '<roadMark sOffset="0" type="broken" width="0.15"/></lane>'
            for i in range(1, lanes + 1))
        return (f'<laneSection s="{start!r}"><center><lane id="0" type="none" level="false"/>'
                f'</center><right>{right}</right></laneSection>')

    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" '
            'revMinor="4" name="loop_ramp"/>'
            f'<road name="ramp" length="{s!r}" id="1295" junction="-1"><link/><type s="0" '
            f'type="motorway"/><planView>{"".join(plan)}</planView><elevationProfile>'
            '<elevation s="0" a="0" b="0.04" c="0" d="0"/></elevationProfile><lanes>'
            f'{section(0.0, False)}{section(LEAD / 2, True)}</lanes></road></OpenDRIVE>')


def built_turning_back(net) -> list[str]:
    """The lanes of the built network (internal ones included) whose line turns back by more
    than MOST_TURN between two steps of 10 cm or more, points under 1 cm apart taken as one."""
    found = []
    for lane in read_xml(net).iter("lane"):
        points = shape_points(lane.get("shape"))
        kept = points[:1]
        for p in points[1:]:
            if math.dist(p[:2], kept[-1][:2]) >= 0.01:
                kept.append(p)
        long_steps = [(a, b) for a, b in zip(kept, kept[1:]) if math.dist(a[:2], b[:2]) >= 0.1]
        if len(long_steps) > 1 and turn_back(kept, 0.1) > MOST_TURN:
            found.append(f"{lane.get('id')} turns back {turn_back(kept, 0.1):.1f} deg")
    return found


def exported(m, directory: pathlib.Path) -> dict:
    """The SUMO network netconvert builds of the map's export and the GPUDrive scene: what each
    builds off its map lanes unnamed or misnamed, the lanes turning back, the nodes standing for
    no junction without an outline, the sentences on folds and the lanes they name whose line
    runs on, and each written lane's line as built."""
    unnamed, misstated, found = lengths_named(m, directory / "sumo")
    prefix = found["prefix"]
    nodes = directory / "sumo" / f"{prefix}.nod.xml"
    outlined = node_shapes(nodes)
    net = directory / "sumo" / f"{prefix}.net.xml"
    sumo_warnings, gpudrive_warnings = m.sumo_warnings(), m.gpudrive_warnings()
    return {
        "sumo": unnamed + misstated,
        "gpudrive": gpudrive_lengths(m, directory),
        "turning": built_turning_back(net)
        + [text for _, text in gpudrive_turning_back(m, directory / "scene.json", 0.01)],
        "bare": [n.get("id") for n in read_xml(nodes).iter("node")
                 if not n.get("id").startswith("j_") and n.get("id") not in outlined],
        "folds": [w for w in list(sumo_warnings) + list(gpudrive_warnings)
                  if any(words in w for words in FOLD_SENTENCES)],
        "running_on": folds_named("sumo", m, sumo_warnings)
        + folds_named("gpudrive", m, gpudrive_warnings),
        "built": built_lanes(read_xml(net)),
        "ids": dict(m.sumo_lane_ids()),
    }


RAMPS = [(turn, tail, lanes, side) for turn in (180, 270, 350) for tail in (True, False)
         for lanes in (1, 3) for side in (1, -1)]


@pytest.mark.parametrize("ramp", ["repro"] + RAMPS, ids=str)
def test_a_loop_ramp_is_built_at_its_length(ramp, tmp_path):
    """Every lane of the ramp is built whole by netconvert and written whole in the scene,
    with no sentence on folds; its lane section's node has an outline."""
    if ramp == "repro":
        m = korvane.read_opendrive(repro("conversions/loop_ramp_270.xodr"))
    else:
        (tmp_path / "ramp.xodr").write_text(loop_ramp(*ramp), encoding="utf-8")
        m = korvane.read_opendrive(tmp_path / "ramp.xodr")
    found = exported(m, tmp_path)
    lengths = {lane: plan_length(m.lane_centerline(lane)) for lane in found["ids"]}
    short = [f"{lane}: {length:.1f} m built {found['built'][found['ids'][lane]][0]:.1f} m"
             for lane, length in lengths.items()
             if off(found["built"][found["ids"][lane]][0], length)]
    assert (short, found["gpudrive"], found["folds"]) == ([], [], [])
    assert (found["turning"], found["bare"]) == ([], [])
    if ramp != "repro":
        assert "n_1295_s1" not in found["bare"] and len(found["ids"]) == 2 * ramp[2]


def lanes_of(rng, widths: tuple[float, float], most: int) -> list[Lane]:
    forward, backward = rng.randint(1, most), rng.randint(0, most)
    width = lambda: round(rng.uniform(*widths), 2)
    return ([Lane(width(), "backward") for _ in range(backward)]
            + [Lane(width(), "forward") for _ in range(forward)])


def long_turns(seed: int) -> Map:
    """A map of a loop ramp (an alignment turning 180 to 350 degrees at a radius of 20 to 80 m,
    with a lane section adding a lane before it), a hairpin and a winding road of bends of
    radius 2 to 20 m with lanes 3 to 7 m wide, a polyline road turning 180 to 350 degrees, and a
    `connect` through a junction turning 180 to 300 degrees (left out where `connect` refuses
    it), drawn from the seed."""
    rng = random.Random(seed)
    m = Map()
    turn, radius, side = math.radians(rng.uniform(180, 350)), rng.uniform(20, 80), rng.choice((-1, 1))
    ramp = Alignment((0.0, 0.0, 0.0), heading=rng.uniform(-math.pi, math.pi))
    lead = rng.uniform(20, 50)
    ramp.line(lead)
    ramp.spiral(20, side / radius, rise=1.0)
    ramp.arc(max(turn * radius - 20, 5), side / radius, rise=5.0)
    ramp.spiral(20, 0.0, rise=1.0)
    if rng.random() < 0.5:
        ramp.line(1.0)
    first = lanes_of(rng, (3.0, 4.0), 3)
    m.add_road(first, alignment=ramp, name="ramp", cross_sections=[
        (lead - rng.uniform(2, 15), first + [Lane(round(rng.uniform(3.0, 4.0), 2))])])
    for name, x, bends in (("hairpin", 400.0, 1), ("winding", -400.0, rng.randint(3, 6))):
        road = Alignment((x, 0.0, 0.0), heading=rng.uniform(-math.pi, math.pi))
        road.line(10)
        sign = rng.choice((-1, 1))
        for _ in range(bends):
            radius = rng.uniform(2, 20)
            road.arc((math.pi if bends == 1 else rng.uniform(0.5, 2.5)) * radius, sign / radius)
            road.line(rng.uniform(2, 10))
            sign = -sign
        m.add_road(lanes_of(rng, (3.0, 7.0), 2), alignment=road, name=name)
    points, x, y, heading = [], 0.0, 400.0, rng.uniform(-math.pi, math.pi)
    total, corners = math.radians(rng.uniform(180, 350)), rng.randint(4, 9)
    for k in range(corners + 2):
        points.append((round(x, 3), round(y, 3), 0.6 * k))
        step = rng.uniform(15, 40)
        x, y = x + step * math.cos(heading), y + step * math.sin(heading)
        if k < corners:
            heading += total / corners
    m.add_road(lanes_of(rng, (3.0, 4.0), 2), points=points, name="polyloop")
    radius, turn, side = rng.uniform(12, 40), math.radians(rng.uniform(180, 300)), rng.choice((-1, 1))
    heading, count = rng.uniform(-math.pi, math.pi), rng.randint(1, 2)
    into = m.add_road([Lane(3.5) for _ in range(count)], name="into",
                      start=(-60 * math.cos(heading), -400 - 60 * math.sin(heading), 0.0),
                      end=(0.0, -400.0, 0.0))
    cx, cy = -side * radius * math.sin(heading), -400 + side * radius * math.cos(heading)
    out = heading + side * turn
    ex, ey = cx + side * radius * math.sin(out), cy - side * radius * math.cos(out)
    onto = m.add_road([Lane(3.5) for _ in range(count)], name="out", start=(ex, ey, 6.0),
                      end=(ex + 60 * math.cos(out), ey + 60 * math.sin(out), 6.0))
    try:
        m.connect(into, onto, m.add_junction("loop"))
    except ValueError:
        pass
    return m


@pytest.mark.parametrize("seed", SEEDS)
def test_lanes_turning_far_are_built_at_their_length_or_named(seed, tmp_path):
    m = long_turns(seed)
    found = exported(m, tmp_path)
    assert (found["sumo"], found["gpudrive"], found["running_on"]) == ([], [], [])
    assert (found["turning"], found["bare"]) == ([], [])
