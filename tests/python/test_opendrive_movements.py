"""Every movement of a read map is in its OpenDRIVE export: read back by korvane, with the lanes
of both maps paired through the two exports' traces, and joined by CARLA's parser; a movement the
export cannot write is named in the format warnings. A <poly3> reference line written back is
read without a turn the map does not hold."""

from __future__ import annotations

import json
import math
import pathlib
import re

import pytest

import korvane
from consumers import carla_joined_roads, distance_to_polyline
from test_read_opendrive_corpus import REPRO, corpus_folder

CORPUS = corpus_folder()
MUEHLHAUSEN = (CORPUS / "commonroad__reference_xodr_files__DEU_Muehlhausen-2_2_T-1.xodr"
               if CORPUS else None)


def numbering(m: korvane.Map, path: pathlib.Path):
    """Exports the map to `path`; from its trace, each lane's (OpenDRIVE road, section, number)
    and each OpenDRIVE road id's map road."""
    m.export_opendrive(path)
    links = json.loads(pathlib.Path(f"{path}.trace.json").read_text(encoding="utf-8"))["links"]
    lanes, roads = {}, {}
    for link in links:
        if link.get("role") is not None:
            continue
        if link["ir"].startswith("lane/") and link["ref"].startswith("lane:"):
            road, section, number = link["ref"][len("lane:"):].split("/")
            lanes[link["ir"]] = (road, int(section), int(number))
        elif link["ir"].startswith("road/") and link["ref"].startswith("road:"):
            roads[link["ref"][len("road:"):]] = link["ir"]
    return lanes, roads


def movements_lost(m: korvane.Map, tmp_path: pathlib.Path):
    """The map's movements its export, read back, does not hold (lanes by their road, section
    and number in the export), and the export's path."""
    exported = tmp_path / "export.xodr"
    lanes, _ = numbering(m, exported)
    again = korvane.read_opendrive(exported)
    # The second export numbers the read-back map's roads afresh: back to the first's ids.
    lanes_again, roads_again = numbering(again, tmp_path / "again.xodr")

    def first(lane):
        road, section, number = lanes_again[lane]
        return roads_again[road][len("road/"):], section, number

    held = {(first(a), first(b)) for a, b in again.connections()}
    lost = [(a, b) for a, b in m.connections() if (lanes[a], lanes[b]) not in held]
    return lost, exported


def connection_ids(m: korvane.Map, tmp_path: pathlib.Path):
    """Each movement's connection id, from the map's IR dump."""
    m.export_ir(tmp_path / "map.ir.json")
    dump = json.loads((tmp_path / "map.ir.json").read_text(encoding="utf-8"))
    return {(c["from"]["lane"], c["to"]["lane"]): c["id"] for c in dump["connections"]}


def test_every_movement_of_a_knotted_network_is_written(tmp_path):
    """Muehlhausen chains connecting roads of one junction into those of another, names some
    incoming roads only in the junctions' connections, leads some connecting roads on to
    several roads at one end and names the wrong end of a road in many of its links: read
    where their lanes join, its 104 movements all come back, and none is named as one the
    export cannot write (the file's six that would join lane ends 40 to 85 m apart, its
    junctions giving them from the far end of a road whose near end leads into them, are
    left out on reading)."""
    if MUEHLHAUSEN is None or not MUEHLHAUSEN.is_file():
        pytest.skip("no ../shared/corpus/opendrive beside the checkout")
    m = korvane.read_opendrive(MUEHLHAUSEN)
    assert len(m.connections()) == 104
    lost, _ = movements_lost(m, tmp_path)
    assert lost == []
    assert not [w for w in m.format_warnings() if "lane connections in junctions" in w]


# Junction 100 joins road 0 to road 4 through connecting road 10, whose lane links lead to both
# but whose road link names road 4 alone: its incoming road is named by the junction's
# connection only, as a CARLA client's junction fixture has it.
SMALL_JUNCTION = """<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="4" name="small_junction"/>
  <road id="0" length="50" junction="-1">
    <link><successor elementType="junction" elementId="100"/></link>
    <planView><geometry s="0" x="0" y="0" hdg="0" length="50"><line/></geometry></planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center><right>
      <lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>
    </right></laneSection></lanes>
  </road>
  <road id="4" length="50" junction="-1">
    <link><predecessor elementType="junction" elementId="100"/></link>
    <planView><geometry s="0" x="60" y="0" hdg="0" length="50"><line/></geometry></planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center><right>
      <lane id="-1" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>
    </right></laneSection></lanes>
  </road>
  <road id="10" length="10" junction="100">
    <link><successor elementType="road" elementId="4" contactPoint="start"/></link>
    <planView><geometry s="0" x="50" y="0" hdg="0" length="10"><line/></geometry></planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center><right>
      <lane id="-1" type="driving"><link><predecessor id="-1"/><successor id="-1"/></link>
        <width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>
    </right></laneSection></lanes>
  </road>
  <junction id="100" name="">
    <connection id="0" incomingRoad="0" connectingRoad="10" contactPoint="start">
      <laneLink from="-1" to="-1"/>
    </connection>
  </junction>
</OpenDRIVE>
"""


