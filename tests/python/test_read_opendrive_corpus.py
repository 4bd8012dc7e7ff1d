"""OpenDRIVE files other programs wrote (esmini, CommonRoad, CARLA, netconvert,
scenariogeneration), read as a user converting them would: each reads into a map that
validates, exports and reads back with the same lanes, and its lane centres lie where the
file puts them, measured against an evaluation of the file's own records written from the
standard (opendrive_eval.py).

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
TOLERANCE = 0.01  # metres


def chosen_vertices(m: korvane.Map, count: int):
    """`count` (lane, vertex) pairs spread evenly over every vertex of every lane centre."""
    lanes = m.lane_ids()
    lines = {lane: m.lane_centerline(lane) for lane in lanes}
    pairs = [(lane, i) for lane in lanes for i in range(len(lines[lane]))]
    if len(pairs) <= count:
        return [(lane, i, lines[lane]) for lane, i in pairs]
    step = len(pairs) / count
    return [(pairs[int(k * step)][0], pairs[int(k * step)][1], lines[pairs[int(k * step)][0]])
            for k in range(count)]


def centre_misses(m: korvane.Map, doc: OpenDriveDoc, numbers: dict, count: int):
    """The chosen vertices whose lane centre in the file, at the station across from them,
    lies more than TOLERANCE away, as (lane, vertex, distance)."""
    misses = []
    for lane, i, points in chosen_vertices(m, count):
        road_id, section_index, number = numbers[lane]
        road = doc.roads[road_id]
        section = road.sections[section_index]
        end = road.sections[section_index + 1].s if section_index + 1 < len(road.sections) \
            else road.length
        # A first guess from how far along its lane the vertex lies.
        walked = [0.0]
        for a, b in zip(points, points[1:]):
            walked.append(walked[-1] + math.dist(a[:2], b[:2]))
        guess = section.s + (end - section.s) * walked[i] / (walked[-1] or 1.0)
        x, y, z = points[i]
        s = road.nearest_station(x, y, guess)
        # A vertex at the section's end is the lane's end there: what holds up to it.
        s = min(max(s, section.s), max(section.s, end - 1e-6))
        fx, fy, fz = road.lane_centre(number, s, section)
        miss = math.dist((x, y, z), (fx, fy, fz))
        if miss > TOLERANCE:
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
    assert centre_misses(m, doc, numbers, POINTS) == []


def test_the_corpus_is_found_where_it_is_named(tmp_path, monkeypatch):
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path))
    assert corpus_folder() == tmp_path
    monkeypatch.setenv("KORVANE_OPENDRIVE_CORPUS", str(tmp_path / "absent"))
    assert corpus_folder() == FOLDER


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
