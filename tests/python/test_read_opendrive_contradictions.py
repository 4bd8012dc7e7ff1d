"""read_opendrive of files that contradict themselves, each breaking one rule of OpenDRIVE the
way editors and converters sometimes do: each reads as it plainly means into a map that
validates and answers every query, with a warning that names its defect and where, or is
refused naming the file and the cause; never a silently wrong road. Read maps written again
keep what was read: the same lanes, the georeference's vertical datum, junctions that
OpenDRIVE 1.7 allows, and lane offsets that step where a section starts as CARLA's parser
reads them.

The files are small and written here; the hand-made copies in ../shared/repro (when present
beside the checkout) are read as further cases.
"""

from __future__ import annotations

import json
import math
import pathlib

import pytest
from lxml import etree

import korvane
from consumers import distance_to_polyline, opendrive_checker  # noqa: F401
from corpus_exports import problems
from opendrive_eval import LaneSurface, OpenDriveDoc, vertex_misses
from test_read_opendrive_corpus import REPRO, nearest_misses, unmatched
from test_read_opendrive_left_out import line_of

LANES = ('<lanes><laneSection s="0">'
         '<left><lane id="1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
         '</lane></left><center><lane id="0" type="none"/></center>'
         '<right><lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
         '</lane></right></laneSection>{}</lanes>')
SECOND_SECTION = LANES[len("<lanes>"):LANES.index("{}")]


