"""read_opendrive of files with one road or lane the map cannot hold as written: one bad road
never costs the whole file. A road none of whose plan view has length is left out, with its
lanes and furniture and the links and junction connections that lead to it, named in a
warning; lanes whose section ends where the plan view turns or steps are laid on the map's own
frame there, named in a warning; a road whose heights would sample into more points than a
curve holds is refused before it is sampled; a file left with nothing, or refused for the map
it would make, is refused naming the road and the line. Each map that reads validates and
every export takes it.

The cases are written here; the shared copies in ../shared/repro (when present beside the
checkout) are read as further cases, and so is the whole converter map foreign/digitaf.xodr.
"""

from __future__ import annotations

import json
import math
import pathlib
import re

import pytest

import korvane
from corpus_exports import problems
from opendrive_eval import OpenDriveDoc, vertex_misses
from test_read_opendrive_corpus import REPRO


def written(tmp_path, name: str, text: str) -> pathlib.Path:
    path = tmp_path / f"{name}.xodr"
    path.write_text(text, encoding="utf-8")
    return path


def line_of(text: str, needle: str) -> int:
    return text[:text.index(needle)].count("\n") + 1


def exported_everywhere(m: korvane.Map, path: pathlib.Path, tmp_path) -> None:
    """Every export takes the map (each read by its tool), and the OpenDRIVE written reads
    back with the same lanes."""
    assert problems(path, tmp_path / "exports") == []
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert len(korvane.read_opendrive(again).lane_ids()) == len(m.lane_ids())


def one_way_road(road_id: str, x: float, length: float, attributes: str = "",
                 inside: str = "") -> str:
    return (f'  <road id="{road_id}" length="{length}" {attributes}>\n{inside}'
            f'    <planView><geometry s="0" x="{x}" y="0" hdg="0" length="{length}"><line/>'
            '</geometry></planView>\n'
            '    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center>\n'
            '      <right><lane id="-1" type="driving"><link/><width sOffset="0" a="3.5" b="0" '
            'c="0" d="0"/></lane></right>\n    </laneSection></lanes>\n  </road>\n')


def opendrive(name: str, body: str) -> str:
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>\n'
            f'  <header revMajor="1" revMinor="7" name="{name}"/>\n{body}</OpenDRIVE>\n')


def width(a: float, b: float = 0, c: float = 0, d: float = 0) -> str:
    return f'<width sOffset="0" a="{a}" b="{b}" c="{c}" d="{d}"/>'


def runaway_road(offsets: str = "", outer: str = "", left: str = width(3.5),
                 right: str = width(3.5), length: float = 75) -> str:
    """Road 1 along +x, 75 m long unless said: these `<laneOffset>` records, a lane each side
    of these width records (3.5 m unless said), and on the right a lane -2 of these width or
    border records when given."""
    def lane(number, body):
        return f'<lane id="{number}" type="driving">{body}</lane>'

    return (f'  <road id="1" length="{length}" junction="-1"><link/>\n'
            '    <planView><geometry s="0" x="0" y="0" hdg="0" '
            f'length="{length}"><line/></geometry></planView>\n    <lanes>{offsets}\n'
            f'      <laneSection s="0"><left>{lane(1, left)}</left>'
            '<center><lane id="0" type="none"/></center>\n'
            f'      <right>{lane(-1, right)}{lane(-2, outer) if outer else ""}</right>'
            '</laneSection>\n    </lanes>\n  </road>\n')


def beside_a_sound_road(first: str) -> str:
    """`first`, then road 2 of 100 m, 50 m to its left (as
    ../shared/repro/contradictions/lane_offset_runaway.xodr)."""
    return opendrive("runaway", first + (
        '  <road id="2" length="100" junction="-1"><link/>\n'
        '    <planView><geometry s="0" x="0" y="50" hdg="0" length="100"><line/></geometry>'
        '</planView>\n    <lanes><laneSection s="0"><left><lane id="1" type="driving"><width '
        'sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></left><center><lane id="0" type="none"/>'
        '</center><right><lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" '
        'd="0"/></lane></right></laneSection></lanes>\n  </road>\n'))


