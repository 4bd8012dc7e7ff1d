"""OpenDRIVE files other programs wrote (esmini, CommonRoad, CARLA, netconvert,
scenariogeneration), read as a user converting them would: each reads into a map that
validates, exports and reads back with the same lanes, and its lane centres lie where the
file puts them in plan, measured against an evaluation of the file's own records written
from the standard (opendrive_eval.py, with the lanes banked about the road's own axis).

The files are not the project's: the folder is found beside the checkout, as
../shared/corpus/opendrive, or where KORVANE_OPENDRIVE_CORPUS names it; without it the tests
are skipped, saying so.
"""

from __future__ import annotations

import json
import math
import os
import pathlib

import pytest

import korvane
from opendrive_eval import OpenDriveDoc, lane_numbers
from opendrive_eval import _on_chord as on_chord

ROOT = pathlib.Path(__file__).resolve().parents[2]


def corpus_folder() -> pathlib.Path | None:
    named = os.environ.get("KORVANE_OPENDRIVE_CORPUS")
    for folder in ([pathlib.Path(named)] if named else []) + [
            ROOT.parent / "shared" / "corpus" / "opendrive"]:
        if folder.is_dir():
            return folder
    return None


FOLDER = corpus_folder()
FILES = sorted(FOLDER.glob("*.xodr")) if FOLDER else []
POINTS = 50  # lane-centre vertices compared per file

# Files where the evaluation and the map part ways, and why.
APART = {
    "scenariogeneration__merge_parampoly":
        "a lane section starts inside a normalised paramPoly3: the evaluation takes the "
        "station there as the curve's parameter scaled, the map as the length along the "
        "curve (4 cm apart)",
    "esmini__EnvironmentSimulator__Unittest__xodr__tilted_crest":
        "a crest rising at up to 56 degrees and banked by 45: at the road's end the lane "
        "leans along the road past the last station the evaluation reaches",
}
TOLERANCE = 0.01  # metres


def chosen_vertices(m: korvane.Map, count: int):
    """`count` (lane, vertex) pairs spread evenly over every vertex of every lane centre; a
    vertex on the straight between its neighbours (a point the line in the direction of
    travel interpolates between two of the lane's own) is left aside."""
    lanes = m.lane_ids()
    lines = {lane: m.lane_centerline(lane) for lane in lanes}
    pairs = [(lane, i) for lane in lanes for i in range(len(lines[lane]))
             if not on_chord(lines[lane], i)]
    if len(pairs) <= count:
        return [(lane, i, lines[lane]) for lane, i in pairs]
    step = len(pairs) / count
    return [(pairs[int(k * step)][0], pairs[int(k * step)][1], lines[pairs[int(k * step)][0]])
            for k in range(count)]


def lane_centre_in_plan(road, number, s, section):
    """Where the file's lane centre lies in plan: its offset across the reference line,
    banked about the road's own axis, which climbs with the elevation's grade (on a steep
    grade a banked lane leans along the road too)."""
    x, y, heading = road.reference(s)
    t = road.lane_t(number, s, section)
    roll = road.superelevation(s)
    step = 1e-4
    pitch = math.atan((road.elevation(s + step) - road.elevation(s - step)) / (2 * step))
    c, si = math.cos(heading), math.sin(heading)
    across = (-si * math.cos(roll) - math.sin(roll) * math.sin(pitch) * c,
              c * math.cos(roll) - math.sin(roll) * math.sin(pitch) * si)
    return x + t * across[0], y + t * across[1]


def nearest_on_lane(road, number, section, x, y, s, end, reach=2.0):
    """The station within `reach` of s (and the section) whose lane centre is nearest to
    (x, y), by golden-section search."""
    def miss(at):
        return math.dist((x, y), lane_centre_in_plan(road, number, at, section))

    a, b = max(section.s, s - reach), min(max(section.s, end - 1e-6), s + reach)
    ratio = (math.sqrt(5) - 1) / 2
    for _ in range(60):
        c, d = b - ratio * (b - a), a + ratio * (b - a)
        if miss(c) < miss(d):
            b = d
        else:
            a = c
    return min((s, (a + b) / 2), key=miss)


def nearest_of(road, x, y, stations):
    return min(stations, key=lambda at: math.dist(road.reference(at)[:2], (x, y)))