def document(name: str, length: float, plan: str, profiles: str = "", more_lanes: str = "") -> str:
    """One road of a driving lane each side, with these geometries and profiles."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            f'<header revMajor="1" revMinor="7" name="{name}"/>'
            f'<road id="1" length="{length}" junction="-1"><link></link>'
            f'<planView>{plan}</planView>{profiles}{LANES.format(more_lanes)}</road>'
            '</OpenDRIVE>\n')


def geometry(s, x, y, hdg, length, kind="<line/>"):
    return f'<geometry s="{s}" x="{x}" y="{y}" hdg="{hdg}" length="{length}">{kind}</geometry>'


def straight_ppoly(a_v=0):
    return (f'<paramPoly3 aU="0" bU="40" cU="0" dU="0" aV="{a_v}" bV="0" cV="0" dV="0" '
            'pRange="normalized"/>')


# name: (the file, what the warning naming its defect says)
CONTRADICTIONS = {
    "pieces_out_of_order": (
        document("pieces_out_of_order", 120,
                 geometry(0, 0, 0, 0, 50)
                 + geometry(90, 85.86780454, 15.16466453, 0.8, 30)
                 + geometry(50, 50, 0, 0, 40, '<arc curvature="0.02"/>')),
        ["road 1: the plan-view pieces are given at s = 0, 90, 50, not in order along the "
         "road, and are read in the order of their stations"]),
    "length_longer_than_plan_view": (
        document("length_longer", 120, geometry(0, 0, 0, 0, 30)),
        ["road 1: its `length` is 120 m, but its plan view ends at s=30"]),
    "length_shorter_than_plan_view": (
        document("length_shorter", 80, geometry(0, 0, 0, 0, 400)),
        ["road 1: its `length` is 80 m, but its plan view ends at s=400"]),
    "section_beyond_plan_view": (
        document("section_beyond", 120, geometry(0, 0, 0, 0, 30),
                 more_lanes=SECOND_SECTION.replace('s="0"', 's="50"')),
        ["1 lane section starts where the road's plan view ends, or past it, and is left out",
         "road 1, lane section at s=50"]),
    "superelevation_beyond_plan_view": (
        document("super_beyond", 120, geometry(0, 0, 0, 0, 30),
                 '<lateralProfile><superelevation s="0" a="0" b="0" c="0" d="0"/>'
                 '<superelevation s="60" a="0" b="0" c="0" d="0"/>'
                 '<superelevation s="75" a="12" b="0" c="0" d="0"/></lateralProfile>'),
        ["2 `<superelevation>` records start where the road's plan view ends, or past it, and "
         "are left out", "road 1 at s=60", "road 1 at s=75"]),
    "ppoly_bu_zero": (
        document("ppoly_bu_zero", 541.88,
                 geometry(0, 0, 0, 1.6322, 541.88,
                          '<paramPoly3 aU="0" bU="0" cU="178.79" dU="-146.78" aV="0" '
                          'bV="-5.3e-14" cV="-96.70" dV="-133.82" pRange="normalized"/>')),
        ["`<paramPoly3>` piece has a `bU` and `bV` of 0 or all but, so the curve stands still "
         "where it starts", "road 1 at s=0"]),
    "tiny_record_big_coefficient": (
        document("tiny_record", 40, geometry(0, 0, 0, 0, 40),
                 '<elevationProfile><elevation s="0" a="0" b="0" c="-2.7e11" d="4.1e24"/>'
                 '<elevation s="2.2e-14" a="0" b="0.01" c="0" d="0"/></elevationProfile>'),
        ["1 `<elevation>` record of no length (1e-9 m or less) is left out", "road 1 at s=0"]),
    "elevation_step": (
        document("elevation_step", 40, geometry(0, 0, 0, 0, 40),
                 '<elevationProfile><elevation s="0" a="0" b="0" c="0" d="0"/>'
                 '<elevation s="3" a="0.8" b="0" c="0" d="0"/></elevationProfile>'
                 '<lateralProfile><superelevation s="0" a="0" b="0" c="0" d="0"/>'
                 '<superelevation s="20" a="0.2" b="0" c="0" d="0"/></lateralProfile>'),
        ["`<elevation>` record starts at another height than the record before ends at",
         "road 1, 0.8000 m at s=3",
         "`<superelevation>` record starts at another banking than the record before ends at",
         "road 1, 0.2000 rad at s=20"]),
    "ppoly_start_offset": (
        document("ppoly_start_offset", 80,
                 geometry(0, 0, 0, 0, 40, straight_ppoly()) +
                 geometry(40, 40, 0, 0, 40, straight_ppoly(0.7))),
        ["1 plan-view piece starts away from where the one before ends in the file",
         "road 1, 0.7000 m at s=40"]),
    "plan_view_overlap": (
        document("plan_view_overlap", 70,
                 geometry(0, 0, 0, 0, 100) + geometry(50, 50, 20, 0, 20)),
        ["road 1: the plan-view piece at s=50 starts 50 m before the one before it ends "
         "(s=100); that one is read up to s=50", "road 1 at s=50"]),
    "lanes_fold_on_tight_arc": (
        document("lanes_fold", 4, geometry(0, 0, 0, 0, 4, '<arc curvature="0.8"/>')),
        ["1 road has lanes that reach past the centre of a bend tighter than they are wide",
         "road 1, 2.250 m at s=0"]),
}

SHARED = REPRO / "contradictions" if REPRO else None
CASES = [(name, False) for name in CONTRADICTIONS] + [
    (name, True) for name in CONTRADICTIONS if SHARED and (SHARED / f"{name}.xodr").is_file()]


def written(tmp_path, name: str, text: str) -> pathlib.Path:
    path = tmp_path / f"{name}.xodr"
    path.write_text(text, encoding="utf-8")
    return path


def case_path(tmp_path, name: str, shared: bool) -> pathlib.Path:
    return SHARED / f"{name}.xodr" if shared else written(tmp_path, name, CONTRADICTIONS[name][0])


def lane_lengths(m: korvane.Map) -> list[float]:
    """Each lane's centre line's length in the plane, in order."""
    out = []
    for lane in m.lane_ids():
        points = m.lane_centerline(lane)
        out.append(sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:])))
    return sorted(out)


@pytest.mark.parametrize("name, shared", CASES,
                         ids=[f"{n}{'-shared' if s else ''}" for n, s in CASES])
def test_a_file_that_contradicts_itself_reads_into_a_usable_map_and_says_where(
        tmp_path, name, shared):
    path = case_path(tmp_path, name, shared)
    m = korvane.read_opendrive(path)
    # The warning names the defect and its place, in the file read.
    words = CONTRADICTIONS[name][1]
    said = [w for w in m.read_warnings() if words[0] in w]
    assert said, m.read_warnings()
    for place in words[1:]:
        assert any(place in w for w in m.read_warnings()), (place, m.read_warnings())
    assert all(f"({path}" in w for w in said), said
    # A map that validates, and every query of it works.
    m.validate()
    assert m.issues() == []
    assert m.road_ids() == ["road/1"]
    assert len(m.lane_ids()) == 2
    for lane in m.lane_ids():
        assert len(m.lane_centerline(lane)) >= 2
        m.successors(lane)
    m.connections()
    m.road_pavement("road/1")
    m.format_warnings()
    m.write_read_trace(tmp_path / "read.trace.json")
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert lane_lengths(korvane.read_opendrive(again)) == pytest.approx(lane_lengths(m), abs=1e-3)


def ppoly(u, v, pieces=""):
    """A paramPoly3 of these (b, c, d) in u and in v."""
    return ('<paramPoly3 aU="0" bU="{}" cU="{}" dU="{}" aV="0" bV="{}" cV="{}" dV="{}" '
            'pRange="normalized"/>'.format(*u, *v))


# Curves that stand still: where they start (bU = 0, bV all but 0), and where they end
# (30p - 10p^3, along u and along v, and stated 5 m longer than the curve).
STANDING_STILL = {
    "at_start": geometry(0, 0, 0, 1.6322, 541.88,
                         ppoly((0, 178.79, -146.78), (-5.3e-14, -96.70, -133.82))),
    "at_end_along_u": geometry(0, 0, 0, 0.3, 20, ppoly((30, 0, -10), (0, 0, 0))),
    "at_end_along_v": geometry(0, 0, 0, 0.3, 20, ppoly((0, 0, 0), (30, 0, -10))),
    "at_end_stated_longer": geometry(0, 0, 0, 0.3, 25, ppoly((0, 0, 0), (30, 0, -10))),
}


@pytest.mark.parametrize("name", STANDING_STILL)
def test_a_curve_standing_still_runs_the_way_it_moves(tmp_path, name):
    # Where a paramPoly3 stands still its lanes lie across the way it moves there (off from
    # its start, in towards its end), as the tests' own evaluator has it: every vertex within
    # a millimetre of the file's lane centres.
    plan = STANDING_STILL[name]
    length = float(plan.split('length="')[1].split('"')[0])
    text = document(name, length, plan)
    m = korvane.read_opendrive(written(tmp_path, name, text))
    m.validate()
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []


def in_station_order(text: str) -> str:
    """The document with each road's plan-view pieces sorted by their stations."""
    root = etree.fromstring(text.encode())
    for plan in root.iter("planView"):
        pieces = sorted(plan, key=lambda g: float(g.get("s")))
        plan[:] = pieces
    return etree.tostring(root, encoding="unicode")