def test_a_connecting_road_named_only_by_its_junction_keeps_its_movements(tmp_path):
    """The export links road 10's start to road 0's end, as the junction's connection has it:
    read back both movements are there, and CARLA's parser leads road 0 into road 10 and road
    10 into road 4."""
    source = tmp_path / "small.xodr"
    source.write_text(SMALL_JUNCTION, encoding="utf-8")
    m = korvane.read_opendrive(source)
    assert sorted(m.connections()) == [("lane/0/0", "lane/10/0"), ("lane/10/0", "lane/4/0")]
    lost, exported = movements_lost(m, tmp_path)
    assert lost == []
    assert m.format_warnings() == []
    _, roads = numbering(m, tmp_path / "numbered.xodr")
    written = {road: odr for odr, road in roads.items()}
    joined = carla_joined_roads(exported)
    assert (written["road/0"], written["road/10"]) in joined
    assert (written["road/10"], written["road/4"]) in joined


CONTACT_REVERSED = (REPRO / "contradictions" / "connection_contact_point_reversed.xodr"
                    if REPRO else None)


def test_a_road_end_no_movement_uses_is_written_without_a_link(tmp_path):
    """connection_contact_point_reversed: connecting road 23 of one junction leads from road 22
    of another, and no movement leaves or enters its end. Written without a link there (one
    would lead a reader nowhere, and one building ways from links alone would make some).
    Roads 22 and 23 name each other, their lane links with them, so no connection is written
    for them: their junctions hold others (a junction holding none would keep one), and one
    from a road whose links name neither junction would be read at the nearer end, with a
    word."""
    from lxml import etree

    if CONTACT_REVERSED is None or not CONTACT_REVERSED.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(CONTACT_REVERSED)
    exported = tmp_path / "export.xodr"
    _, roads = numbering(m, exported)
    root = etree.parse(str(exported)).getroot()
    links = {}
    for road in root.iter("road"):
        for end in road.find("link") if road.find("link") is not None else []:
            named = (roads[end.get("elementId")] if end.get("elementType") == "road"
                     else "junction")
            links[(roads[road.get("id")], end.tag)] = (named, end.get("contactPoint"))
    assert links == {
        ("road/22", "successor"): ("road/23", "start"),
        ("road/23", "predecessor"): ("road/22", "end"),
        ("road/5", "successor"): ("junction", None),
        ("road/21", "predecessor"): ("road/5", "end"),
        ("road/21", "successor"): ("road/6", "start"),
        ("road/6", "predecessor"): ("junction", None),
        ("road/7", "successor"): ("junction", None),
        ("road/24", "predecessor"): ("road/7", "end"),
        ("road/24", "successor"): ("road/8", "start"),
        ("road/8", "predecessor"): ("junction", None)}
    connections = sorted(
        (roads[c.get("incomingRoad")], roads[c.get("connectingRoad")], c.get("contactPoint"),
         [(k.get("from"), k.get("to")) for k in c.iter("laneLink")])
        for c in root.iter("connection"))
    assert connections == [("road/5", "road/21", "start", [("-1", "-1")]),
                           ("road/7", "road/24", "start", [("-1", "-1")])]


def unfound_sentence(connections: list[str]) -> str:
    """The format warning naming these connections as movements a reader following the
    export's links does not find."""
    one = len(connections) == 1
    return (f"{len(connections)} lane connection{' is' if one else 's are'} written where a "
            f"reader following the links out of the lane {'it' if one else 'each'} leaves does "
            f"not find {'it' if one else 'them'} (a lane's link names the lane entered, or its "
            "road's link a junction whose connection leads into a road that names it back): "
            + ", ".join(f"connection/{c}" for c in connections))


def unfound_said(m: korvane.Map) -> list[str]:
    return [w for w in m.format_warnings() if "reader following the links" in w]