# Cubics that run away over the road (a fuzzed file's laneOffset with d = 2π from s = 25: its
# lanes 785 km aside at the road's end), and one that runs away below zero, a width held at 0
# m there. name: (the file, the roads read, what road 1's warning says and the text its line is
# found by, and the place it names; nothing when road 1 is read)
RUNAWAY = {
    "lane_offset": (
        beside_a_sound_road(runaway_road(
            '<laneOffset s="0" a="0" b="0" c="0" d="0"/>'
            '<laneOffset s="25" a="0" b="0" c="0" d="6.283185307179586"/>')),
        ["road/2"], ("its `<laneOffset>` record at s=25 runs 785.4 km out at s=75",
                     '<laneOffset s="25"', "road 1 at s=25")),
    "width": (
        beside_a_sound_road(runaway_road(outer=(
            '<width sOffset="0" a="3" b="0" c="0" d="0"/>'
            '<width sOffset="25" a="3" b="0" c="0" d="0.1"/>'))),
        ["road/2"], ("its `<width>` record at s=25 runs 12.5 km out at s=75",
                     '<lane id="-2"', "road 1, lane -2 at s=25")),
    "border": (
        beside_a_sound_road(runaway_road(outer='<border sOffset="0" a="-7" b="0" c="0" d="-25"/>')),
        ["road/2"], ("its `<border>` record at s=0 runs 10546.9 km out at s=75",
                     '<lane id="-2"', "road 1, lane -2 at s=0")),
    "width_below_zero": (
        beside_a_sound_road(runaway_road(outer='<width sOffset="0" a="3" b="0" c="0" d="-25"/>')),
        ["road/1", "road/2"], None),
    # A cubic that runs 385 km out and back over a 100 m section, small at both ends: found
    # where it turns (at s = 57.735), a width the one way, a border the other.
    "width_out_and_back": (
        beside_a_sound_road(runaway_road(outer=width(3.5, 10000, 0, -1), length=100)),
        ["road/2"], ("its `<width>` record at s=0 runs 384.9 km out at s=57.735",
                     '<lane id="-2"', "road 1, lane -2 at s=0")),
    "border_out_and_back": (
        beside_a_sound_road(runaway_road(
            outer='<border sOffset="0" a="-3.5" b="-10000" c="0" d="1"/>', length=100)),
        ["road/2"], ("its `<border>` record at s=0 runs 384.9 km out at s=57.735",
                     '<lane id="-2"', "road 1, lane -2 at s=0")),
    # Records each within 10 km that carry a lane's edge beyond it together: a lane offset of
    # 9,999 m beside a lane 9,999 m wide; two lanes of 6 km; a lane offset that bows out 9 km
    # halfway along a 100 m road (9 km at s = 50, nothing at either end) beside a lane 1.5 km
    # wide.
    "lane_offset_and_width": (
        beside_a_sound_road(runaway_road('<laneOffset s="0" a="9999" b="0" c="0" d="0"/>',
                                         left=width(9999))),
        ["road/2"], ("its lane offset and lane widths together carry the edge of lane 1 of the "
                     "section at s=0 20.0 km out at s=0", '<lane id="1"',
                     "road 1, lane 1 at s=0")),
    # Beyond by 2 m, said to the metre.
    "just_beyond": (
        beside_a_sound_road(runaway_road('<laneOffset s="0" a="9990" b="0" c="0" d="0"/>',
                                         left=width(12))),
        ["road/2"], ("its lane offset and lane widths together carry the edge of lane 1 of the "
                     "section at s=0 10.002 km out at s=0", '<lane id="1"',
                     "road 1, lane 1 at s=0")),
    "two_wide_lanes": (
        beside_a_sound_road(runaway_road(right=width(6000), outer=width(6000))),
        ["road/2"], ("its lane offset and lane widths together carry the edge of lane -2 of the "
                     "section at s=0 12.0 km out at s=0", '<lane id="-2"',
                     "road 1, lane -2 at s=0")),
    "lane_offset_bowing_out": (
        beside_a_sound_road(runaway_road('<laneOffset s="0" a="0" b="360" c="-3.6" d="0"/>',
                                         left=width(1500), length=100)),
        ["road/2"], ("its lane offset and lane widths together carry the edge of lane 1 of the "
                     "section at s=0 10.5 km out at s=50", '<lane id="1"',
                     "road 1, lane 1 at s=0")),
}
# The shared copies of cases: (the file in ../shared/repro/contradictions, the case it is).
RUNAWAY_SHARED = {"lane_offset-shared": "lane_offset_runaway.xodr",
                  "lane_offset_and_width-shared": "lanes_beyond_10km_together.xodr"}