def test_pieces_out_of_order_make_the_road_they_make_in_station_order(tmp_path):
    text = CONTRADICTIONS["pieces_out_of_order"][0]
    m = korvane.read_opendrive(written(tmp_path, "pieces", text))
    doc = OpenDriveDoc(in_station_order(text))
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, doc, links) == []
    # The lanes run the whole 120 m: each ends beside the end of the last piece.
    road = doc.roads["1"]
    for lane, number in (("lane/1/0", -1), ("lane/1/1", 1)):
        end = m.lane_centerline(lane)
        end = end[-1] if number < 0 else end[0]
        assert math.dist(end, road.lane_centre(number, 120.0)) < 1e-3, lane


@pytest.mark.parametrize("name", ["length_longer_than_plan_view",
                                  "length_shorter_than_plan_view"])
def test_a_road_is_as_long_as_its_plan_view_read_and_written_again(tmp_path, name):
    m = korvane.read_opendrive(written(tmp_path, name, CONTRADICTIONS[name][0]))
    plan = 30 if "longer" in name else 400
    # Lanes of the plan view's length, both ways round.
    assert lane_lengths(m) == pytest.approx([plan, plan], abs=1e-3)
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    read_again = korvane.read_opendrive(again)
    assert lane_lengths(read_again) == pytest.approx(lane_lengths(m), abs=1e-3)
    assert not any("`length`" in w for w in read_again.read_warnings())


GEOREFERENCE = ("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 "
                "+geoidgrids=egm96_15.gtx +vunits=m +no_defs")


def test_a_vertical_datum_is_written_back(tmp_path):
    text = document("georef_vertical", 100, geometry(0, 0, 0, 0.3, 100)).replace(
        '"georef_vertical"/>',
        f'"georef_vertical"><geoReference><![CDATA[{GEOREFERENCE}]]></geoReference></header>')
    m = korvane.read_opendrive(written(tmp_path, "vertical", text))
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    header = etree.parse(str(again)).getroot().find("header")
    assert header.find("geoReference").text == (
        "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m "
        "+ellps=WGS84 +geoidgrids=egm96_15.gtx +vunits=m +no_defs")
    assert m.to_opendrive_xml() == again.read_text(encoding="utf-8")
    # Read again, it keeps them again.
    twice = korvane.read_opendrive(again).to_opendrive_xml()
    assert header.find("geoReference").text in twice


def road(number, x, length, junction="-1", link="", lane_links=("", "")):
    left, right = lane_links
    return (f'<road id="{number}" length="{length}" junction="{junction}"><link>{link}</link>'
            f'<planView>{geometry(0, x, 0, 0, length)}</planView><lanes><laneSection s="0">'
            f'<left><lane id="1" type="driving">{left}'
            '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></left>'
            '<center><lane id="0" type="none"/></center>'
            f'<right><lane id="-1" type="driving">{right}'
            '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right>'
            '</laneSection></lanes></road>')


# An OpenDRIVE 1.8 junction with two connections for one connecting road, one from each end.
V18_TWO_CONNECTIONS = (
    '<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
    '<header revMajor="1" revMinor="8" name="v18_two_connections"/>'
    + road(1, 0, 50, link='<successor elementType="junction" elementId="9"/>')
    + road(2, 50, 10, junction="9",
           link='<predecessor elementType="road" elementId="1" contactPoint="end"/>'
                '<successor elementType="road" elementId="3" contactPoint="start"/>',
           lane_links=('<link><predecessor id="1"/><successor id="1"/></link>',
                       '<link><predecessor id="-1"/><successor id="-1"/></link>'))
    + road(3, 60, 50, link='<predecessor elementType="junction" elementId="9"/>')
    + '<junction id="9" name="j">'
      '<connection id="0" incomingRoad="1" connectingRoad="2" contactPoint="start">'
      '<laneLink from="-1" to="-1"/></connection>'
      '<connection id="1" incomingRoad="3" connectingRoad="2" contactPoint="end">'
      '<laneLink from="1" to="1"/></connection></junction></OpenDRIVE>\n')


def movements(m: korvane.Map) -> list[tuple[tuple[float, ...], tuple[float, ...]]]:
    """Each lane connection as the end of the lane it leaves and the start of the one it
    enters, rounded to the millimetre."""
    def at(point):
        return tuple(round(v, 3) for v in point)
    return sorted((at(m.lane_centerline(a)[-1]), at(m.lane_centerline(b)[0]))
                  for a, b in m.connections())


V18_CASES = ["inline"] + (["shared"] if REPRO and (
    REPRO / "conversions" / "v18_two_connections.xodr").is_file() else [])