DIGITAF = REPRO / "foreign" / "digitaf.xodr" if REPRO else None
# digitaf's movements whose lanes lie 5.6 to 9.5 m apart, each joining a road outside a junction
# to one its links do not lead to there (the converter links them through junctions that hold
# no connection between them).
DIGITAF_UNFOUND = ["w850595583_0_0/w849197986_0_0", "w849197986_0_0/w850595583_0_0",
                   "w102172506_1_0/w134201032_0_0", "w134200936_0_0/w134200935_1_0",
                   "w813683742_1_0/w687854169_0_0"]


def test_a_converter_map_names_the_movements_a_link_follower_does_not_find(tmp_path):
    """An OSM converter's city map: the format warnings name the five movements a reader
    following the export's links does not find, and CARLA's parser follows none of them."""
    from consumers import carla_lanes

    if DIGITAF is None or not DIGITAF.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(DIGITAF)
    assert unfound_said(m) == [unfound_sentence(DIGITAF_UNFOUND)]
    pytest.importorskip("carla")
    exported = tmp_path / "export.xodr"
    lanes, _ = numbering(m, exported)
    again, output = carla_lanes(exported)
    assert again is not None, output
    for movement in DIGITAF_UNFOUND:
        a, b = (f"lane/{side.rsplit('_', 1)[0]}/{side.rsplit('_', 1)[1]}"
                for side in movement.split("/"))
        assert (a, b) in m.connections()
        pair = tuple("/".join(str(v) for v in lanes[lane]) for lane in (a, b))
        assert pair not in again.followed, movement


CLOVERLEAF = REPRO / "conversions" / "cloverleaf_road29.xodr" if REPRO else None


def test_a_road_end_leading_straight_on_more_than_into_a_junction_names_the_road(tmp_path):
    """cloverleaf_road29: road 28's end leads its three driving lanes and a shoulder straight
    into road 29, and the shoulder also into connecting road 391 of junction 365, which its
    link names. Linked to road 29 on the export, CARLA's parser follows every driving movement;
    the format warnings name the shoulder's into the junction, which a reader following the
    links does not find."""
    from test_read_opendrive_links import carla_follows_the_export

    if CLOVERLEAF is None or not CLOVERLEAF.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(CLOVERLEAF)
    assert unfound_said(m) == [unfound_sentence(["365/28_3/391_1"])]
    carla_follows_the_export(m, CLOVERLEAF, tmp_path)


def left_hand_pair(tmp_path: pathlib.Path) -> pathlib.Path | None:
    """The corpus's zero_width_lanes_map with rule="LHT" on its roads 1 and 3, as its publisher
    also ships it: road 3 runs from road 1's end back to it, and under left-hand traffic one
    movement joins road 1's end to road 3's start, the other road 1's end to road 3's end."""
    source = CORPUS / "commonroad__odr2cr__zero_width_lanes_map.xodr" if CORPUS else None
    if source is None or not source.is_file():
        return None
    text = re.sub(r'(<road [^>]*junction="-1")>', r'\1 rule="LHT">',
                  source.read_text(encoding="utf-8"))
    path = tmp_path / "zero_width_lanes_map_lht.xodr"
    path.write_text(text, encoding="utf-8")
    return path


def loop_lane(number: int, link: str = "") -> str:
    return (f'<lane id="{number}" type="driving">{link}'
            '<width sOffset="0" a="3.25" b="0" c="0" d="0"/></lane>')


# The same kind of pair written small: road 3 a circle of 20π m from road 1's end back to it,
# under left-hand traffic; road 1's lane -2 leads into road 3's lane -1 at its start, and road
# 3's lane -1 into road 1's lane 1 at its end.
LEFT_HAND_LOOP = f"""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE><header revMajor="1" revMinor="4" name="left-hand loop"/>
<road id="1" length="30" junction="-1" rule="LHT">
<link><successor elementType="road" elementId="3" contactPoint="start"/></link>
<planView><geometry s="0" x="0" y="0" hdg="0" length="30"><line/></geometry></planView>
<lanes><laneSection s="0"><left>{loop_lane(1)}</left><center><lane id="0" type="none"/></center>
<right>{loop_lane(-1)}{loop_lane(-2, '<link><successor id="-1"/></link>')}</right></laneSection>
</lanes></road>
<road id="3" length="{20 * math.pi!r}" junction="-1" rule="LHT">
<link><predecessor elementType="road" elementId="1" contactPoint="end"/>
<successor elementType="road" elementId="1" contactPoint="end"/></link>
<planView><geometry s="0" x="30" y="0" hdg="0" length="{20 * math.pi!r}"><arc curvature="0.1"/>
</geometry></planView>
<lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
<right>{loop_lane(-1, '<link><successor id="1"/></link>')}</right></laneSection></lanes></road>
</OpenDRIVE>
"""


