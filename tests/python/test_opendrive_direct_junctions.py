"""Direct junctions (roads joined end to end, no connecting road) and roads linked to
themselves in the OpenDRIVE export: every movement is read back or named in the format
warnings, CARLA's parser joins on the export the pairs of roads the map joins save those the
warnings say a reader following links misses, and no road link names its own road or, from a
connecting road, its own junction."""

from __future__ import annotations

import json
import pathlib
import re

import pytest
from lxml import etree

import korvane
from consumers import carla_joined_roads
from test_opendrive_movements import CORPUS, connection_ids, movements_lost, numbering
from test_read_opendrive_corpus import REPRO


def lane_block(numbers: list[int]) -> str:
    def lane(n):
        return (f'<lane id="{n}" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
                '</lane>')

    left = "".join(lane(n) for n in numbers if n > 0)
    right = "".join(lane(n) for n in numbers if n < 0)
    return ('<lanes><laneSection s="0">' + (f"<left>{left}</left>" if left else "") +
            '<center><lane id="0" type="none"/></center>' +
            (f"<right>{right}</right>" if right else "") + "</laneSection></lanes>")


def straight(road: int, link: str, x: float, y: float, hdg: float, lanes: list[int]) -> str:
    return (f'<road id="{road}" junction="-1" length="50"><link>{link}</link><planView>'
            f'<geometry s="0" x="{x}" y="{y}" hdg="{hdg}" length="50"><line/></geometry>'
            f"</planView>{lane_block(lanes)}</road>")


# Road 1 (three lanes one way, one the other) ends at a direct junction: its lanes -1 and -2
# go on into road 2, its lane -3 into road 3, and road 2's lane 1 comes back into its lane 1.
DIRECT_EXIT = (
    '<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE><header revMajor="1" revMinor="7" '
    'name="direct exit"/>' +
    straight(1, '<successor elementType="junction" elementId="9"/>', 0, 0, 0, [1, -1, -2, -3]) +
    straight(2, '<predecessor elementType="junction" elementId="9"/>', 50, 0, 0, [1, -1, -2]) +
    straight(3, '<predecessor elementType="junction" elementId="9"/>', 50, -7, 0, [-1]) +
    '<junction id="9" name="exit" type="direct">'
    '<connection id="0" incomingRoad="1" linkedRoad="2" contactPoint="start">'
    '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection>'
    '<connection id="1" incomingRoad="1" linkedRoad="3" contactPoint="start">'
    '<laneLink from="-3" to="-1"/></connection>'
    '<connection id="2" incomingRoad="2" linkedRoad="1" contactPoint="end">'
    '<laneLink from="1" to="1"/></connection></junction></OpenDRIVE>\n')

# Each file with a direct junction and the movements the warnings name as missed by a reader
# following links (every other movement is written where such a reader finds it).
DIRECT = {
    "direct_junction_pair": [],
    "direct_exit_inline": ["connection/1_2/3_0"],
    "esmini__EnvironmentSimulator__Unittest__xodr__direct_junction_simple":
        ["connection/1_2/3_0"],
    "scenariogeneration__direct_exit": ["connection/1_2/3_0"],
    "esmini__resources__xodr__soderleden": [],
}


def source(name: str, tmp_path: pathlib.Path) -> pathlib.Path | None:
    if name == "direct_exit_inline":
        path = tmp_path / "direct_exit.xodr"
        path.write_text(DIRECT_EXIT, encoding="utf-8")
        return path
    if name == "direct_junction_pair":
        return REPRO / "conversions" / "direct_junction_pair.xodr" if REPRO else None
    return CORPUS / f"{name}.xodr" if CORPUS else None


def road_of(lane: str) -> str:
    return "road/" + lane[len("lane/"):].rsplit("/", 1)[0]