def centre_misses(m: korvane.Map, doc: OpenDriveDoc, numbers: dict, count: int):
    """The chosen vertices whose lane centre in the file, at the station across from them,
    lies more than TOLERANCE away in plan, as (lane, vertex, distance). Where the file's
    plan view jumps (pieces that do not meet), the lane centre there is either side's."""
    misses = []
    for lane, i, points in chosen_vertices(m, count):
        road_id, section_index, number = numbers[lane]
        road = doc.roads[road_id]
        section = road.sections[section_index]
        end = road.sections[section_index + 1].s if section_index + 1 < len(road.sections) \
            else road.length
        x, y, _ = points[i]
        # A first guess from how far along its lane the vertex lies (the line runs the way
        # its traffic does, with or against the road), then the nearest of the reference
        # points a metre apart around it.
        walked = [0.0]
        for a, b in zip(points, points[1:]):
            walked.append(walked[-1] + math.dist(a[:2], b[:2]))
        along = walked[i] / (walked[-1] or 1.0)
        first = nearest_of(road, *points[0][:2], (section.s, end))
        if first == end and end != section.s:
            along = 1 - along
        guess = section.s + (end - section.s) * along
        near = [at for at in (guess + d / 2 for d in range(-20, 21)) if section.s <= at <= end]
        s = road.nearest_station(x, y, nearest_of(road, x, y, near or [guess]))
        # A vertex at the section's end is the lane's end there: what holds up to it.
        s = min(max(s, section.s), max(section.s, end - 1e-6))
        # A banked lane on a grade leans along the road: the station whose lane centre is
        # nearest, near the reference line's.
        s = nearest_on_lane(road, number, section, x, y, s, end)
        # At a jump the lane is at either end: the one ending there, the one starting there.
        jumps = [at for g in road.geometries if abs(g.s - s) < 0.1
                 for at in (g.s, g.s - 1e-6) if section.s <= at < end]
        miss = min(math.dist((x, y), lane_centre_in_plan(road, number, at, section))
                   for at in [s, max(section.s, s - 1e-6)] + jumps)
        if miss > TOLERANCE + 1e-9:
            misses.append((lane, i, round(miss, 4)))
    return misses


@pytest.mark.skipif(FOLDER is None, reason="no corpus of OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive) and KORVANE_OPENDRIVE_CORPUS names none")
@pytest.mark.parametrize("path", FILES, ids=[f.stem for f in FILES])
def test_a_file_another_program_wrote_reads_into_a_usable_map(path, tmp_path):
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    lanes = m.lane_ids()
    assert lanes, "the file's lanes are read"

    exported = tmp_path / "again.xodr"
    m.export_opendrive(exported)
    assert len(korvane.read_opendrive(exported).lane_ids()) == len(lanes)

    trace = m.write_read_trace(tmp_path / "read.trace.json")
    numbers = lane_numbers(json.loads(trace.read_text())["links"])
    doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
    misses = centre_misses(m, doc, numbers, POINTS)
    if misses and path.stem in APART:
        pytest.xfail(APART[path.stem])
    assert misses == []


def test_the_corpus_is_found_where_it_is_named(tmp_path, monkeypatch):
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path))
    assert corpus_folder() == tmp_path
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path / "absent"))
    beside = ROOT.parent / "shared" / "corpus" / "opendrive"
    assert corpus_folder() == (beside if beside.is_dir() else None)


@pytest.mark.skipif(FOLDER is None or not (FOLDER / "carla__Town01.xodr").is_file(),
                    reason="no corpus of OpenDRIVE files with CARLA's towns beside the checkout")
@pytest.mark.parametrize("town", ["carla__Town01", "carla__Town03"])
def test_carla_towns_lie_where_their_georeference_says(town):
    # Their <geoReference> is "+lat_0=4.9e+1 +lon_0=8.0e+0", no projection named: a
    # transverse Mercator tangent there, which the export writes back as such.
    m = korvane.read_opendrive(FOLDER / f"{town}.xodr")
    header = m.to_opendrive_xml().split("</header>")[0]
    assert "+proj=tmerc +lat_0=49 +lon_0=8 " in header
    assert not any("not one of the forms" in w for w in m.read_warnings())