@pytest.mark.parametrize("source", V18_CASES)
def test_a_junction_is_written_as_opendrive_1_7_allows_it(tmp_path, source, opendrive_checker):
    path = (REPRO / "conversions" / "v18_two_connections.xodr" if source == "shared"
            else written(tmp_path, "v18", V18_TWO_CONNECTIONS))
    m = korvane.read_opendrive(path)
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    rules = [f["rule"] for f in opendrive_checker.findings(again)]
    assert not any("one_connection_element" in rule for rule in rules), rules
    junction = etree.parse(str(again)).getroot().find("junction")
    assert len(junction.findall("connection")) == 1
    assert not any("connecting road" in w for w in m.format_warnings()), m.format_warnings()
    # Nothing of the junction is lost: both movements through it come back.
    read_again = korvane.read_opendrive(again)
    assert movements(read_again) == movements(m)
    assert len(m.connections()) == 4


def connector(number: int, offset_after: float, side: str, first: list, second: list) -> str:
    """A 2 m junction connector of two 1 m lines (CARLA's Town06, roads 384 and 388): its
    lane offset steps from 4 m to `offset_after` where its second section starts, and its
    lanes on `side` are numbered afresh there. Lanes as (type, width), from the centre out."""
    def section(s, lanes):
        sign = 1 if side == "left" else -1
        body = "".join(
            f'<lane id="{sign * (k + 1)}" type="{kind}" level="false">'
            f'<width sOffset="0" a="{width!r}" b="0" c="0" d="0"/>'
            f'<roadMark sOffset="0" type="solid" color="white" width="0.125"/></lane>'
            for k, (kind, width) in enumerate(lanes))
        return (f'<laneSection s="{s}"><{side}>{body}</{side}>'
                '<center><lane id="0" type="none" level="false"/></center></laneSection>')
    x0, y0, hdg = -9.9441539310351740e-2, -3.4613809940457259e+2, 4.7018610520741193
    x1, y1 = x0 + math.cos(hdg), y0 + math.sin(hdg)
    return (f'<road name="Road {number}" length="2" id="{number}" junction="-1"><link/>'
            f'<planView>{geometry(0, x0, y0, hdg, 1)}{geometry(1, x1, y1, hdg, 1)}</planView>'
            '<elevationProfile><elevation s="0" a="0" b="0" c="0" d="0"/>'
            '<elevation s="1" a="0" b="0" c="0" d="0"/></elevationProfile>'
            '<lanes><laneOffset s="0" a="4" b="0" c="0" d="0"/>'
            f'<laneOffset s="1" a="{offset_after!r}" b="0" c="0" d="0"/>'
            f'{section(0, first)}{section(1, second)}</lanes></road>')


NONE, DRIVING = "none", "driving"
LANE_OFFSET_STEPS = (
    '<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="4" '
    'name="lane_offset_steps"/>'
    + connector(384, 0.635, "right",
                [(NONE, 0.5), (NONE, 3.5), (NONE, 0.5), (DRIVING, 3.5), (DRIVING, 3.5),
                 (DRIVING, 3.5)],
                [(NONE, 0.635), (NONE, 0.5), (DRIVING, 3.5), (DRIVING, 3.5), (DRIVING, 3.5)])
    + connector(388, 2.865, "left",
                [(DRIVING, 3.5), (DRIVING, 3.5), (DRIVING, 3.5)],
                [(NONE, 0.635), (NONE, 0.5), (DRIVING, 3.5), (DRIVING, 3.5), (DRIVING, 3.5)])
    + "</OpenDRIVE>\n")

STEPS_CASES = ["inline"] + (["shared"] if REPRO and (
    REPRO / "conversions" / "lane_offset_steps.xodr").is_file() else [])


@pytest.mark.parametrize("source", STEPS_CASES)
def test_lane_offsets_that_step_where_a_section_starts_are_written_as_read(tmp_path, source):
    carla = pytest.importorskip("carla")
    path = (REPRO / "conversions" / "lane_offset_steps.xodr" if source == "shared"
            else written(tmp_path, "steps", LANE_OFFSET_STEPS))
    again = tmp_path / "again.xodr"
    korvane.read_opendrive(path).export_opendrive(again)

    def waypoints(file):
        m = carla.Map("steps", file.read_text(encoding="utf-8"))

        def at(waypoint):
            location = waypoint.transform.location
            return location.x, location.y, location.z

        return ([at(w) for w in m.generate_waypoints(0.5)],
                [(at(a), at(b)) for a, b in m.get_topology()])

    original, topology = waypoints(path)
    read, read_topology = waypoints(again)
    assert len(read) == len(original) > 0
    assert max(nearest_misses(original, read)) <= 1e-3
    assert max(nearest_misses(read, original)) <= 1e-3
    assert len(read_topology) == len(topology)
    assert unmatched(topology, read_topology) == []
    assert unmatched(read_topology, topology) == []


# Two lines meeting at (100, 0), the second turned 0.4636 rad, as GIS converters write a road
# (as ../shared/repro/contradictions/plan_view_kink.xodr).
KINK = document("plan_view_kink", 160, geometry(0, 0, 0, 0, 100) + "\n"
                + geometry(100, 100, 0, 0.4636476090008061, 60))
KINK_CASES = ["inline"] + (["shared"] if SHARED and (SHARED / "plan_view_kink.xodr").is_file()
                           else [])


