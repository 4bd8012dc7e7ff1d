"""read_opendrive of files holding what a map cannot keep: a road's lanes given in more than
one layer, `<include>`s of other files, the objects a junction lists of its own, lane access
rules, a road with no lane section. Each file is read with what the map can hold (a road from
its own layer of lanes; a road with no lane section with one that holds no lane), and what is
not read is named in a read warning with its line; every export writes what was read.

The cases are written here; the hand-made copies in ../shared/repro/contradictions (when
present beside the checkout) are read as further cases.
"""

from __future__ import annotations

import json
import pathlib

import pytest
from lxml import etree

import korvane
from opendrive_eval import OpenDriveDoc, vertex_misses
from test_read_opendrive import NO_GEOREFERENCE
from test_read_opendrive_corpus import REPRO
from test_read_opendrive_left_out import exported_everywhere, line_of, opendrive, written

SHARED = REPRO / "contradictions" if REPRO else None


def lane(number: int, width: float, inside: str = "") -> str:
    return (f'<lane id="{number}" type="driving"><width sOffset="0" a="{width}" b="0" c="0" '
            f'd="0"/>{inside}</lane>')


def section(s: float, left: str = "", right: str = "") -> str:
    return (f'<laneSection s="{s}"><left>{left}</left><center><lane id="0" type="none"/>'
            f'</center><right>{right}</right></laneSection>')


def road(road_id: str, y: float, length: float, inside: str, link: str = "") -> str:
    return (f'  <road id="{road_id}" junction="-1" length="{length}"><link>{link}</link>\n'
            f'    <planView><geometry s="0" x="0" y="{y}" hdg="0" length="{length}"><line/>'
            f'</geometry></planView>\n    {inside}\n  </road>\n')


def case(name: str, cases: dict) -> tuple[pathlib.Path | None, str]:
    """The shared copy of a case named "...-shared", or nothing and the text written here."""
    if name.endswith("-shared"):
        return SHARED / f"{name.removesuffix('-shared')}.xodr", ""
    return None, cases[name]


def shared_cases(cases: dict, *shared: str) -> list[str]:
    """The cases written here, and the shared copies of these when they are there."""
    return list(cases) + [f"{name}-shared" for name in shared
                          if SHARED and (SHARED / f"{name}.xodr").is_file()]


def path_of(tmp_path, name: str, cases: dict) -> pathlib.Path:
    shared, text = case(name, cases)
    return shared or written(tmp_path, name, text)


def said(m: korvane.Map) -> list[str]:
    return [w for w in m.read_warnings() if not w.startswith(NO_GEOREFERENCE)]


# --- A road's lanes in layers: the road's own read, the others named --------------------------

OWN = ('<lanes>' + section(0, lane(1, 3.25), lane(-1, 3.25) + lane(-2, 3.25)) + '</lanes>')
TEMPORARY = ('<lanes layer="temporary"><laneOffset s="0" a="-1.0" b="0" c="0" d="0"/>'
             + section(30, right=lane(-1, 2.75)) + '</lanes>')
# name: (the road's <lanes> elements in the file's order, the layer the warning names)
LAYERS = {
    "temporary_layer_first": (TEMPORARY + OWN, "temporary"),
    "own_layer_first": (OWN + TEMPORARY, "temporary"),
    "permanent_layer_named": (TEMPORARY + OWN.replace("<lanes>", '<lanes layer="permanent">'),
                              "temporary"),
    # Two layers of its own: the first read, the second named.
    "own_layer_twice": (OWN + OWN.replace("3.25", "3"), "permanent"),
}
LAYER_TEXTS = {name: opendrive(name, road("7", 0, 120, lanes))
               for name, (lanes, _) in LAYERS.items()}