SPLIT = re.compile(r"junction (\S+) leads the (start|end) of (\S+) straight into \d+ road ends "
                   r"\(.*\), which only a direct junction can say, and the export writes none "
                   r"\(CARLA's parser refuses a file holding one\): the \2 of \3 is written "
                   r"linked to the (start|end) of (\S+), so a reader following its links does "
                   r"not find the \d+ movements? into the others: (.*)")


@pytest.mark.parametrize("name", DIRECT)
def test_every_movement_through_a_direct_junction_is_written_or_named_truly(name, tmp_path):
    path = source(name, tmp_path)
    if path is None or not path.is_file():
        pytest.skip("no ../shared/corpus/opendrive or ../shared/repro beside the checkout")
    m = korvane.read_opendrive(path)
    lost, exported = movements_lost(m, tmp_path)
    assert lost == []
    warnings = m.format_warnings()
    assert not [w for w in warnings if "has no connection from a road outside it" in w]
    splits = [SPLIT.fullmatch(w) for w in warnings if " straight into " in w]
    assert None not in splits
    named = sorted(c for s in splits for c in s.group(6).split(", "))
    assert named == DIRECT[name]

    # What each sentence says of the movements it names holds: they leave the road end it
    # names, into roads other than the one it says that end's link names.
    m.export_ir(tmp_path / "map.ir.json")
    dump = json.loads((tmp_path / "map.ir.json").read_text(encoding="utf-8"))
    by_id = {c["id"]: c for c in dump["connections"]}
    for s in splits:
        for c in s.group(6).split(", "):
            movement = by_id[c]
            assert (road_of(movement["from"]["lane"]), movement["from"]["end"]) == \
                (s.group(3), s.group(2))
            assert road_of(movement["to"]["lane"]) != s.group(5)

    # CARLA's parser, which follows a movement through the link of the road it leaves, joins
    # on the export every pair of roads the driving lanes' movements join save those only the
    # named movements join, and none of those.
    _, roads = numbering(m, tmp_path / "numbered.xodr")
    written = {road: odr for odr, road in roads.items()}
    driving = {lane["id"] for lane in dump["lanes"] if lane["type"] == "driving"}
    pairs = {}
    for c in dump["connections"]:
        a, b = c["from"]["lane"], c["to"]["lane"]
        if a in driving and b in driving and road_of(a) != road_of(b):
            pairs.setdefault((written[road_of(a)], written[road_of(b)]), set()).add(c["id"])
    missed = {pair for pair, ids in pairs.items() if ids <= set(named)}
    joined = carla_joined_roads(exported)
    assert set(pairs) - missed <= joined
    assert not missed & joined
    assert joined <= set(pairs)
    if name == "direct_junction_pair":
        assert joined == {(written["road/3"], written["road/4"]),
                          (written["road/4"], written["road/3"])}


def test_the_road_end_most_movements_enter_is_linked_and_the_rest_named(tmp_path):
    """The inline direct exit: road 1's end is linked to road 2's start with the lane links of
    its two movements there (road 2 names road 1 back, as road 3 does), and the sentence."""
    path = source("direct_exit_inline", tmp_path)
    m = korvane.read_opendrive(path)
    _, roads = numbering(m, tmp_path / "x.xodr")
    written = {road: odr for odr, road in roads.items()}
    root = etree.parse(str(tmp_path / "x.xodr")).getroot()

    def road(name):
        return root.find(f"road[@id='{written[name]}']")

    successor = road("road/1").find("link/successor")
    assert (successor.get("elementType"), successor.get("elementId"),
            successor.get("contactPoint")) == ("road", written["road/2"], "start")
    assert {lane.get("id"): [s.get("id") for s in lane.findall("link/successor")]
            for lane in road("road/1").iter("lane")} == {
        "1": ["1"], "0": [], "-1": ["-1"], "-2": ["-2"], "-3": []}
    for name, lanes in (("road/2", {"1": ["1"], "-1": ["-1"], "-2": ["-2"]}),
                        ("road/3", {"-1": ["-3"]})):
        predecessor = road(name).find("link/predecessor")
        assert (predecessor.get("elementId"), predecessor.get("contactPoint")) == \
            (written["road/1"], "end")
        assert {lane.get("id"): [p.get("id") for p in lane.findall("link/predecessor")]
                for lane in road(name).iter("lane") if lane.get("id") != "0"} == lanes
    assert m.format_warnings() == [
        "junction junction/9 leads the end of road/1 straight into 2 road ends (start of "
        "road/2, start of road/3), which only a direct junction can say, and the export writes "
        "none (CARLA's parser refuses a file holding one): the end of road/1 is written linked "
        "to the start of road/2, so a reader following its links does not find the 1 movement "
        "into the others: connection/1_2/3_0"]