RUNAWAY_CASES = list(RUNAWAY) + [
    name for name, file in RUNAWAY_SHARED.items()
    if REPRO and (REPRO / "contradictions" / file).is_file()]


@pytest.mark.parametrize("name", RUNAWAY_CASES)
def test_a_road_whose_lanes_run_away_is_left_out_and_every_export_ends(tmp_path, name):
    # Before, the file read and validated, and exports ran on for many minutes (a Lanelet2
    # file of 498 MB and counting): the lanes were laid out hundreds of kilometres aside.
    text, roads, said = RUNAWAY[name.removesuffix("-shared")]
    path = (REPRO / "contradictions" / RUNAWAY_SHARED[name] if name.endswith("-shared")
            else written(tmp_path, name, text))
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.road_ids() == roads
    left_out = [w for w in m.read_warnings() if w.startswith("road 1:")]
    if said is None:
        assert left_out == []
    else:
        why, needle, place = said
        assert left_out == [
            f"road 1: {why}, further from the reference line than the 10 km any road's lanes "
            "keep within, so the road is left out, with its lanes and furniture and the links and "
            f"junction connections that lead to it ({path}: line {line_of(text, needle)}, "
            f"{place})"]
    assert m.issues() == []
    # Road 2 beside it read whole, its lanes where the file has them.
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    sound = [lane for lane in m.lane_ids() if lane.startswith("lane/2/")]
    assert len(sound) == 2
    assert vertex_misses(m, OpenDriveDoc(text), links, lanes=sound) == []
    # Every export of the map ends, each read by its tool, the point-cloud map too.
    exported_everywhere(m, path, tmp_path)
    m.export_pointcloud_map(tmp_path / "autoware")


# A junction with two connecting roads from road 1 to road 2: road 10 of 10 m, and road 11
# whose only geometry has length 0 (as ../shared/repro/widths/zero_length_road.xodr).
JUNCTION_LINKS = ('    <link><predecessor elementType="road" elementId="1" contactPoint="end"/>'
                  '<successor elementType="road" elementId="2" contactPoint="start"/></link>\n')
ZERO_LENGTH_ROAD = opendrive(
    "zero_length_road",
    one_way_road("1", 0, 50, 'junction="-1"',
                 '    <link><successor elementType="junction" elementId="100"/></link>\n')
    + one_way_road("2", 60, 50, 'junction="-1"',
                   '    <link><predecessor elementType="junction" elementId="100"/></link>\n')
    + one_way_road("10", 50, 10, 'junction="100"', JUNCTION_LINKS)
    + one_way_road("11", 50, 0.1, 'junction="100"', JUNCTION_LINKS).replace(
        'length="0.1"><line/>', 'length="0"><line/>')
    + '  <junction id="100" name="j">\n'
    '    <connection id="0" incomingRoad="1" connectingRoad="10" contactPoint="start">'
    '<laneLink from="-1" to="-1"/></connection>\n'
    '    <connection id="1" incomingRoad="1" connectingRoad="11" contactPoint="start">'
    '<laneLink from="-1" to="-1"/></connection>\n  </junction>\n')

SHARED_ZERO_LENGTH = REPRO / "widths" / "zero_length_road.xodr" if REPRO else None


@pytest.mark.parametrize("shared", [False, True], ids=["inline", "shared"])
def test_a_road_of_no_length_is_left_out_with_its_connections(tmp_path, shared):
    if shared and not (SHARED_ZERO_LENGTH and SHARED_ZERO_LENGTH.is_file()):
        pytest.skip("no ../shared/repro/widths/zero_length_road.xodr beside the checkout")
    path = SHARED_ZERO_LENGTH if shared else written(tmp_path, "zero", ZERO_LENGTH_ROAD)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.road_ids() == ["road/1", "road/2", "road/10"]
    assert m.lane_ids() == ["lane/1/0", "lane/2/0", "lane/10/0"]
    # Road 10's connection is kept; road 11's goes with it.
    assert m.connections() == [("lane/1/0", "lane/10/0")]
    said = [w for w in m.read_warnings() if w.startswith("road 11:")]
    line = line_of(text, '<road id="11"')
    assert said == [
        "road 11: nothing of its plan view has length, so the road is left out, with its lanes "
        "and furniture and the links and junction connections that lead to it "
        f"({path}: line {line}, road 11)"]
    assert any(w.startswith("1 junction connection leads from or to a road that is left out, "
                            "and is dropped") and "junction 100, connection 1" in w
               for w in m.read_warnings()), m.read_warnings()
    assert m.issues() == []
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert not any(link["ref"].startswith(("road:11", "lane:11/")) for link in links)
    exported_everywhere(m, path, tmp_path)