@pytest.mark.parametrize("name", shared_cases(LAYER_TEXTS, "temporary_layer_first"))
def test_a_road_is_read_from_its_own_layer_of_lanes_and_the_others_named(tmp_path, name):
    # Before, the first <lanes> was read: road 7 of temporary_layer_first.xodr had one lane
    # from s = 30 and none over the first 30 m, with no warning.
    path = path_of(tmp_path, name, LAYER_TEXTS)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.lane_ids() == ["lane/7/0", "lane/7/1", "lane/7/2"]
    # The named layer, at its line.
    layer = LAYERS[name.removesuffix("-shared")][1]
    root = etree.fromstring(text.encode())
    layers = list(root.iter("lanes"))
    others = [lanes for lanes in layers if lanes.get("layer", "permanent") != "permanent"] or \
        layers[1:]
    assert said(m) == [
        "a road has one layer of lanes in the IR, so 1 `<lanes>` element besides the one a road "
        f"is read from is not read ({path}: line {others[0].sourceline}, road 7, layer {layer})"]
    # Each lane where the file's own layer has it, over the whole road: as the file without
    # the other layer, by the evaluator of the file's records.
    for other in others:
        other.getparent().remove(other)
    own = etree.tostring(root, encoding="unicode")
    links = json.loads(m.write_read_trace(tmp_path / "read.trace.json").read_text())["links"]
    assert vertex_misses(m, OpenDriveDoc(own), links) == []
    assert [m.lane_centerline(lane)[0][0] for lane in m.lane_ids()] == [0, 0, 120]
    assert [m.lane_centerline(lane)[-1][0] for lane in m.lane_ids()] == [120, 120, 0]
    # Written again: one layer, the same lanes.
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    assert again.read_text(encoding="utf-8").count("<lanes") == 1
    assert len(korvane.read_opendrive(again).lane_ids()) == 3


# --- <include>: each named; a road whose lanes or plan view one would give says so -----------

INCLUDE = '<include file="include_lanes_part.xml"/>'
INCLUDES = {
    # Road 1's lane section in another file, road 2 whole.
    "include_lanes": opendrive(
        "include_lanes", road("1", 0, 80, f"<lanes>\n      {INCLUDE}\n    </lanes>")
        + road("2", 20, 40, "<lanes>" + section(0, right=lane(-1, 3.5)) + "</lanes>")),
    # Roads of another file beside road 2, and a lane's records in a third.
    "include_beside_roads": opendrive(
        "include_beside_roads", '  <include file="more_roads.xml"/>\n'
        + road("2", 20, 40, "<lanes>" + section(
            0, right=lane(-1, 3.5, '<include file="widths.xml"/>')) + "</lanes>")),
}


@pytest.mark.parametrize("name", shared_cases(INCLUDES, "include_lanes"))
def test_every_include_is_named_and_a_road_it_would_give_lanes_is_read_without(tmp_path, name):
    # Before, include_lanes.xodr read with no warning, road 1 with no lane section, and the
    # OpenDRIVE and CARLA exports then failed: "a road has no lane section".
    path = path_of(tmp_path, name, INCLUDES)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    include = ("a map is read from one file, so {} `<include>` {}, and what the {} {}, {} not "
               "read ({}: {})")
    if name.startswith("include_lanes"):
        assert m.road_ids() == ["road/1", "road/2"]
        assert m.lane_ids() == ["lane/2/0"]
        line = line_of(text, "<include")
        assert said(m) == [
            include.format(1, "element", "file it names", "holds", "is", path,
                           f"line {line}, road 1, in <lanes>, the file include_lanes_part.xml"),
            "1 road has its lane sections in another file, named by an `<include>` that is not "
            "read, and is read with one that holds no lane, over its whole length "
            f"({path}: line {line_of(text, '<lanes')}, road 1, the `<include>` of "
            f"include_lanes_part.xml at line {line})"]
    else:
        assert m.road_ids() == ["road/2"]
        assert said(m) == [include.format(
            2, "elements", "files they name", "hold", "are", path,
            f"line {line_of(text, 'more_roads')}, in <OpenDRIVE>, the file more_roads.xml; "
            f"line {line_of(text, 'widths.xml')}, road 2, in <lane>, the file widths.xml")]
    exported_everywhere(m, path, tmp_path)


PLAN_ROAD = road("1", 0, 80, "<lanes>" + section(0, right=lane(-1, 3.5)) + "</lanes>")
PLAN_VIEW = ('<planView><geometry s="0" x="0" y="0" hdg="0" length="80"><line/></geometry>'
             '</planView>')
# Road 1's plan view from another file: named inside its `<planView>`, or beside an empty one
# directly under the `<road>`.
PLAN_INCLUDES = {
    "in_plan_view": PLAN_ROAD.replace(PLAN_VIEW, '<planView><include file="plan_part.xml"/>'
                                                 '</planView>'),
    "under_road": PLAN_ROAD.replace(PLAN_VIEW, '<include file="plan_part.xml"/><planView/>'),
}