# Each file and the pairs of roads its map's movements join (by the map's road ids).
CARLA_FOLLOWS = {
    # Road 1's link names connecting road 10, road 3 enters it through junction 100.
    "road_link_into_connecting_road": {("road/1", "road/10"), ("road/3", "road/10"),
                                       ("road/10", "road/2")},
    # Connecting road 10 of junction 100 leads on into connecting roads 20 and 22 of 200.
    "connecting_road_chain": {("road/1", "road/10"), ("road/10", "road/20"),
                              ("road/10", "road/22"), ("road/20", "road/2"),
                              ("road/5", "road/21"), ("road/21", "road/6"),
                              ("road/22", "road/7")},
    "zero_width_lanes_map_lht": {("road/1", "road/3"), ("road/3", "road/1")},
    "left_hand_loop": {("road/1", "road/3"), ("road/3", "road/1")},
    "DEU_Muehlhausen": None,  # its 104
}
# Movements CARLA's parser does not join on the file either, and that no set of links leads it
# along with the rest: connecting road 39's start is entered from 35's end, which leads on into
# three connecting roads of one junction (each naming 35 back), and leads into 52's start; 52's
# end leads into 23's and 41's ends, which lead on into 35 (0.1 and 0.2 m) nearer than 52
# meets them (0.54 and 0.85 m). One link per road end cannot say all of them; the export's
# format warnings name the two a reader following the links does not find.
NOT_YET_FOLLOWED = {
    "DEU_Muehlhausen": {("road/39", "road/52"), ("road/52", "road/41")},
}


def carla_source(name: str, tmp_path: pathlib.Path) -> pathlib.Path | None:
    if name == "zero_width_lanes_map_lht":
        return left_hand_pair(tmp_path)
    if name == "left_hand_loop":
        path = tmp_path / "left_hand_loop.xodr"
        path.write_text(LEFT_HAND_LOOP, encoding="utf-8")
        return path
    if name == "DEU_Muehlhausen":
        return MUEHLHAUSEN
    return REPRO / "conversions" / f"{name}.xodr" if REPRO else None


@pytest.mark.parametrize("name", CARLA_FOLLOWS)
def test_carla_joins_every_pair_of_roads_the_map_joins_and_no_other(name, tmp_path):
    """CARLA's parser, in a child process, follows a movement out of a road only through that
    road's link: a road link with its lane links, or a junction holding a connection of the
    road entered, whose own link names the road the movement leaves. On the export it joins
    the pairs of roads the map's movements join and no other (but for those NOT_YET_FOLLOWED
    names)."""
    path = carla_source(name, tmp_path)
    if path is None or not path.is_file():
        pytest.skip("no ../shared/corpus/opendrive or ../shared/repro beside the checkout")
    m = korvane.read_opendrive(path)
    exported = tmp_path / "export.xodr"
    _, roads = numbering(m, exported)
    written = {road: odr for odr, road in roads.items()}

    def road(lane: str) -> str:
        return "road/" + lane[len("lane/"):].rsplit("/", 1)[0]

    held = {(road(a), road(b)) for a, b in m.connections() if road(a) != road(b)}
    if CARLA_FOLLOWS[name] is not None:
        assert held == CARLA_FOLLOWS[name]
    else:
        assert len(held) == 104
    joined = carla_joined_roads(exported)
    of_map = {odr: road for road, odr in written.items()}
    joined_by_map = {(of_map[a], of_map[b]) for a, b in joined}
    assert joined_by_map <= held
    assert held - joined_by_map <= NOT_YET_FOLLOWED.get(name, set())


def held_files():
    files = sorted(CORPUS.glob("*.xodr")) if CORPUS else []
    return files + (sorted(REPRO.rglob("*.xodr")) if REPRO else [])


HELD = held_files()


@pytest.mark.skipif(not HELD, reason="no ../shared/corpus/opendrive or ../shared/repro beside "
                                     "the checkout")
@pytest.mark.parametrize("path", HELD, ids=[p.name for p in HELD])
def test_every_movement_is_read_back_or_named(path, tmp_path):
    try:
        m = korvane.read_opendrive(path)
    except (RuntimeError, ValueError) as refused:
        pytest.skip(f"not read at the default sampling: {refused}")
    lost, _ = movements_lost(m, tmp_path)
    if not lost:
        return
    ids = connection_ids(m, tmp_path)
    said = "\n".join(m.format_warnings())
    unnamed = [movement for movement in lost
               if not any(f"{ids[movement]}{after}" in said for after in (",", "\n"))
               and not said.endswith(ids[movement])]
    assert unnamed == []


