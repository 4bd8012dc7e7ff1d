"""GPUDrive's agents and ClipGT's ego drive lanes that have length: a straight 30 m road read
from OpenDRIVE whose first, middle or last lane section is 1e-8 to 1e-4 m long (as converters
write them at rounded stations) is written by both exports, the route found for it and a route
naming every lane of a side drawn along the 30 m lanes: every position on the lane's centre
line, facing along it, the route as long as the lanes it runs along. The short section's lanes
are 3.5 m wide, as the sections either side, or 3.3 m (its centre line a step aside), which a
route drawn over that section would step across. Where every route the map offers is shorter
than a millimetre, the refusal names its driving lanes and how far each runs."""

from __future__ import annotations

import json
import math
import pathlib

import pyarrow.parquet as pq
import pytest

import korvane
from error_capture import error_of

LENGTH = 30.0
WIDTH = 3.5
# Seconds and metres per second of the GPUDrive agent, metres per second and hertz of the ego:
# a sample every 5 cm along the route.
TIME_STEP, AGENT_SPEED, STEPS = 0.1, 0.5, 1000
EGO_SPEED, FRAME_RATE = 0.5, 10.0
# How far a written position may lie off the lane's centre line, metres.
OFF_LINE = 1e-3


def section_starts(place: str, short: float) -> list[float]:
    return {"first": [0.0, short], "middle": [0.0, LENGTH / 2, LENGTH / 2 + short],
            "last": [0.0, LENGTH - short]}[place]


def road(place: str, short: float, lanes: int, short_width: float) -> str:
    """The road as OpenDRIVE, lanes 1.. on the left and -1.. on the right of each section, the
    short section's `short_width` wide, the others WIDTH."""
    starts = section_starts(place, short)
    short_index = {"first": 0, "middle": 1, "last": 1}[place]

    def lane(i: int, width: float) -> str:
        return (f'<lane id="{i}" type="driving" level="false"><link/>'
                f'<width sOffset="0" a="{width!r}" b="0" c="0" d="0"/></lane>')

    sections = []
    for k, s in enumerate(starts):
        width = short_width if k == short_index else WIDTH
        left = "".join(lane(i, width) for i in range(lanes, 0, -1))
        right = "".join(lane(-i, width) for i in range(1, lanes + 1))
        sections.append(f'<laneSection s="{s!r}"><left>{left}</left><center><lane id="0" '
                        f'type="none" level="false"/></center><right>{right}</right>'
                        '</laneSection>')
    return ('<?xml version="1.0" standalone="yes"?><OpenDRIVE><header revMajor="1" revMinor="6" '
            'name="short" version="1"/><road name="" length="30.0" id="1" junction="-1"><link/>'
            '<type s="0" type="town"/><planView><geometry s="0.0" x="0" y="0" hdg="0" '
            'length="30.0"><line/></geometry></planView><elevationProfile/><lateralProfile/>'
            f'<lanes>{"".join(sections)}</lanes></road></OpenDRIVE>')


def read(tmp_path: pathlib.Path, text: str):
    path = tmp_path / "road.xodr"
    path.write_text(text, encoding="utf-8")
    return korvane.read_opendrive(path)


def right_lanes(m) -> list[str]:
    """The inner right lane of each section, in driving order (along the road)."""
    lanes = [(m.lane_centerline(lane)[0], lane) for lane in m.lane_ids()]
    inner = [(start[0], lane) for start, lane in lanes if abs(start[1] + WIDTH / 2) < 0.2]
    return [lane for _, lane in sorted(inner)]


def agent_track(m, directory: pathlib.Path, route=None) -> tuple[list, list]:
    scene = directory / "scene.json"
    m.export_gpudrive(scene, steps=STEPS, time_step=TIME_STEP, speed=AGENT_SPEED, route=route,
                      trace=False)
    agent = json.loads(scene.read_text(encoding="utf-8"))["objects"][0]
    arrived = [v["x"] == 0 and v["y"] == 0 for v in agent["velocity"]].index(True)
    return ([(p["x"], p["y"]) for p in agent["position"][:arrived + 1]],
            agent["heading"][:arrived])


def ego_track(m, directory: pathlib.Path, route=None) -> tuple[list, list]:
    clip = m.export_clipgt(directory, speed=EGO_SPEED, frame_rate=FRAME_RATE, route=route,
                           trace=False)
    rows = pq.read_table(directory / f"{clip}.egomotion_estimate.parquet").to_pylist()
    poses = [row["egomotion_estimate"] for row in rows]
    # The heading of the vehicle's x axis turned by the quaternion.
    headings = [math.atan2(2 * (q["x"] * q["y"] + q["w"] * q["z"]),
                           1 - 2 * (q["y"] ** 2 + q["z"] ** 2))
                for q in (pose["orientation"] for pose in poses)]
    return [(p["location"]["x"], p["location"]["y"]) for p in poses], headings