# Road 1 closes on itself: its end meets its start and links there, lane links too.
RING = (
    '<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE><header revMajor="1" revMinor="7" '
    'name="ring"/><road id="1" junction="-1" length="125.66370614359172"><link>'
    '<predecessor elementType="road" elementId="1" contactPoint="end"/>'
    '<successor elementType="road" elementId="1" contactPoint="start"/></link><planView>'
    '<geometry s="0" x="0" y="0" hdg="0" length="125.66370614359172"><arc curvature="0.05"/>'
    '</geometry></planView><lanes><laneSection s="0"><left><lane id="1" type="driving"><link>'
    '<predecessor id="1"/><successor id="1"/></link><width sOffset="0" a="3.5" b="0" c="0" '
    'd="0"/></lane></left><center><lane id="0" type="none"/></center><right><lane id="-1" '
    'type="driving"><link><predecessor id="-1"/><successor id="-1"/></link><width sOffset="0" '
    'a="3.5" b="0" c="0" d="0"/></lane></right></laneSection></lanes></road></OpenDRIVE>\n')


@pytest.mark.parametrize("name", ["connecting_road_links_itself", "ring_inline"])
def test_no_road_link_names_its_own_road_or_junction(name, tmp_path):
    """connecting_road_links_itself: road 1 -> junction 100 -> connecting road 3, whose
    successor is road 3 itself. The export links road 3's start to road 1's end, and CARLA's
    parser joins roads 1 and 3 both ways, as the map does. Whatever movements the map holds,
    every one is read back or named in the format warnings. No link names its own road's same
    end, nor, from a connecting road, its own road or junction; the ring's ends name each
    other, as CARLA's parser follows them round."""
    if name == "ring_inline":
        path = tmp_path / "ring.xodr"
        path.write_text(RING, encoding="utf-8")
    else:
        path = REPRO / "contradictions" / f"{name}.xodr" if REPRO else None
        if path is None or not path.is_file():
            pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(path)
    lost, exported = movements_lost(m, tmp_path)
    ids = connection_ids(m, tmp_path)
    said = "\n".join(m.format_warnings())
    assert [ids[movement] for movement in lost
            if not re.search(re.escape(ids[movement]) + r"(,|\n|$)", said)] == []

    for road in etree.parse(str(exported)).getroot().iter("road"):
        for end in road.findall("link/*"):
            kind, element = end.get("elementType"), end.get("elementId")
            if kind == "road" and element == road.get("id"):
                assert road.get("junction") == "-1", road.get("id")
                assert end.get("contactPoint") == {"predecessor": "end",
                                                   "successor": "start"}[end.tag]
            assert not (kind == "junction" and element == road.get("junction")), road.get("id")

    _, roads = numbering(m, tmp_path / "numbered.xodr")
    written = {road: odr for odr, road in roads.items()}
    held = {(written[road_of(a)], written[road_of(b)]) for a, b in m.connections()
            if road_of(a) != road_of(b)}
    if name == "connecting_road_links_itself":
        assert held == {(written["road/1"], written["road/3"]),
                        (written["road/3"], written["road/1"])}
    assert carla_joined_roads(exported) == held