def poly3_pieces(pieces, hdg=0.2):
    """<poly3> geometries (v = c u² + d u³ along each piece's own heading, u from 0 to `run`),
    each starting where the one before ends on the heading it ends on, their lengths along the
    curve; and the road's length."""
    x = y = s = 0.0
    records = []
    for c, d, run in pieces:
        steps = 20000
        length = sum(math.hypot(1.0, 2 * c * u + 3 * d * u * u) * run / steps
                     for u in ((i + 0.5) * run / steps for i in range(steps)))
        records.append(f'<geometry s="{s!r}" x="{x!r}" y="{y!r}" hdg="{hdg!r}" '
                       f'length="{length!r}"><poly3 a="0" b="0" c="{c}" d="{d}"/></geometry>')
        v = c * run ** 2 + d * run ** 3
        x += run * math.cos(hdg) - v * math.sin(hdg)
        y += run * math.sin(hdg) + v * math.cos(hdg)
        hdg += math.atan(2 * c * run + 3 * d * run ** 2)
        s += length
    return "".join(records), s


def poly3_document(pieces) -> str:
    plan, length = poly3_pieces(pieces)

    def lane(number, kind, width):
        return (f'<lane id="{number}" type="{kind}"><width sOffset="0" a="{width}" b="0" c="0" '
                'd="0"/></lane>')

    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OpenDRIVE>'
            '<header revMajor="1" revMinor="9" name="poly3_pieces"/>'
            f'<road id="1" length="{length!r}" junction="-1"><planView>{plan}</planView>'
            '<lanes><laneSection s="0">'
            f'<left>{lane(1, "driving", 3.5)}</left><center><lane id="0" type="none"/></center>'
            f'<right>{lane(-1, "driving", 3.5)}{lane(-2, "driving", 3.5)}'
            f'{lane(-3, "border", 1.25)}</right></laneSection></lanes></road></OpenDRIVE>\n')


# Four pieces meeting tangent, bending either way; the joint at s = 40 is where the pieces
# either side were written turned from each other. In the second, the first two pieces' walked
# ends lie a few nanometres apart (as the file's numbers place them): the export wrote each
# piece apart, meeting 0.0012 rad turned at s = 58.36.
FOUR_PIECES = {
    "four_pieces": [(0.0, -0.00004, 30.0), (-0.002, 0.00014, 10.0), (0.0005, -0.00016, 30.0),
                    (0.0025, -0.00009, 10.0)],
    "four_pieces_apart": [(0.0034, 4.68e-05, 54.4), (-0.00029, 0.0001738, 26.1),
                          (0.00199, -1.14e-05, 25.5), (-0.00035, -0.0002778, 23.5)],
}
SHARED_POLY3 = REPRO / "conversions" / "poly3_reference_line.xodr" if REPRO else None
POLY3_FILES = list(FOUR_PIECES) + (
    ["shared"] if SHARED_POLY3 and SHARED_POLY3.is_file() else [])


@pytest.mark.parametrize("source", POLY3_FILES)
def test_a_poly3_line_is_read_back_without_a_turn_it_does_not_have(tmp_path, source):
    if source == "shared":
        path = SHARED_POLY3
    else:
        path = tmp_path / f"{source}.xodr"
        path.write_text(poly3_document(FOUR_PIECES[source]), encoding="utf-8")
    m = korvane.read_opendrive(path)
    again = tmp_path / "again.xodr"
    m.export_opendrive(again)
    read_again = korvane.read_opendrive(again)
    assert not [w for w in read_again.read_warnings() if "turned" in w]
    # Every lane-centre vertex within 1 cm of the first read's lane, or as far as the format
    # warnings say the export moves them.
    stated = [float(w.split(" lie up to ")[1].split(" m ")[0])
              for w in m.format_warnings() if " lie up to " in w]
    tolerance = max([0.01] + stated)
    assert len(read_again.lane_ids()) == len(m.lane_ids())
    for lane, lane_again in zip(m.lane_ids(), read_again.lane_ids()):
        first = [p[:2] for p in m.lane_centerline(lane)]
        second = [p[:2] for p in read_again.lane_centerline(lane_again)]
        assert max(distance_to_polyline(p, first) for p in second) <= tolerance, lane
        assert max(distance_to_polyline(p, second) for p in first) <= tolerance, lane