def test_links_furniture_and_structures_of_a_road_left_out_go_with_it(tmp_path):
    # Road 3 runs on from road 12, which has no length and carries a sign, a pole and a
    # bridge; road 12 runs on from road 3 the other way round.
    furniture = ('    <objects><object id="7" s="0" t="-5" type="pole" name="p"/>'
                 '<bridge id="8" s="0" length="0" type="concrete" name="b"/></objects>\n'
                 '    <signals><signal id="9" s="0" t="-5" dynamic="no" orientation="+" '
                 'country="DEU" type="206" subtype="-1"/></signals>\n')
    zero = one_way_road(
        "12", 40, 0, 'junction="-1"',
        '    <link><successor elementType="road" elementId="3" contactPoint="start"/></link>\n')
    zero = zero.replace("  </road>\n", furniture + "  </road>\n")
    text = opendrive("links", zero + one_way_road(
        "3", 40, 30, 'junction="-1"',
        '    <link><predecessor elementType="road" elementId="12" contactPoint="end"/></link>\n'))
    path = written(tmp_path, "links", text)
    m = korvane.read_opendrive(path)
    assert m.road_ids() == ["road/3"]
    warnings = m.read_warnings()
    assert any(w.startswith("1 road link leads to a road that is left out, and is read as "
                            "leading nowhere") and "road 3, to road 12)" in w for w in warnings)
    assert not any("bridge" in w or "signal" in w for w in warnings), warnings
    assert m.structure_ids() == []
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert sorted(link["ref"] for link in links) == ["lane:3/0/-1", "road:3"]
    assert m.issues() == []


def test_a_file_whose_every_road_is_left_out_is_refused_naming_the_first(tmp_path):
    text = opendrive("nothing", one_way_road("4", 0, 0, 'junction="-1"')
                     + one_way_road("5", 0, 0, 'junction="-1"'))
    path = written(tmp_path, "nothing", text)
    with pytest.raises(ValueError) as refused:
        korvane.read_opendrive(path)
    assert str(refused.value) == (
        "nothing of the document is left to read: every road is left out, road 4 because "
        f"nothing of its plan view has length ({path}: line {line_of(text, 'road id')}, road 4)")


def ppoly(u, v) -> str:
    """A normalized paramPoly3 of these (b, c, d) in u and in v."""
    return ('<paramPoly3 aU="0" bU="{}" cU="{}" dU="{}" aV="0" bV="{}" cV="{}" dV="{}" '
            'pRange="normalized"/>'.format(*u, *v))


def two_lane_road(plan: str, section: float, length: float) -> str:
    """Road 7 of these geometries, a driving lane each way, its second lane section at
    `section`."""
    lanes = ('<left><lane id="1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" '
             'd="0"/></lane></left><center><lane id="0" type="none"/></center>'
             '<right><lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" '
             'd="0"/></lane></right>')
    return opendrive("joints", (
        f'  <road id="7" length="{length}" junction="-1"><link/>\n'
        f'    <planView>{plan}</planView>\n'
        f'    <lanes><laneSection s="0">{lanes}</laneSection>'
        f'<laneSection s="{section}">{lanes}</laneSection></lanes>\n  </road>\n'))


def geometry(s, x, y, hdg, length, kind="<line/>"):
    return f'<geometry s="{s}" x="{x}" y="{y}" hdg="{hdg}" length="{length}">{kind}</geometry>'


# digitaf.xodr's road w134765852_1, its second piece: u and v (b, c, d) of a 7.82 m curve
# whose chord is 7.53 m.
CHORD_U = (7.52966193, 2.33656263, -2.33447851)
CHORD_V = (0.17717142, 5.09487187, -5.27204329)

