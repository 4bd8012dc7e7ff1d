"""Every record of a road and of a lane section in an OpenDRIVE export starts where its road or
section does: a station a hair past the start (float noise of a file read) is written as the
start, and a profile whose first record lies later in the map holds that record's value from
the start. CARLA's own parser, which looks for the record in force at s = 0 without checking
that there is one, dies on a file without it; it is run in a child process of its own
(consumers.carla_waypoints), so that its crash fails the test. The files of the shared corpus
and repro folders are taken when they are beside the checkout (see
test_read_opendrive_corpus.py), and skipped otherwise.
"""

from __future__ import annotations

import pathlib

import pytest
from lxml import etree

import korvane
from consumers import carla_waypoints
from test_read_opendrive_corpus import FOLDER, REPRO, nearest_misses

# Which records each element holds, and the attribute that says where each starts.
ROAD_PROFILES = {"planView": "geometry", "elevationProfile": "elevation",
                 "lateralProfile": "superelevation"}
LANE_RECORDS = ("width", "border", "roadMark", "material", "speed", "height")
NOISE = 1e-9  # metres


def late_records(text: str) -> list[str]:
    """Every record of the document that starts after its road or lane section (the first of
    its kind there with a station other than 0), every station within NOISE of the start but
    not on it, or before it, and every station of the road past its length."""
    found = []
    for road in etree.fromstring(text.encode()).iter("road"):
        where = f"road {road.get('id')}"
        length = float(road.get("length"))
        for element in road.iter("geometry", "elevation", "superelevation", "laneOffset",
                                 "laneSection", "object", "signal", "bridge", "tunnel"):
            if float(element.get("s")) > length + NOISE:
                found.append(f"{where}: {element.tag} at s={element.get('s')} past its "
                             f"length {road.get('length')}")

        def first(parent, tag, attribute, place):
            records = parent.findall(tag) if parent is not None else []
            if records and float(records[0].get(attribute)) != 0:
                found.append(f"{where}{place}: the first {tag} at {records[0].get(attribute)}")

        for group, tag in ROAD_PROFILES.items():
            first(road.find(group), tag, "s", "")
        lanes = road.find("lanes")
        first(lanes, "laneOffset", "s", "")
        first(lanes, "laneSection", "s", "")
        for k, section in enumerate(lanes.findall("laneSection")):
            for lane in section.iter("lane"):
                for tag in LANE_RECORDS:
                    first(lane, tag, "sOffset", f", section {k}, lane {lane.get('id')}")
        for element in road.iter():
            for attribute in ("s", "sOffset"):
                value = element.get(attribute)
                if value is not None and (0 < abs(float(value)) <= NOISE or float(value) < 0):
                    found.append(f"{where}: {element.tag} {attribute}={value}")
    return found


def assert_same_waypoints(written, original, tolerance=0.01):
    """As many waypoints within 1 %, each within `tolerance` of one of the original's."""
    assert written.returncode == 0, written.output
    assert original.returncode == 0, original.output
    assert abs(len(written.waypoints) - len(original.waypoints)) <= 0.01 * len(original.waypoints)
    assert written.waypoints
    assert max(nearest_misses(written.waypoints, original.waypoints)) <= tolerance


def document(lane_offsets: str, widths: str) -> str:
    """A straight road of 30 m along x with one lane each way; its lane offsets and the widths
    of its left lane as given."""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE><header revMajor="1" revMinor="4" name="starts"/>