@pytest.mark.parametrize("where", PLAN_INCLUDES)
@pytest.mark.parametrize("beside", [False, True], ids=["alone", "beside_a_road"])
def test_a_road_whose_plan_view_an_include_would_give_is_left_out_naming_it(tmp_path, beside,
                                                                              where):
    # Before, the file was refused as contradicting itself: "road 1 has no plan-view geometry".
    text = opendrive("plan_include", PLAN_INCLUDES[where] + (
        road("2", 20, 40, "<lanes>" + section(0, right=lane(-1, 3.5)) + "</lanes>")
        if beside else ""))
    path = written(tmp_path, "plan_include", text)
    why = (f"road 1: it has no plan-view geometry but the `<include>` of plan_part.xml at line "
           f"{line_of(text, '<include')}, which is not read")
    place = f"({path}: line {line_of(text, '<road id')}, road 1)"
    try:
        m, refused = korvane.read_opendrive(path), None
    except ValueError as error:
        m, refused = None, str(error)
    if not beside:
        assert refused == ("nothing of the document is left to read: every road is left out, "
                           f"{why.replace(': it', ' because it')} {place}")
        return
    assert refused is None
    assert m.road_ids() == ["road/2"]
    assert f"{why}, so the road is left out, with its lanes and furniture and the links and " \
        f"junction connections that lead to it {place}" in said(m)


# --- The objects a junction lists of its own ---------------------------------------------------

JUNCTION = ('  <junction id="50" name="square">\n    <objects>\n{}    </objects>\n'
            '  </junction>\n')
APPROACH = road("1", 0, 40, "<lanes>" + section(0, right=lane(-1, 3.5)) + "</lanes>"
                "<objects><object id=\"11\" type=\"tree\" s=\"20\" t=\"-5\"/></objects>",
                '<successor elementType="junction" elementId="50"/>')
JUNCTION_OBJECTS = {
    "junction_objects": opendrive("junction_objects", APPROACH + JUNCTION.format(
        '      <object id="51" name="fountain" type="obstacle" s="2" t="1"/>\n'
        '      <object id="52" name="kiosk" type="building" s="4" t="-2"/>\n')),
    # Poles, one repeated along the junction, and a reference to an object of a road.
    "junction_poles": opendrive("junction_poles", APPROACH + JUNCTION.format(
        '      <object id="61" type="pole" s="1" t="1"/>\n'
        '      <object id="62" type="pole" s="1" t="1"><repeat s="1" length="10" '
        'distance="2"/></object>\n'
        '      <objectReference id="11" s="3" t="2" orientation="none"/>\n'
        '      <object id="63" type="pole" s="8" t="1"/>\n')),
}


@pytest.mark.parametrize("name", shared_cases(JUNCTION_OBJECTS, "junction_objects"))
def test_the_objects_a_junction_lists_are_named(tmp_path, name):
    # Before, a junction's objects vanished without a trace, in the map or the warnings.
    path = path_of(tmp_path, name, JUNCTION_OBJECTS)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.road_ids() == ["road/1"]

    def at(needle: str, what: str) -> str:
        return f"line {line_of(text, needle)}, junction 50, {what}"

    if name.startswith("junction_objects"):
        places = "; ".join([at('id="51"', "object 51"), at('id="52"', "object 52")])
        count = 2
    else:
        places = "; ".join([at('id="61"', "object 61"), at('id="62"', "object 62"),
                            at("<objectReference", "reference to object 11"), "1 more place"])
        count = 4
    tree = line_of(text, 'type="tree"')
    assert said(m) == [
        f"the IR has no object of type Tree, so 1 of them is not read ({path}: line {tree}, "
        "road 1, object 11)",
        f"the IR places objects along roads, so {count} objects a junction lists are not read "
        f"({path}: {places})"]


# --- Lane access rules -------------------------------------------------------------------------

ACCESS = {
    # Lane -2 for buses and taxis from s = 20 to 70.
    "lane_access": opendrive("lane_access", road("3", 0, 90, "<lanes>" + section(
        0, lane(1, 3.25), lane(-1, 3.25) + lane(-2, 3.5, (
            '\n<access sOffset="20" rule="allow" restriction="bus"/>'
            '\n<access sOffset="20" rule="allow" restriction="taxi"/>'
            '\n<access sOffset="70" rule="deny" restriction="none"/>'))) + "</lanes>")),
    # A bus lane from s = 10, in the second section; and OpenDRIVE 1.7's restrictions as
    # elements of their own.
    "bus_lane": opendrive("bus_lane", road("3", 0, 90, "<lanes>" + section(0, lane(1, 3.25))
                                           + section(40, lane(1, 3.25, (
                                               '\n<access sOffset="10" rule="allow" '
                                               'restriction="bus"/>')), lane(-1, 3.25, (
                                               '\n<access sOffset="0" rule="deny"><restriction '
                                               'type="truck"/><restriction type="trailer"/>'
                                               '</access>'))) + "</lanes>")),
}