# Lane sections that start where the plan view turns or steps: the map's frame there lies on
# the piece before the joint, turned from the one after it by more than a lane's width
# allows. name: (the file, the station of the joint, the lanes said at each end)
JOINTS = {
    # Two lines meeting at a kink of 0.3 rad.
    "kink": (two_lane_road(geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0, 0.3, 50), 50, 100),
             50, ("lanes -1, 1 are", "lanes -1, 1 are")),
    # A paramPoly3 whose stated length is its chord (7.53 m of a 7.82 m curve), as the OSM
    # converter of digitaf.xodr writes them: read to its stated length, it ends 0.29 m short
    # of where the next piece starts, turned 0.11 rad from the way the curve ends, which the
    # next piece runs on.
    "parampoly3_stated_as_its_chord": (two_lane_road(
        geometry(0, 0, 0, 0, 7.53174604, ppoly(CHORD_U, CHORD_V))
        + geometry(7.53174604, 7.53174604, 0, math.atan2(sum(k * c for k, c in zip((1, 2, 3), CHORD_V)),
                                                         sum(k * c for k, c in zip((1, 2, 3), CHORD_U))), 30),
        7.53174604, 37.53174604), 7.532, ("lanes -1, 1 are", "lanes -1, 1 are")),
    # A piece that starts 10 m before the one before ends, turned from it: that one is cut
    # where the next starts.
    "overlap_with_a_turn": (two_lane_road(geometry(0, 0, 0, 0, 50) + geometry(40, 40, 0, 0.5, 60),
                                          40, 100), 40, ("lanes -1, 1 are", "lanes -1, 1 are")),
}


@pytest.mark.parametrize("name", JOINTS)
def test_lanes_meeting_a_turn_of_the_plan_view_are_laid_on_the_maps_frame(tmp_path, name):
    text, joint, said = JOINTS[name]
    path = written(tmp_path, name, text)
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    # Each end named, with the road, the station, the lanes and the line.
    place = f"({path}: line {line_of(text, '<road id')}, road 7)"
    expected = [
        f"road 7: its plan view turns or steps at s={joint:g}, where the lane section at s=0 "
        f"ends; {said[0]} laid up to the piece before that point, where the map's frame lies, "
        f"rather than to the piece after it {place}",
        f"road 7: its plan view turns or steps at s={joint:g}, where the lane section at "
        f"s={joint:g} starts; {said[1]} laid from the piece before that point, where the map's "
        f"frame lies, stepping across to the piece after it there {place}"]
    assert [w for w in m.read_warnings() if w.startswith("road 7: its plan view turns")] == \
        expected
    # Every vertex where the file's lanes are (at the joint, on either side of it).
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert len(korvane.read_opendrive(again).lane_ids()) == 4


DIGITAF = REPRO / "foreign" / "digitaf.xodr" if REPRO else None


@pytest.mark.skipif(not (DIGITAF and DIGITAF.is_file()),
                    reason="no ../shared/repro/foreign/digitaf.xodr beside the checkout")
def test_a_converter_city_map_reads_whole_with_its_lanes_mended(tmp_path):
    m = korvane.read_opendrive(DIGITAF)
    assert m.issues() == []
    mended = [w for w in m.read_warnings() if "where the map's frame lies" in w]
    # Two roads, each where a paramPoly3 stated as its chord meets the next piece; each
    # mended end named with its road, station, lanes and line.
    ends = ("laid up to the piece before that point, where the map's frame lies, rather than "
            "to the piece after it")
    starts = ("laid from the piece before that point, where the map's frame lies, stepping "
              "across to the piece after it there")
    assert [re.sub(r" \(.*", "", w) for w in mended] == [
        "road w134765852_1: its plan view turns or steps at s=15.8, where the lane section at "
        f"s=0 ends; lanes -1, 1 are {ends}",
        "road w134765852_1: its plan view turns or steps at s=15.8, where the lane section at "
        f"s=15.8 starts; lane -1 is {starts}",
        "road w850595601_0: its plan view turns or steps at s=1.208, where the lane section at "
        f"s=0 ends; lanes -1, 1 are {ends}",
        "road w850595601_0: its plan view turns or steps at s=1.208, where the lane section at "
        f"s=1.208 starts; lanes -1, -3 are {starts}"]
    assert [w[w.index("(") + 1:-1] for w in mended] == [
        f"{DIGITAF}: line {line}, road {road}"
        for line, road in ((5189, "w134765852_1"), (5189, "w134765852_1"),
                           (6234, "w850595601_0"), (6234, "w850595601_0"))]
    exported_everywhere(m, DIGITAF, tmp_path)