<road id="1" junction="-1" length="30"><type s="0" type="town"/>
<planView><geometry s="0" x="0" y="0" hdg="0" length="30"><line/></geometry></planView>
<elevationProfile><elevation s="0" a="0" b="0" c="0" d="0"/></elevationProfile>
<lanes>{lane_offsets}
<laneSection s="0">
<left><lane id="1" type="driving">{widths}</lane></left>
<center><lane id="0" type="none"/></center>
<right><lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right>
</laneSection></lanes></road></OpenDRIVE>
"""


TAPER = """<width sOffset="0" a="3.75" b="0" c="0" d="0"/>
<width sOffset="{s}" a="3.75" b="0" c="-5.1514715746946178e-3" d="1.6432908745483114e-4"/>
<width sOffset="20.899004773416813" a="3" b="0" c="0" d="0"/>"""
PLAIN = '<width sOffset="0" a="3.5" b="0" c="0" d="0"/>'

# (case, the file read, the file whose waypoints the export's must match). As a RoadRunner
# field writes them: a lane offset of float noise at 0 followed by one at s = 3.6e-15, and a
# lane that starts narrowing there; read, the map's first piece starts at 3.6e-15, and written
# so, CARLA's parser died on the export of a file it reads. And a lane offset whose only record
# starts at 5 m: the map holds its 0.5 m from the road's start, and the export must say so
# (CARLA dies on the original too, so the expected waypoints come from the file as the map
# means it).
NOISE_OFFSETS = """<laneOffset s="0" a="1.7763568394002505e-15" b="0" c="0" d="0"/>
<laneOffset s="3.5527136788005009e-15" a="0" b="0" c="0" d="0"/>
<laneOffset s="20" a="0" b="0.01" c="0" d="0"/>"""
CASES = {
    "noise": (document(NOISE_OFFSETS, TAPER.format(s="3.5527136788005009e-15")),
              document(NOISE_OFFSETS, TAPER.format(s="3.5527136788005009e-15"))),
    "late": (document('<laneOffset s="5" a="0.5" b="0" c="0" d="0"/>', PLAIN),
             document('<laneOffset s="0" a="0.5" b="0" c="0" d="0"/>', PLAIN)),
}


@pytest.mark.parametrize("case", CASES)
def test_carla_takes_an_export_whose_records_started_past_their_road(case, tmp_path):
    read, meant = CASES[case]
    source = tmp_path / "source.xodr"
    source.write_text(read, encoding="utf-8")
    expected = tmp_path / "expected.xodr"
    expected.write_text(meant, encoding="utf-8")
    m = korvane.read_opendrive(source)
    # The map's own right lane centre at the road's start: the lane offset in force there.
    centres = [m.lane_centerline(lane) for lane in m.lane_ids()]
    start = min((p for line in centres for p in line if p[1] < 0), key=lambda p: p[0])
    assert start[:2] == pytest.approx((0, -1.75 + (0.5 if case == "late" else 0)), abs=1e-9)
    written = tmp_path / "written.xodr"
    m.export_opendrive(written)
    assert late_records(written.read_text(encoding="utf-8")) == []
    assert_same_waypoints(carla_waypoints(written), carla_waypoints(expected))


ZERO_FIRST = REPRO / "contradictions" / "zero_length_first_piece.xodr" if REPRO else None


@pytest.mark.skipif(ZERO_FIRST is None or not ZERO_FIRST.is_file(),
                    reason="no repro files beside the checkout (../shared/repro)")
def test_a_road_whose_plan_view_starts_past_zero_is_written_from_its_own_start(tmp_path):
    """The file's plan view starts at s = 5 (its first piece has no length), its lane sections
    at 0 and 42: the road is 40 m long from there, its sections written at 0 and 37, and CARLA
    reads the export with every waypoint on the lanes where the file has them."""
    from consumers import carla_farthest_off_lanes
    m = korvane.read_opendrive(ZERO_FIRST)
    written = tmp_path / "written.xodr"
    m.export_opendrive(written)
    text = written.read_text(encoding="utf-8")
    (road,) = etree.fromstring(text.encode()).iter("road")
    assert float(road.get("length")) == 40
    assert [float(s.get("s")) for s in road.iter("laneSection")] == [0, 37]
    assert late_records(text) == []
    # The map's lane centres run from x = 5, where the file's plan view does.
    centres = [m.lane_centerline(lane) for lane in m.lane_ids()]
    assert min(p[0] for line in centres for p in line) == pytest.approx(5)
    assert carla_farthest_off_lanes(written, m) <= 0.01


FIELD = REPRO / "foreign" / "field_noround.xodr" if REPRO else None


@pytest.mark.skipif(FIELD is None or not FIELD.is_file(),
                    reason="no repro files beside the checkout (../shared/repro)")
def test_carla_finds_a_roadrunner_field_read_and_written_again_as_it_was(tmp_path):
    written = tmp_path / "field.xodr"
    korvane.read_opendrive(FIELD).export_opendrive(written)
    assert late_records(written.read_text(encoding="utf-8")) == []
    original = carla_waypoints(FIELD)
    assert len(original.waypoints) == 4187
    assert_same_waypoints(carla_waypoints(written), original)


SHARED_FILES = (sorted(FOLDER.glob("*.xodr")) if FOLDER else []) + (
    sorted(REPRO.rglob("*.xodr")) if REPRO else [])


def shared_name(path: pathlib.Path) -> str:
    folder = FOLDER if FOLDER and path.is_relative_to(FOLDER) else REPRO
    return str(path.relative_to(folder).with_suffix(""))


@pytest.mark.skipif(not SHARED_FILES, reason="no OpenDRIVE corpus or repro files beside the "
                    "checkout (../shared/corpus/opendrive, ../shared/repro)")
@pytest.mark.parametrize("path", SHARED_FILES, ids=[shared_name(p) for p in SHARED_FILES])
def test_no_record_of_an_export_starts_after_its_road_or_section(path, tmp_path):
    # Whether a file should read, and export, is for the reader's and the export's own tests.
    try:
        m = korvane.read_opendrive(path)
    except ValueError as e:
        pytest.skip(f"reads into no map that validates: {e}")
    written = tmp_path / "written.xodr"
    try:
        m.export_opendrive(written)
    except RuntimeError as e:
        pytest.skip(f"its map exports no OpenDRIVE file: {e}")
    assert late_records(written.read_text(encoding="utf-8")) == []
    # CARLA's parser takes the export of every file whose original it takes.
    if carla_waypoints(path).returncode == 0:
        again = carla_waypoints(written)
        assert again.returncode == 0, again.output