@pytest.mark.parametrize("source", KINK_CASES)
def test_lanes_at_a_turn_of_the_plan_view_lie_on_each_pieces_own_frame(tmp_path, source):
    path = SHARED / "plan_view_kink.xodr" if source == "shared" else written(tmp_path, "kink", KINK)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    # Every vertex where the file's lanes are: along the first line up to the joint, along
    # the second from it (before, lane -1 ran askew to where the second line's starts, 0.18 m
    # off at x = 99).
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    # Said with the road, the station, the turn and the largest step of a lane edge (the
    # outer edges, 3.5 m out), at the line of the piece after the turn.
    line = line_of(text, '<geometry s="100"')
    assert ("1 plan-view piece starts turned from the way the one before ends, and the lanes "
            "are laid on each piece's own frame up to the joint, stepping across to the next "
            f"there ({path}: line {line}, road 1 at s=100, turned 0.4636 rad, a lane edge "
            "stepping 1.6083 m)") in m.read_warnings()
    assert problems(path, tmp_path / "exports") == []


TURN_SAID = ("1 plan-view piece starts turned from the way the one before ends, and the lanes are "
             "laid on each piece's own frame up to the joint, stepping across to the next there")
GAP_SAID = ("1 plan-view piece starts away from where the one before ends in the file, and is "
            "read where the file puts it")
# Two lines, the second turned 0.3 rad where it starts, s = 50. name: (the file, the place
# the turn is said at or None, the place the gap is said at or None). A lane edge t out steps
# t · 2 sin 0.15 = 0.29888 t across the turn: the outer edges 3.5 m out, or with a lane
# offset of -2 m, 1.5 m left and 5.5 m right.
TURNS = {
    "meeting": (document("turned", 100, geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0, 0.3, 50)),
                "road 1 at s=50, turned 0.3000 rad, a lane edge stepping 1.0461 m", None),
    "meeting_with_a_lane_offset": (
        document("turned_offset", 100, geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0, 0.3, 50),
                 more_lanes='<laneOffset s="0" a="-2" b="0" c="0" d="0"/>'),
        "road 1 at s=50, turned 0.3000 rad, a lane edge stepping 1.6438 m", None),
    # 3 mm apart: a jump, said as one, whose lanes step there already; no turn of pieces that
    # meet.
    "3_mm_apart": (
        document("turned_apart", 100, geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0.003, 0.3, 50)),
        None, "road 1, 0.0030 m at s=50"),
}


@pytest.mark.parametrize("name", TURNS)
def test_a_turn_between_pieces_is_said_with_the_step_its_lanes_take(tmp_path, name):
    text, turn, gap = TURNS[name]
    path = written(tmp_path, name, text)
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    place = f"{path}: line {line_of(text, '<geometry s=' + chr(34) + '50')}"
    warnings = m.read_warnings()
    assert [w for w in warnings if w.startswith(TURN_SAID)] == (
        [f"{TURN_SAID} ({place}, {turn})"] if turn else [])
    assert [w for w in warnings if w.startswith(GAP_SAID)] == (
        [f"{GAP_SAID} ({place}, {gap})"] if gap else [])
    # Each piece's lanes on its own frame up to the joint: none folds back across it.
    assert not [w for w in warnings if "reach past the centre" in w], warnings
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []


def two_roads(first: str) -> str:
    """`first`, then road 2 of 50 m beside it, each on a line of its own."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>\n'
            '<header revMajor="1" revMinor="6" name="outside"/>\n'
            f'{first}\n{road(2, 0, 50)}\n</OpenDRIVE>\n')


# name: (the file, the first road's id, the roads read, the warnings naming what was left
# out, each with the text its line is found by)
OUTSIDE = {
    # Road 3's second lane section at s = -60, ending where the road starts.
    "section_negative_station": (
        two_roads('<road id="3" length="100" junction="-1"><planView>'
                  f'{geometry(0, 0, 30, 0, 100)}</planView>'
                  f'{LANES.format(SECOND_SECTION.replace(chr(34) + "0", chr(34) + "-60", 1))}'
                  '</road>'),
        "3", ["road/3", "road/2"],
        [("1 lane section ends where the road's plan view starts, or before it, and is left out "
          "({path}: line {line}, road 3, lane section at s=-60)", 'id="3"')]),
    # Road 10's only plan-view piece of length -20.
    "geometry_negative_length": (
        two_roads('<road id="10" length="-20" junction="-1"><planView>'
                  f'{geometry(0, 0, 30, 0, -20)}</planView>{LANES.format("")}</road>'),
        "10", ["road/2"],
        [("road 10: nothing of its plan view has length, so the road is left out, with its lanes "
          "and furniture and the links and junction connections that lead to it ({path}: line "
          "{line}, road 10)", 'id="10"'),
         ("1 plan-view piece states a negative `length`, so no curve, and is left out ({path}: "
          "line {line}, road 10 at s=0)", 'id="10"')]),
}
OUTSIDE_CASES = [(name, False) for name in OUTSIDE] + [
    (name, True) for name in OUTSIDE if SHARED and (SHARED / f"{name}.xodr").is_file()]


@pytest.mark.parametrize("name, shared", OUTSIDE_CASES,
                         ids=[f"{n}{'-shared' if s else ''}" for n, s in OUTSIDE_CASES])
def test_a_section_or_piece_outside_the_plan_view_costs_only_itself(tmp_path, name, shared):
    path = SHARED / f"{name}.xodr" if shared else written(tmp_path, name, OUTSIDE[name][0])
    text = path.read_text(encoding="utf-8")
    _, road_id, roads, said = OUTSIDE[name]
    m = korvane.read_opendrive(path)
    assert m.road_ids() == roads
    for sentence, needle in said:
        assert sentence.format(path=path, line=line_of(text, needle)) in m.read_warnings(), \
            m.read_warnings()
    assert m.issues() == []
    # Road 2 beside it is read whole, its lanes where the file has them.
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    # Every export takes the map, each read by its tool, and the OpenDRIVE written reads back.
    assert problems(path, tmp_path / "exports") == []
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert len(korvane.read_opendrive(again).lane_ids()) == len(m.lane_ids())


def poly3_road(name: str, length: float, v: str, line: float = 0.0) -> str:
    """One <poly3> reference line (hdg 0.2) with a lane on its left and lanes out to 8.25 m on
    its right, as ../shared/repro/conversions/poly3_reference_line.xodr has them; with `line`,
    a line that long after it, from where the file's curve ends (as the evaluator has it)."""
    def lane(number, kind, width):
        return (f'<lane id="{number}" type="{kind}"><width sOffset="0" a="{width}" b="0" c="0" '
                'd="0"/></lane>')

    def text(plan, road_length):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
                f'<header revMajor="1" revMinor="6" name="{name}"/>'
                f'<road id="1" length="{road_length}" junction="-1"><link/><planView>{plan}'
                '</planView><lanes><laneSection s="0">'
                f'<left>{lane(1, "driving", 3.5)}</left><center><lane id="0" type="none"/>'
                f'</center><right>{lane(-1, "driving", 3.5)}{lane(-2, "driving", 3.5)}'
                f'{lane(-3, "border", 1.25)}</right></laneSection></lanes></road></OpenDRIVE>\n')

    plan = f'<geometry s="0" x="0" y="0" hdg="0.2" length="{length}"><poly3 {v}/></geometry>'
    if not line:
        return text(plan, length)
    surface = LaneSurface(OpenDriveDoc(text(plan, length)).roads["1"])
    x, y, heading = (float(c[0]) for c in surface.reference([length]))
    return text(plan + geometry(length, repr(x), repr(y), repr(heading), line), length + line)