# A 6.09 m paramPoly3 (u = 6p, v = 2p² − p³) under an elevation with d = 1e6: its heights
# climb 2.26e8 m (as ../shared/repro/widths/steep_parampoly3_elevation.xodr).
STEEP = opendrive("steep", (
    '  <road id="1" length="6.093521484685367" junction="-1"><link/>\n'
    '    <planView>{}</planView>\n'
    '    <elevationProfile><elevation s="0" a="0.0" b="0.01" c="0.0" d="1e6"/>'
    '</elevationProfile>\n'
    '    <lanes><laneSection s="0"><left><lane id="1" type="driving"><width sOffset="0" a="3" '
    'b="0" c="0" d="0"/></lane></left><center><lane id="0" type="none"/></center><right>'
    '<lane id="-1" type="driving"><width sOffset="0" a="3" b="0" c="0" d="0"/></lane></right>'
    '</laneSection></lanes>\n  </road>\n'))
STEEP_PPOLY = geometry(0, 0, 0, 0, 6.093521484685367, ppoly((6, 0, 0), (0, 2, -1)))
SHARED_STEEP = REPRO / "widths" / "steep_parampoly3_elevation.xodr" if REPRO else None
LIMIT = (r"sampling the curve would make \d+ points, more than the limit of 1000000; read "
         r"the file with a larger `sampling` \({}: line 4, road 1\)")


@pytest.mark.parametrize("case", ["parampoly3", "line", "shared"])
def test_a_road_too_steep_to_sample_is_refused_before_it_is_sampled(tmp_path, case):
    if case == "shared":
        if not (SHARED_STEEP and SHARED_STEEP.is_file()):
            pytest.skip("no ../shared/repro/widths/steep_parampoly3_elevation.xodr")
        path = SHARED_STEEP
    else:
        plan = STEEP_PPOLY if case == "parampoly3" else geometry(0, 0, 0, 0, 6.093521484685367)
        path = written(tmp_path, case, STEEP.format(plan))
    with pytest.raises(ValueError, match=LIMIT.format(re.escape(str(path)))):
        korvane.read_opendrive(path)


def test_a_steep_road_read_with_a_larger_sampling_exports(tmp_path):
    # Within the limit at 400 m steps: the map read is one every export can sample.
    m = korvane.read_opendrive(written(tmp_path, "steep", STEEP.format(STEEP_PPOLY)),
                               sampling=400)
    assert m.issues() == []
    m.export_opendrive(tmp_path / "again.xodr")
    m.export_lanelet2(tmp_path / "map.osm")
    m.export_sumo(tmp_path / "sumo")
    m.export_gpudrive(tmp_path / "scene.json")
    assert len(korvane.read_opendrive(tmp_path / "again.xodr", sampling=400).lane_ids()) == 2


@pytest.mark.parametrize("section", [0, 50])
def test_a_refusal_for_the_map_a_file_would_make_names_the_road_lane_and_line(tmp_path, section):
    # A road 999 990 km down the y axis with a lane offset of -9996 m (its lane within the 10
    # km any road's lanes keep to): numbers a map holds; the lane they put past its range is
    # not.
    # From s = 50 it is the lane of the second section.
    road = one_way_road("5", 0, 100, 'junction="-1"').replace('y="0"', 'y="-999990002"')
    if section:
        first = road[road.index("<laneSection"):road.index("</lanes>")]
        road = road.replace("</lanes>", first.replace('s="0"', f's="{section}"') + "</lanes>")
    offsets = '<laneOffset s="0" a="0" b="0" c="0" d="0"/>' if section else ""
    text = opendrive("far", road.replace(
        "<lanes>",
        f'<lanes>{offsets}<laneOffset s="{section}" a="-9996" b="0" c="0" d="0"/>'))
    path = written(tmp_path, "far", text)
    with pytest.raises(ValueError) as refused:
        korvane.read_opendrive(path)
    line = line_of(text, "<road id")
    # Which number: the lane's right edge, its 3.5 m past the lane offset.
    assert str(refused.value).startswith(
        f"lane/5/{1 if section else 0}: its right boundary holds -1000000001.5, which is not a "
        "number a map holds"), str(refused.value)
    assert str(refused.value).endswith(
        f"({path}: line {line}, road 5, lane -1 of the section at s={section})"), \
        str(refused.value)