def slack(export) -> float:
    """How far short of the route's end the last sample may fall: the ego's last frame falls
    within one frame's step of it, the agent stands at it."""
    return EGO_SPEED / FRAME_RATE + 1e-6 if export is ego_track else 1e-6


def along_one_lane(positions, headings) -> tuple[float, float]:
    """Where the track lies across the road and how far it runs along it, having checked that
    it keeps to one lane's centre line, facing along it, and runs one way."""
    y = positions[0][1]
    assert abs(abs(y) / WIDTH - round(abs(y) / WIDTH - 0.5) - 0.5) < OFF_LINE / WIDTH, y
    off = [p for p in positions if abs(p[1] - y) > OFF_LINE]
    assert off == [], off[:3]
    way = 0.0 if positions[-1][0] > positions[0][0] else math.pi
    turned = [h for h in headings if abs(math.remainder(h - way, 2 * math.pi)) > 1e-6]
    assert turned == [], turned[:3]
    steps = [b[0] - a[0] for a, b in zip(positions, positions[1:])]
    assert all(step * math.cos(way) >= 0 for step in steps)
    return y, abs(positions[-1][0] - positions[0][0])


CASES = [(place, short, lanes, width) for place in ("first", "middle", "last")
         for short in (1e-8, 1e-7, 1e-6, 5e-8 if place == "first" else 1e-5, 1e-4)
         for lanes in (1, 2) for width in (WIDTH, 3.3)]


@pytest.mark.parametrize("place, short, lanes, width", CASES, ids=str)
def test_a_route_runs_along_lanes_over_a_short_section(place, short, lanes, width, tmp_path):
    m = read(tmp_path, road(place, short, lanes, width))
    m.validate()
    for export in (agent_track, ego_track):
        # The route found, one lane of the map's and those its movements lead to: along a lane
        # to where its section ends, over at least half the road (a middle section splits the
        # lanes in two 15 m halves).
        found = tmp_path / f"{export.__name__}_found"
        found.mkdir()
        positions, headings = export(m, found)
        _, run = along_one_lane(positions, headings)
        assert run >= LENGTH / 2 - slack(export), (export.__name__, run)
        ends = section_starts(place, short)[1:] + [LENGTH]
        assert min(abs(positions[-1][0] - end) for end in ends) < slack(export)
        # Every inner right lane named, the short one among them: the whole 30 m lane.
        named = tmp_path / f"{export.__name__}_named"
        named.mkdir()
        route = right_lanes(m)
        assert len(route) == len(section_starts(place, short))
        positions, headings = export(m, named, route)
        y, run = along_one_lane(positions, headings)
        assert y == pytest.approx(-WIDTH / 2, abs=OFF_LINE)
        # The short section passed over: at the road's start or end, the route runs that much
        # short of the road.
        assert positions[0][0] == pytest.approx(0, abs=short + 1e-9)
        assert run == pytest.approx(LENGTH, abs=short + slack(export))


def test_the_first_section_of_a_micrometre_gives_routes_of_the_whole_road(tmp_path):
    # As first_section_one_micrometre.xodr: both exports once refused it, "the route is
    # shorter than one segment", naming no lane.
    m = read(tmp_path, road("first", 1e-6, 1, WIDTH))
    positions, _ = agent_track(m, tmp_path)
    assert positions[0] == pytest.approx((0, -1.75), abs=1e-5)
    assert positions[-1] == pytest.approx((30, -1.75), abs=1e-9)
    positions, _ = ego_track(m, tmp_path / "clip")
    assert positions[0] == pytest.approx((0, -1.75), abs=1e-5)
    assert positions[-1][0] == pytest.approx(30, abs=0.05)


def test_a_map_of_no_route_a_millimetre_long_is_refused_naming_its_lanes(tmp_path):
    # A road 0.5 mm long: each of its lanes, and every route from them, is shorter than a
    # millimetre.
    text = road("last", 1e-4, 1, WIDTH).replace('length="30.0"', 'length="0.0005"')
    text = text.replace('<laneSection s="29.9999">', '<laneSection s="0.0004">')
    m = read(tmp_path, text)
    assert m.lane_ids() == ["lane/1/0", "lane/1/1", "lane/1/2", "lane/1/3"]
    why = ("the route is shorter than one segment: every route from the map's driving lanes "
           "outside a junction runs less than 0.001 m along its roads (a lane that short is "
           "passed over): lane/1/0 (0.0004 m), lane/1/1 (0.0004 m), lane/1/2 (0.0001 m), "
           "lane/1/3 (0.0001 m)")
    assert error_of(lambda: m.export_gpudrive(tmp_path / "scene.json"))[:2] == (
        RuntimeError, f"no agent route could be found: {why}. A GPUDrive scene is a map and the "
        "agents driving it; a scene with no objects loads, but there is nothing in it to control")
    assert error_of(lambda: m.export_clipgt(tmp_path / "clip"))[:2] == (
        RuntimeError, f"no ego route could be found: {why}. ClipGT needs an egomotion track "
        "before a reader will accept the directory as a clip")