POLY3_REFERENCE_LINE = poly3_road("poly3_reference_line", 80, 'a="0" b="0" c="0.004" d="-0.00004"')
POLY3_CASES = ["inline"] + (["shared"] if REPRO and (
    REPRO / "conversions" / "poly3_reference_line.xodr").is_file() else [])


@pytest.mark.parametrize("source", POLY3_CASES)
def test_a_poly3_reference_line_is_written_where_its_lanes_lie(tmp_path, source,
                                                               opendrive_checker):
    # The map holds the <poly3> as the polyline it walks it into, its lanes on the file's curve.
    path = (REPRO / "conversions" / "poly3_reference_line.xodr" if source == "shared"
            else written(tmp_path, "poly3", POLY3_REFERENCE_LINE))
    m = korvane.read_opendrive(path)
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert opendrive_checker.schema_errors(again) == []
    assert opendrive_checker.findings(again) == []
    assert not any("polyline" in w for w in m.format_warnings()), m.format_warnings()
    # Read back, every vertex of each lane centre lies within 1 cm of the first read's, and
    # nothing is said of its pieces: each starts where the one before ends, along its way.
    read_again = korvane.read_opendrive(again)
    assert not [w for w in read_again.read_warnings() if "plan-view piece" in w], \
        read_again.read_warnings()
    assert len(read_again.lane_ids()) == len(m.lane_ids()) == 4
    for lane, lane_again in zip(m.lane_ids(), read_again.lane_ids()):
        first = [p[:2] for p in m.lane_centerline(lane)]
        second = [p[:2] for p in read_again.lane_centerline(lane_again)]
        assert max(distance_to_polyline(p, first) for p in second) <= 0.01, lane
        assert max(distance_to_polyline(p, second) for p in first) <= 0.01, lane
    # CARLA's parser finds each lane at each station of the original within 1 cm on the export.
    carla = pytest.importorskip("carla")
    original = carla.Map("poly3", path.read_text(encoding="utf-8"))
    exported = carla.Map("again", again.read_text(encoding="utf-8"))
    road = int(etree.parse(str(again)).getroot().find("road").get("id"))
    waypoints = original.generate_waypoints(2.0)
    assert len(waypoints) > 100
    for waypoint in waypoints:
        match = exported.get_waypoint_xodr(road, waypoint.lane_id, waypoint.s)
        assert match is not None, (waypoint.lane_id, waypoint.s)
        a, b = waypoint.transform.location, match.transform.location
        assert math.hypot(a.x - b.x, a.y - b.y) <= 0.01, (waypoint.lane_id, waypoint.s)