@pytest.mark.parametrize("name", shared_cases(ACCESS, "lane_access"))
def test_a_lanes_access_rules_are_named(tmp_path, name):
    # Before, lane -2 read as an ordinary driving lane with no warning.
    path = path_of(tmp_path, name, ACCESS)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    if name.startswith("lane_access"):
        assert len(m.lane_ids()) == 3
        places = [(f'restriction="{whom}"', f"road 3, lane -2 at s=0: {what}") for whom, what in (
            ("bus", "allow bus from s=20"), ("taxi", "allow taxi from s=20"),
            ("none", "deny none from s=70"))]
    else:
        # The right lanes are read first.
        places = [('rule="deny"', "road 3, lane -1 at s=40: deny truck and trailer from s=40"),
                  ('restriction="bus"', "road 3, lane 1 at s=40: allow bus from s=50")]
    assert said(m) == [
        f"the IR has no rule of who may use a lane, so {len(places)} `<access>` records are not "
        f"read, and their lanes are open to all the traffic their type allows ({path}: "
        + "; ".join(f"line {line_of(text, needle)}, {place}" for needle, place in places) + ")"]


# --- A road with no lane section ---------------------------------------------------------------

SOUND = road("5", 0, 50, "<lanes>" + section(0, right=lane(-1, 3.5)) + "</lanes>",
             '<predecessor elementType="road" elementId="4" contactPoint="end"/>').replace(
    'x="0"', 'x="60"')
NO_SECTION = {
    "road_without_lane_section": opendrive("road_without_lane_section", road(
        "4", 0, 60, "<lanes/>", '<successor elementType="road" elementId="5" '
        'contactPoint="start"/>') + SOUND),
    "road_without_lanes": opendrive("road_without_lanes", road(
        "4", 0, 60, "", '<successor elementType="road" elementId="5" contactPoint="start"/>')
        + SOUND),
}


@pytest.mark.parametrize("name", shared_cases(NO_SECTION, "road_without_lane_section"))
def test_a_road_with_no_lane_section_is_named_and_every_export_writes_it(tmp_path, name):
    # Before, it read with no warning and validated; then the OpenDRIVE and CARLA exports
    # failed: "a road has no lane section", naming neither the road nor the line.
    path = path_of(tmp_path, name, NO_SECTION)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert m.road_ids() == ["road/4", "road/5"]
    assert m.lane_ids() == ["lane/5/0"]
    needle = "<lanes/>" if "<lanes/>" in text else '<road id="4"'
    assert said(m) == [
        "1 road has no lane section, and is read with one that holds no lane, over its whole "
        f"length ({path}: line {line_of(text, needle)}, road 4)"]
    exported_everywhere(m, path, tmp_path)
    # Road 4 written whole, with a section of no lane, joined to road 5 as the file has it.
    m.export_opendrive(tmp_path / "again.xodr")
    again = etree.parse(str(tmp_path / "again.xodr")).getroot()
    roads = again.findall("road")
    assert [len(r.findall("planView/geometry")) for r in roads] == [1, 1]
    assert [len(r.findall("lanes/laneSection")) for r in roads] == [1, 1]
    assert [len(r.findall("lanes/laneSection/right/lane")) for r in roads] == [0, 1]
    assert roads[0].find("link/successor").get("elementId") == roads[1].get("id")


# --- Values not taken as written ---------------------------------------------------------------