def test_a_poly3_ends_on_its_curve_where_the_line_after_it_starts(tmp_path):
    # The <poly3> of poly3_reference_line.xodr, then a line from the end of the file's curve:
    # the map's reference line runs on from the walk's last point without a jump, every lane
    # where the file has it, and so does the export.
    text = poly3_road("then_line", 80, 'a="0" b="0" c="0.004" d="-0.00004"', line=40)
    path = written(tmp_path, "then_line", text)
    m = korvane.read_opendrive(path)
    assert not [w for w in m.read_warnings() if "plan-view piece" in w], m.read_warnings()
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    # Each piece written starts where the one before ends, by the file's own numbers: at its
    # station (s + length) and where its curve ends (a paramPoly3's at the end of its p).
    (road,) = OpenDriveDoc(again.read_text(encoding="utf-8")).roads.values()
    for before, piece in zip(road.geometries, road.geometries[1:]):
        assert before.s + before.length == pytest.approx(piece.s, abs=1e-9), piece.s
        x, y, _ = before.end()
        assert math.hypot(x - piece.x, y - piece.y) < 1e-6, piece.s
    last = road.geometries[-1]
    assert last.s + last.length == pytest.approx(road.length, abs=1e-9)
    # Read back, every lane-centre vertex within 5 mm of the original file's lane.
    read_again = korvane.read_opendrive(again)
    assert not [w for w in read_again.read_warnings() if "plan-view piece" in w], \
        read_again.read_warnings()
    renamed = json.loads(read_again.write_read_trace(tmp_path / "again.trace.json").read_text())
    for link in renamed["links"]:
        link["ref"] = link["ref"].replace(f"lane:{road.id}/", "lane:1/", 1)
    assert vertex_misses(read_again, OpenDriveDoc(text), renamed["links"], tolerance=0.005) == []


def test_a_poly3_is_sampled_as_its_curve_bends_not_its_cubic_past_the_end(tmp_path):
    # v(u) = 1e6 u - 1e4 u²: 100 m along its curve it has gone 1e-4 along its axis, all but
    # straight; its cubic bends hard (2e4 per metre) only at u = 50, far past the curve's end.
    # The lanes are sampled as the curve bends (before, as the cubic does at u = 50: more
    # points than a road may hold, and the file refused).
    text = poly3_road("steep", 100, 'a="0" b="1000000" c="-10000" d="0"')
    path = written(tmp_path, "steep", text)
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []


def poly3_bend(c: float, length: float) -> str:
    """A <poly3> v = c·u² along +x, `length` along its curve, with one 3.5 m lane on the
    outside of its bend (on the right where it bends left)."""
    number, side = (-1, "right") if c > 0 else (1, "left")
    kind = f'<poly3 a="0" b="0" c="{c}" d="0"/>'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            '<header revMajor="1" revMinor="6" name="bend"/>'
            f'<road id="1" length="{length}" junction="-1"><link/>'
            f'<planView>{geometry(0, 0, 0, 0, length, kind)}</planView><lanes><laneSection s="0">'
            '<center><lane id="0" type="none"/></center>'
            f'<{side}><lane id="{number}" type="driving"><width sOffset="0" a="3.5" b="0" c="0" '
            f'd="0"/></lane></{side}></laneSection></lanes></road></OpenDRIVE>\n')


BENDS = [(c, length) for c in (0.05, -0.05, 0.1, -0.1, 0.2, -0.2) for length in (2, 5, 20)]
SHARP_BEND_SHARED = SHARED / "poly3_sharp_bend.xodr" if SHARED else None
BEND_CASES = BENDS + ([None] if SHARP_BEND_SHARED and SHARP_BEND_SHARED.is_file() else [])


@pytest.mark.parametrize("bend", BEND_CASES,
                         ids=[f"c{b[0]}-{b[1]}m" if b else "shared" for b in BEND_CASES])
def test_a_sharp_poly3_reads_with_its_lane_as_wide_as_the_file_gives_it(tmp_path, bend):
    # Radius 1 / 2|c| at its start, down to 2.5 m. The lane is laid square to the curve at every
    # vertex, its ends included, where the map's heading is the curve's too: its boundaries span
    # 3.5 m across the map's frame. Before, at the default sampling the map's heading at each
    # end was its walk's first (last) chord's, the lane spanned 3.435 m across it at the start
    # of a 2 m c = 0.1 bend, and the road, the file's only one, was left out.
    if bend is None:
        path = SHARP_BEND_SHARED
    else:
        path = written(tmp_path, "bend", poly3_bend(*bend))
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    (lane,) = m.lane_ids()
    # Every vertex of the lane centre 1.75 m beside the curve, as the evaluator has it.
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(text), links) == []
    # At its start the curve runs along +x: the lane's centre starts 1.75 m across from it.
    x, y, _ = m.lane_centerline(lane)[0 if bend is None or bend[0] > 0 else -1]
    assert math.hypot(x, abs(y) - 1.75) < 1e-9
    if bend is None:
        assert problems(path, tmp_path / "exports") == []


def test_a_polyline_whose_lanes_move_as_written_is_named_with_how_far(tmp_path):
    # A <poly3> turning on a radius of 17 m at its start: between the points it is walked
    # into, its lanes bow 4.3 cm from the map's straight ones as written.
    path = written(tmp_path, "tight", poly3_road("tight", 30, 'a="0" b="0" c="0.03" d="0"'))
    m = korvane.read_opendrive(path)
    (sentence,) = [w for w in m.format_warnings() if "polyline" in w]
    assert sentence == ("road/1: OpenDRIVE has no polyline, so its reference line is written as "
                        "one piece from each of its points to the next, and lanes beside it lie "
                        "up to 0.043 m from where the map has them")