def with_header(name: str, header: str, body: str, beside: str = "") -> str:
    """A document whose header holds `header`, with `beside` after the header, then `body`."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>\n'
            f'  <header revMajor="1" revMinor="7" name="{name}">{header}</header>\n'
            f'{beside}{body}</OpenDRIVE>\n')


def georeference(text: str) -> str:
    return f"<geoReference><![CDATA[{text}]]></geoReference>"


TMERC = "+proj=tmerc +lat_0=50 +lon_0=8.6 +k=1 +x_0=0 +y_0=0 +datum=WGS84"
OTHER = "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84"
PLAIN = road("1", 0, 60, "<lanes>" + section(0, lane(1, 3.5), lane(-1, 3.5)) + "</lanes>")


def orientation_road(orientation: str, signals: str, objects: str = "") -> str:
    """Road 1 with a lane each way and the given `<signals>` and `<objects>` bodies; {o} in
    them stands for the orientation."""
    inside = ("<lanes>" + section(0, lane(1, 3.5), lane(-1, 3.5)) + "</lanes>"
              + f"<objects>{objects.format(o=orientation)}</objects>"
              + f"<signals>{signals.format(o=orientation)}</signals>")
    return road("1", 0, 60, inside)


LIGHT = ('<signal id="5" s="50" t="-3" zOffset="2" dynamic="yes" type="1000001" '
         'orientation="{o}"/>')
STOP_LINE = ('<object id="9" s="55" t="-1.75" type="roadMark" subtype="stopline" width="3.5" '
             'orientation="{o}"/>')
ORIENTATION = ('an `orientation` is "+", "-" or "none", so 1 signal, reference or stop line '
               'whose `orientation` is {} is read as facing both ways, as "none" says')
GEOREFERENCE_NOT_READ = ("the map is placed by the `<geoReference>` at line {}, so this one, {}, "
                         "is not read")
# name: (the file, [(the sentence with {} for the file's line of each needle, the needles), ...])
NOT_TAKEN = {
    "light_orientation_garbage": (
        opendrive("light_orientation_garbage", orientation_road("forward", LIGHT)),
        [(ORIENTATION.format('"forward"') + " ({path}: line {}, road 1, signal 5)",
          ['<signal id="5"'])]),
    "stop_line_orientation_garbage": (
        opendrive("stop_line_orientation_garbage", orientation_road("+-", "", STOP_LINE)),
        [(ORIENTATION.format('"+-"') + " ({path}: line {}, road 1, object 9)",
          ['<object id="9"'])]),
    "parampoly3_range_garbage": (
        opendrive("parampoly3_range_garbage", road("1", 0, 40, "<lanes>" + section(
            0, lane(1, 3.5), lane(-1, 3.5)) + "</lanes>").replace(
            "<line/>", '<paramPoly3 aU="0" bU="40" cU="0" dU="0" aV="0" bV="0" cV="0" dV="0" '
                       'pRange="Normalized"/>')),
        [('a `pRange` is "arcLength" or "normalized", so 1 `<paramPoly3>` piece whose `pRange` '
          'is "Normalized" is read as "normalized" ({path}: line {}, road 1 at s=0)',
          ["<geometry"])]),
    "georeference_inside_and_beside": (
        with_header("georeference_inside_and_beside", georeference(TMERC), PLAIN,
                    beside=f"  {georeference(OTHER)}\n"),
        [(GEOREFERENCE_NOT_READ.format("{}", f'"{OTHER}"') + " ({path}: line {}, geoReference)",
          ["<header", f"{georeference(OTHER)}"])]),
    "two_georeferences_beside": (
        with_header("two_georeferences_beside", "", PLAIN,
                    beside=f"  {georeference(TMERC)}\n  {georeference(OTHER)}\n"),
        [(GEOREFERENCE_NOT_READ.format("{}", f'"{OTHER}"') + " ({path}: line {}, geoReference)",
          [georeference(TMERC), georeference(OTHER)])]),
    "offset_beside_the_header": (
        with_header("offset_beside_the_header", georeference(TMERC), PLAIN,
                    beside='  <offset x="120" y="-40" z="0" hdg="0.1"/>\n'),
        [("the `<offset>` stands beside the `<header>`, not inside it, and is not read: the map "
          "is placed without it ({path}: line {}, offset)", ["<offset"])]),
    "offset_without_georeference": (
        with_header("offset_without_georeference", '<offset x="120" y="-40" z="0" hdg="0"/>',
                    PLAIN),
        [("the header `<offset>` moves the map within the grid of its `<geoReference>`, and the "
          "document has none, so it is not read ({path}: line {}, offset)", ["<offset"])]),
    "offset_of_a_bare_origin": (
        with_header("offset_of_a_bare_origin",
                    georeference("+lat_0=50 +lon_0=8.6") + '<offset z="3"/>', PLAIN),
        [("the header `<offset>` moves the map within the grid of its `<geoReference>`, and "
          "that names no projection (`+proj`), so it is not read ({path}: line {}, offset)",
          ["<offset"])]),
}


@pytest.mark.parametrize("name", list(NOT_TAKEN) + (
    ["signal_reference_orientation_garbage-shared"]
    if SHARED and (SHARED / "signal_reference_orientation_garbage.xodr").is_file() else []))
def test_a_value_not_taken_as_written_is_named_with_its_place(tmp_path, name):
    """Before, each of these was read as something else, or not read, without a word."""
    if name == "signal_reference_orientation_garbage-shared":
        path = SHARED / "signal_reference_orientation_garbage.xodr"
        expected = [(ORIENTATION.format('"sideways!"')
                     + " ({path}: line {}, road 2, signalReference 900)", ["<signalReference"])]
    else:
        text, expected = NOT_TAKEN[name]
        path = written(tmp_path, name, text)
    text = path.read_text(encoding="utf-8")
    m = korvane.read_opendrive(path)
    said_here = m.read_warnings()
    for sentence, needles in expected:
        lines = [line_of(text, needle) for needle in needles]
        assert sentence.format(*lines, path=path) in said_here, said_here