def lanes_from_200(offset: float) -> str:
    """Road 1, a 100 m line then a 200 m arc, whose one lane section (three driving lanes on
    the right) starts at s = 200, carried `offset` m aside by a lane offset."""
    lanes = "".join(f'<lane id="{-k}" type="driving"><width sOffset="0" a="3.5" b="0" c="0" '
                    'd="0"/></lane>' for k in (1, 2, 3))
    return ('<?xml version="1.0"?>\n<OpenDRIVE>\n<header revMajor="1" revMinor="6"/>\n'
            '<road id="1" junction="-1" length="300"><link/><planView>'
            '<geometry s="0" x="0" y="0" hdg="0" length="100"><line/></geometry>'
            '<geometry s="100" x="100" y="0" hdg="0" length="200"><arc curvature="0.005"/>'
            '</geometry></planView>\n<lanes>'
            f'<laneOffset s="0" a="{offset}" b="0" c="0" d="0"/>\n<laneSection s="200">'
            '<center><lane id="0" type="none"/></center>'
            f"<right>{lanes}</right></laneSection></lanes></road>\n</OpenDRIVE>\n")


FIRST_SECTION_SHARED = SHARED / "first_section_past_zero.xodr" if SHARED else None
FIRST_SECTION_CASES = [0.0, 16.0] + (
    ["shared"] if FIRST_SECTION_SHARED and FIRST_SECTION_SHARED.is_file() else [])


@pytest.mark.parametrize("offset", FIRST_SECTION_CASES)
def test_a_road_before_its_first_lane_section_is_named_and_drawn_only_along_its_lanes(
        tmp_path, offset):
    # The 200 m before the section hold no lane: named with their length, and the OSM way runs
    # along the lanes only (as the line they are laid out from, 16 m aside from the reference
    # line where a lane offset puts them there, as a public motorway file has it), every node
    # of it within 5 m of a lane and its ends at the lanes' ends.
    from test_osm_export import local_of  # lanelet2's projector, as the OSM tests take nodes
    from consumers import exact_nodes, read_osm

    path = (FIRST_SECTION_SHARED if offset == "shared"
            else written(tmp_path, "first_section", lanes_from_200(offset)))
    m = korvane.read_opendrive(path)
    assert [w for w in m.read_warnings() if "lane section" in w] == [
        "1 road starts before its first lane section, and is read with no lane over that "
        f"stretch ({path}: line {6 if offset != 'shared' else 10}, road 1: 200.0 m before the "
        "lane section at s=200)"]
    assert m.issues() == []
    lanes = [m.lane_centerline(lane) for lane in m.lane_ids()]
    m.export_osm(tmp_path / "plain.osm")
    convert = local_of((0.0, 0.0, 0.0))
    nodes = exact_nodes(tmp_path / "plain.osm")
    (way,) = [refs for refs, tags in read_osm(tmp_path / "plain.osm").ways.values()
              if "highway" in tags]
    points = [convert(*nodes[ref]) for ref in way]
    assert max(min(distance_to_polyline(p, lane) for lane in lanes) for p in points) < 5.0
    for end, lane_end in ((points[0], 0), (points[-1], -1)):
        assert min(math.dist(end[:2], lane[lane_end][:2]) for lane in lanes) < 5.0


@pytest.mark.parametrize("offset", FIRST_SECTION_CASES)
def test_a_road_before_its_first_lane_section_is_exported_with_no_lane_there(tmp_path, offset):
    # OpenDRIVE has a road's first lane section start where the road does: the export writes
    # one holding the centre lane alone up to the lanes, which CARLA's parser and netconvert
    # read with no lane there, and which reads back into the same lanes and the same warning.
    # The SUMO export's dead end at the road's start lies where its lanes begin, and netconvert
    # draws the node's outline across them rather than 200 m away.
    from consumers import assert_lanes_follow_map, carla_farthest_off_lanes, netconvert
    from consumers import netconvert_config, read_net

    path = (FIRST_SECTION_SHARED if offset == "shared"
            else written(tmp_path, "first_section", lanes_from_200(offset)))
    m = korvane.read_opendrive(path)
    lanes = [m.lane_centerline(lane) for lane in m.lane_ids()]
    out = tmp_path / "written.xodr"
    m.export_opendrive(out)
    (road,) = etree.parse(str(out)).getroot().iter("road")
    sections = road.find("lanes").findall("laneSection")
    assert [float(s.get("s")) for s in sections] == [0, 200]
    assert [lane.get("id") for lane in sections[0].iter("lane")] == ["0"]

    again = korvane.read_opendrive(out)
    assert [again.lane_centerline(lane) for lane in again.lane_ids()] == [
        pytest.approx(line, abs=1e-9) for line in lanes]
    assert [w for w in again.read_warnings() if "lane section" in w] == [
        "1 road starts before its first lane section, and is read with no lane over that "
        f"stretch ({out}: line 2, road {road.get('id')}: 200.0 m before the lane section at "
        "s=200)"]

    assert carla_farthest_off_lanes(out, m) <= 0.01
    assert_lanes_follow_map(m, read_net(netconvert(out)))

    sumo = tmp_path / "sumo"
    prefix = m.export_sumo(sumo)
    run = netconvert_config(sumo, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    net = read_net(sumo / f"{prefix}.net.xml")
    plan = [[p[:2] for p in line] for line in lanes]
    assert max(min(distance_to_polyline(p, line) for line in plan)
               for node in net.getNodes() for p in node.getShape()) < 5.0
