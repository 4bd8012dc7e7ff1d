"""The SUMO export of maps read from OpenDRIVE files whose roads do not meet as SUMO needs them
to: a road far shorter than an edge may be, a ring linked to itself, links that only one of two
roads states, a junction's lanes running into a road end that names no junction or another
junction (with a road between the two or not), lanes of no width, a ring whose ends meet without a link, a ramp that winds round to above its start, a
lane section a hair long, streets that bend without winding. Each
small file stands for what the corpus of other programs' files holds; netconvert builds each set
with no error and sumolib reads it back as the files say. A map that gives SUMO no edge at all
is refused."""

from __future__ import annotations

import json
import math
import pathlib

import pytest

import korvane
from consumers import check_network, netconvert_config, read_xml
from test_read_opendrive_corpus import FOLDER, REPRO

TINY = 1.5e-5  # metres: CARLA's Town03 has a road this long between a junction and a road


def lanes_of(width: float, before: bool, after: bool) -> str:
    """One lane each side, linked to the same lane number before and after where asked."""
    def lane(number: int) -> str:
        link = ((f'<predecessor id="{number}"/>' if before else "")
                + (f'<successor id="{number}"/>' if after else ""))
        return (f'<lane id="{number}" type="driving"><link>{link}</link>'
                f'<width sOffset="0" a="{width}" b="0" c="0" d="0"/></lane>')
    return (f'<lanes><laneSection s="0"><left>{lane(1)}</left>'
            f'<center><lane id="0" type="none"/></center><right>{lane(-1)}</right>'
            '</laneSection></lanes>')


def road(number, x, length, before=None, after=None, junction=-1, curvature=0.0, width=3.5,
         climb=0.0):
    """A road along the x axis from (x, 0) (or an arc of that curvature), climbing `climb`
    metres evenly; `before` and `after` are links: ("road", id, contact point) or
    ("junction", id)."""
    links = ""
    for tag, target in (("predecessor", before), ("successor", after)):
        if target:
            contact = f' contactPoint="{target[2]}"' if len(target) > 2 else ""
            links += f'<{tag} elementType="{target[0]}" elementId="{target[1]}"{contact}/>'
    shape = f'<arc curvature="{curvature}"/>' if curvature else "<line/>"
    road_links = (before or ("",))[0] == "road", (after or ("",))[0] == "road"
    elevation = (f'<elevationProfile><elevation s="0" a="0" b="{climb / length}" c="0" d="0"/>'
                 '</elevationProfile>' if climb else "")
    return (f'<road id="{number}" length="{length}" junction="{junction}"><link>{links}</link>'
            f'<planView><geometry s="0" x="{x}" y="0" hdg="0" length="{length}">{shape}'
            f'</geometry></planView>{elevation}{lanes_of(width, *road_links)}</road>')


def junction(number, incoming, connecting) -> str:
    return (f'<junction id="{number}" name="j{number}"><connection id="0" '
            f'incomingRoad="{incoming}" connectingRoad="{connecting}" contactPoint="start">'
            '<laneLink from="-1" to="-1"/><laneLink from="1" to="1"/></connection></junction>')


def document(*parts: str) -> str:
    return ('<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="7" name="case"/>'
            + "".join(parts) + "</OpenDRIVE>")


# The file, then the edges written (id -> from node, to node) and the connections, as
# (from, to) edge pairs.
CASES = {
    # Road 3 lies between junction 9 and road 4, whose start names junction 9 too.
    "tiny_road": (
        document(road(1, 0, 50, after=("junction", 9)),
                 road(2, 50, 10, before=("road", 1, "end"), after=("road", 3, "start"),
                      junction=9),
                 road(3, 60, TINY, before=("junction", 9), after=("road", 4, "start")),
                 road(4, 60 + TINY, 50, before=("junction", 9)),
                 junction(9, 1, 2)),
        {"1.fwd": ("n_1_start", "j_9"), "1.bwd": ("j_9", "n_1_start"),
         "4.fwd": ("j_9", "n_4_end"), "4.bwd": ("n_4_end", "j_9")},
        {("1.fwd", "4.fwd"), ("4.bwd", "1.bwd")}),
    # A circle whose end links to its own start: cut in two, and round again.
    "ring": (
        document(road(1, 0, 100, before=("road", 1, "end"), after=("road", 1, "start"),
                      curvature=2 * math.pi / 100)),
        {"1.fwd": ("n_1_end", "n_1.fwd_p1"), "1.fwd.p1": ("n_1.fwd_p1", "n_1_end"),
         "1.bwd": ("n_1_end", "n_1.bwd_p1"), "1.bwd.p1": ("n_1.bwd_p1", "n_1_end")},
        {("1.fwd", "1.fwd.p1"), ("1.fwd.p1", "1.fwd"), ("1.bwd", "1.bwd.p1"),
         ("1.bwd.p1", "1.bwd")}),
    # A circle whose ends meet but are not linked: its two dead ends are one node, and each
    # direction is cut in two there, with no way round.
    "unlinked_ring": (
        document(road(1, 0, 100, curvature=2 * math.pi / 100)),
        {"1.fwd": ("n_1_end", "n_1.fwd_p1"), "1.fwd.p1": ("n_1.fwd_p1", "n_1_end"),
         "1.bwd": ("n_1_end", "n_1.bwd_p1"), "1.bwd.p1": ("n_1.bwd_p1", "n_1_end")},
        {("1.fwd", "1.fwd.p1"), ("1.bwd", "1.bwd.p1")}),
    # Two turns of a circle climbing 6 m, a car park's ramp: its ends meet in plan, 6 m apart
    # in height, and stay two nodes; each direction is cut in quarters, which netconvert
    # keeps apart.
    "helix": (
        document(road(1, 0, 4 * math.pi * 12, curvature=1 / 12, climb=6)),
        {"1.fwd": ("n_1_start", "n_1.fwd_p1"), "1.fwd.p1": ("n_1.fwd_p1", "n_1.fwd_p2"),
         "1.fwd.p2": ("n_1.fwd_p2", "n_1.fwd_p3"), "1.fwd.p3": ("n_1.fwd_p3", "n_1_end"),
         "1.bwd": ("n_1_end", "n_1.bwd_p1"), "1.bwd.p1": ("n_1.bwd_p1", "n_1.bwd_p2"),
         "1.bwd.p2": ("n_1.bwd_p2", "n_1.bwd_p3"), "1.bwd.p3": ("n_1.bwd_p3", "n_1_start")},
        {("1.fwd", "1.fwd.p1"), ("1.fwd.p1", "1.fwd.p2"), ("1.fwd.p2", "1.fwd.p3"),
         ("1.bwd", "1.bwd.p1"), ("1.bwd.p1", "1.bwd.p2"), ("1.bwd.p2", "1.bwd.p3")}),
    # Road 1 names road 2 as its successor; road 2 names nothing before it.
    "one_sided_link": (
        document(road(1, 0, 50, after=("road", 2, "start")), road(2, 50, 50)),
        {"1.fwd": ("n_1_start", "n_1_end"), "1.bwd": ("n_1_end", "n_1_start"),
         "2.fwd": ("n_1_end", "n_2_end"), "2.bwd": ("n_2_end", "n_1_end")},
        {("1.fwd", "2.fwd"), ("2.bwd", "1.bwd")}),
    # Junction 9's lanes run into road 3, whose start names no junction.
    "junction_into_a_free_end": (
        document(road(1, 0, 50, after=("junction", 9)),
                 road(2, 50, 10, before=("road", 1, "end"), after=("road", 3, "start"),
                      junction=9),
                 road(3, 60, 50),
                 junction(9, 1, 2)),
        {"1.fwd": ("n_1_start", "j_9"), "1.bwd": ("j_9", "n_1_start"),
         "3.fwd": ("j_9", "n_3_end"), "3.bwd": ("n_3_end", "j_9")},
        {("1.fwd", "3.fwd"), ("3.bwd", "1.bwd")}),
    # ... and into road 3, whose start names junction 8: the two junctions' nodes are one,
    # the least id's.
    "junction_into_another_junctions_end": (
        document(road(1, 0, 50, after=("junction", 9)),
                 road(2, 50, 10, before=("road", 1, "end"), after=("road", 3, "start"),
                      junction=9),
                 road(3, 60, 50, before=("junction", 8)),
                 junction(9, 1, 2), '<junction id="8" name="j8"/>'),
        {"1.fwd": ("n_1_start", "j_8"), "1.bwd": ("j_8", "n_1_start"),
         "3.fwd": ("j_8", "n_3_end"), "3.bwd": ("n_3_end", "j_8")},
        {("1.fwd", "3.fwd"), ("3.bwd", "1.bwd")}),
    # ... where road 4 also runs from junction 9 to junction 8: one node for both would hold
    # all of road 4, so the connection is left out (and named).
    "junction_into_another_junctions_end_a_road_between": (
        document(road(1, 0, 50, after=("junction", 9)),
                 road(2, 50, 10, before=("road", 1, "end"), after=("road", 3, "start"),
                      junction=9),
                 road(3, 60, 50, before=("junction", 8)),
                 road(4, 50, 10, before=("junction", 9), after=("junction", 8),
                      curvature=0.1),
                 junction(9, 1, 2), '<junction id="8" name="j8"/>'),
        {"1.fwd": ("n_1_start", "j_9"), "1.bwd": ("j_9", "n_1_start"),
         "3.fwd": ("j_8", "n_3_end"), "3.bwd": ("n_3_end", "j_8"),
         "4.fwd": ("j_9", "j_8"), "4.bwd": ("j_8", "j_9")},
        set()),
    # Road 2's lanes have no width: the reader holds them at a centimetre, which SUMO takes.
    "no_width": (
        document(road(1, 0, 50, after=("road", 2, "start")),
                 road(2, 50, 20, before=("road", 1, "end"), after=("road", 3, "start"), width=0),
                 road(3, 70, 50, before=("road", 2, "end"))),
        {"1.fwd": ("n_1_start", "n_1_end"), "1.bwd": ("n_1_end", "n_1_start"),
         "2.fwd": ("n_1_end", "n_2_end"), "2.bwd": ("n_2_end", "n_1_end"),
         "3.fwd": ("n_2_end", "n_3_end"), "3.bwd": ("n_3_end", "n_2_end")},
        {("1.fwd", "2.fwd"), ("2.fwd", "3.fwd"), ("3.bwd", "2.bwd"), ("2.bwd", "1.bwd")}),
}


@pytest.fixture(scope="module", params=sorted(CASES))
def exported(request, tmp_path_factory):
    """The case's file read, exported to SUMO and built by netconvert."""
    directory = tmp_path_factory.mktemp(request.param)
    (directory / "case.xodr").write_text(CASES[request.param][0], encoding="utf-8")
    m = korvane.read_opendrive(directory / "case.xodr")
    prefix = m.export_sumo(directory / "sumo")
    return (request.param, m, directory / "sumo", prefix,
            netconvert_config(directory / "sumo", f"{prefix}.netccfg"))


def test_netconvert_builds_each_set_as_its_files_say(exported):
    name, m, directory, prefix, run = exported
    assert (run.returncode, run.errors) == (0, []), run.output
    net = check_network(directory, prefix)
    _, edges, connections = CASES[name]
    written = {e.get("id"): (e.get("from"), e.get("to"))
               for e in read_xml(directory / f"{prefix}.edg.xml").iter("edge")}
    assert written == edges
    stated = {(c.get("from"), c.get("to"))
              for c in read_xml(directory / f"{prefix}.con.xml").iter("connection")}
    assert stated == connections
    # Every stated connection is one netconvert built, between edges that meet at a node.
    for source, target in connections:
        assert net.getEdge(target) in net.getEdge(source).getOutgoing()
        assert net.getEdge(source).getToNode() == net.getEdge(target).getFromNode()
    nodes = {n.get("id") for n in read_xml(directory / f"{prefix}.nod.xml").iter("node")}
    assert nodes == {end for ends in edges.values() for end in ends}


@pytest.mark.parametrize("exported", ["tiny_road"], indirect=True)
def test_a_road_too_short_for_an_edge_is_folded_into_the_roads_it_links(exported):
    _, m, directory, prefix, _ = exported
    assert ("road/3 is shorter than 0.1 m, too short for a SUMO edge, so it is folded into the "
            "roads it links: its two ends are one node, and the movements through it join the "
            "roads on either side") in m.sumo_warnings()
    assert dict(m.sumo_lane_ids()) == {"lane/1/0": "1.fwd_0", "lane/1/1": "1.bwd_0",
                                       "lane/4/0": "4.fwd_0", "lane/4/1": "4.bwd_0"}
    trace = json.loads((directory / f"{prefix}.sumo.trace.json").read_text(encoding="utf-8"))
    links = {(link["ir"], link["ref"], link["rel"]) for link in trace["links"]}
    assert ("road/3", "node:j_9", "collapsed") in links
    # The road's lanes are passed over on the way from road 1 to road 4, as a connector's are.
    assert {(link["ir"], link["ref"]) for link in trace["links"]
            if link["ir"].startswith("lane/3/")} == {
        ("lane/3/0", "connection:1.fwd_0>4.fwd_0"), ("lane/3/1", "connection:4.bwd_0>1.bwd_0")}


@pytest.mark.parametrize("exported", ["junction_into_another_junctions_end_a_road_between"],
                         indirect=True)
def test_a_movement_no_node_can_carry_is_named_with_its_nodes(exported):
    _, m, *_ = exported
    assert [w for w in m.sumo_warnings() if "no SUMO connection" in w] == [
        "2 movements of the map have no SUMO connection: SUMO joins two edges only at a node "
        "they share, and the lanes they join end and start at the nodes of two junctions, where "
        "a file's links put the roads on either side, that a road runs between, which one node "
        "would swallow: the connection out of lane/1/0 on "
        "road/1 from station 0 to 50 into lane/3/0 on road/3 from station 0 to 50, through "
        "lane/2/0 on road/2 from station 0 to 10 (j_9 to j_8); the connection out of lane/3/1 on "
        "road/3 from station 0 to 50 into lane/1/1 on road/1 from station 0 to 50, through "
        "lane/2/1 on road/2 from station 0 to 10 (j_8 to j_9)"]


@pytest.mark.parametrize("exported", ["ring"], indirect=True)
def test_a_ring_linked_to_itself_goes_round_in_the_built_network(exported):
    _, _, directory, prefix, run = exported
    assert run.warnings("not connected") == []
    net = check_network(directory, prefix)
    for direction in ("fwd", "bwd"):
        edge, other = net.getEdge(f"1.{direction}"), net.getEdge(f"1.{direction}.p1")
        assert edge.getFromNode() == other.getToNode()
        assert [e.getID() for e in other.getOutgoing()] == [f"1.{direction}"]
        assert edge.getLength() == pytest.approx(other.getLength(), rel=0.05)


def shape_length(text: str) -> float:
    points = [tuple(float(v) for v in point.split(",")) for point in text.split()]
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def built_and_written_lane_lengths(directory: pathlib.Path, prefix: str):
    """Each lane's length as netconvert built it and as the edge file's shape has it."""
    written = {f"{edge.get('id')}_{lane.get('index')}": shape_length(lane.get("shape"))
               for edge in read_xml(directory / f"{prefix}.edg.xml").iter("edge")
               for lane in edge.iter("lane")}
    built = {lane.get("id"): float(lane.get("length"))
             for lane in read_xml(directory / f"{prefix}.net.xml").iter("lane")
             if not lane.get("id").startswith(":")}
    return built, written


def whole_turns(bends, climb) -> str:
    """Road 1, a lane each way, from the origin heading +x round whole turns of a circle
    turning left, (radius, turns) one after another (each starts where the last ended, at the
    origin heading +x), climbing `climb` metres evenly."""
    geometries, s = "", 0.0
    for radius, turns in bends:
        length = 2 * math.pi * radius * turns
        geometries += (f'<geometry s="{s!r}" x="0" y="0" hdg="0" length="{length!r}">'
                       f'<arc curvature="{1 / radius!r}"/></geometry>')
        s += length
    return document(f'<road id="1" length="{s!r}" junction="-1"><planView>{geometries}'
                    f'</planView><elevationProfile><elevation s="0" a="0" b="{climb / s!r}" '
                    f'c="0" d="0"/></elevationProfile>{lanes_of(3.5, False, False)}</road>')


# Winding roads whose lanes netconvert must build at their length, beside the cases above.
WINDING = {
    # A turn of radius 30, then one of radius 12, climbing 6 m: cut into equal lengths, its
    # last part went round a whole turn of the tight one, over its own ends.
    "tightening_helix": whole_turns([(30, 1), (12, 1)], 6),
}


def read_case(source: str, tmp_path: pathlib.Path) -> korvane.Map:
    """A case of CASES or WINDING written out and read, or a shared repro file (skipped when
    absent)."""
    if source.endswith(".xodr"):
        if REPRO is None:
            pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                        "KORVANE_OPENDRIVE_REPRO names none")
        return korvane.read_opendrive(REPRO / "conversions" / source)
    text = WINDING[source] if source in WINDING else CASES[source][0]
    (tmp_path / "case.xodr").write_text(text, encoding="utf-8")
    return korvane.read_opendrive(tmp_path / "case.xodr")


@pytest.mark.parametrize("source", ["unlinked_ring", "ring_road.xodr", "helix",
                                    "helix_ramp.xodr", "tightening_helix"])
def test_every_lane_of_a_ring_or_a_helix_is_built_at_its_written_length(source, tmp_path):
    # Two ends at one place are one node to netconvert, which would lay one direction of the
    # ring between them a tenth of a metre long; as one node, each direction is cut in two.
    # A helix's ends meet in plan only: two nodes, one above the other, between which
    # netconvert would build a lane a tenth of a metre long, or from the wrong turn; cut in
    # parts of half a turn, each is built at its length.
    m = read_case(source, tmp_path)
    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built, written = built_and_written_lane_lengths(tmp_path / "sumo", prefix)
    assert built.keys() == written.keys()
    for lane, length in written.items():
        assert built[lane] == pytest.approx(length, rel=0.01), lane
    # Nothing of the map's lanes is lost: each direction's pieces add up to its whole lane.
    for index, sumo_lane in m.sumo_lane_ids():
        edge = sumo_lane.rsplit("_", 1)[0]
        pieces = [length for lane, length in written.items() if lane.startswith(edge + ".p")]
        centre = m.lane_centerline(index)
        whole = sum(math.dist(a, b) for a, b in zip(centre, centre[1:]))
        assert written[sumo_lane] + sum(pieces) == pytest.approx(whole, rel=1e-3), index


@pytest.mark.parametrize("source", ["only_junction_roads", "only_junction_roads.xodr"])
def test_a_map_with_no_edge_is_refused_and_nothing_is_written(source, tmp_path):
    # Every road a junction's connecting road: the files would hold no node, and netconvert
    # stops at "No nodes loaded". The export says why instead, before it writes anything.
    if source.endswith(".xodr"):
        m = read_case(source, tmp_path)
    else:
        (tmp_path / "case.xodr").write_text(document(
            road(10, 0, 20, junction=100), road(11, 0, 20, junction=100, curvature=0.05),
            '<junction id="100" name="j"/>'), encoding="utf-8")
        m = korvane.read_opendrive(tmp_path / "case.xodr")
    sentence = ("the map has nothing a SUMO network can carry: no road outside a junction, "
                "0.1 m long or more, has a driving, shoulder, sidewalk or biking lane to make an "
                "edge of, and netconvert builds no network without one")
    with pytest.raises(RuntimeError) as raised:
        m.export_sumo(tmp_path / "sumo")
    assert str(raised.value) == sentence
    assert not (tmp_path / "sumo").exists()
    with pytest.raises(RuntimeError) as raised:
        m.sumo_lane_ids()
    assert str(raised.value) == sentence


def test_a_lane_section_a_hair_long_is_merged_into_the_edge_beside_it(tmp_path):
    # A 100 m arc whose lane count goes 1, 2, 1, the two-lane section 2e-8 m long. Taken for a
    # stretch that winds (its ends meet), its edge was cut into parts of no length and the
    # export failed; as an edge of its own, its two nodes lay at one place, where netconvert
    # built a junction that took 20 m of the edge after it.
    m = read_case("tiny_section_lanes_arc.xodr", tmp_path)
    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    edges = {e.get("id"): (e.get("from"), e.get("to"))
             for e in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge")}
    assert edges == {"1.0.fwd": ("n_1_start", "n_1_s2"), "1.2.fwd": ("n_1_s2", "n_1_end")}
    # The short section's lanes are written as the lane of the edge before it.
    assert dict(m.sumo_lane_ids()) == {"lane/1/0": "1.0.fwd_0", "lane/1/1": "1.0.fwd_0",
                                       "lane/1/2": "1.0.fwd_0", "lane/1/3": "1.2.fwd_0"}
    trace = json.loads((tmp_path / "sumo" / f"{prefix}.sumo.trace.json").read_text("utf-8"))
    links = {(link["ir"], link["ref"], link["rel"]) for link in trace["links"]}
    assert {("lane/1/1", "lane:1.0.fwd_0", "merged"),
            ("lane/1/2", "lane:1.0.fwd_0", "merged")} <= links
    built, written = built_and_written_lane_lengths(tmp_path / "sumo", prefix)
    assert built.keys() == written.keys()
    for lane, length in written.items():
        assert length == pytest.approx(50 * (1 + 0.0175), rel=1e-3), lane  # half the arc
        assert built[lane] == pytest.approx(length, rel=0.01), lane
    assert ("road/1's lane section from station 50 to 50.00000002 is shorter than the joint "
            "tolerance of 0.001 m, too short for a SUMO edge, so it is merged into the edge of "
            "the section beside it: its lanes lane/1/1, lane/1/2 are each written as the lane "
            "of 1.0.fwd nearest it") in m.sumo_warnings()

    # With lane -1 linked through the short section, the movement passes over it.
    text = (REPRO / "conversions" / "tiny_section_lanes_arc.xodr").read_text("utf-8")
    (tmp_path / "linked.xodr").write_text(text.replace(
        '<lane id="-1" type="driving"><link/>',
        '<lane id="-1" type="driving"><link><predecessor id="-1"/><successor id="-1"/></link>'),
        encoding="utf-8")
    linked = korvane.read_opendrive(tmp_path / "linked.xodr")
    prefix = linked.export_sumo(tmp_path / "linked")
    assert [(c.get("from"), c.get("fromLane"), c.get("to"), c.get("toLane"))
            for c in read_xml(tmp_path / "linked" / f"{prefix}.con.xml").iter("connection")] == [
        ("1.0.fwd", "0", "1.2.fwd", "0")]
    run = netconvert_config(tmp_path / "linked", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output


@pytest.mark.skipif(FOLDER is None, reason="no corpus of OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive) and KORVANE_OPENDRIVE_CORPUS names none")
@pytest.mark.parametrize("name, edges", [
    # One 793 m street that turns 42° in all; its lanes' shapes step back by under a
    # millimetre at dozens of places, the heading flipping there and back.
    ("esmini__resources__xodr__jolengatan", 2),
    # Twelve edges, one of them bending 7° over its length.
    ("esmini__resources__xodr__soderleden", 12),
])
def test_a_street_that_bends_without_winding_is_one_edge_a_direction(name, edges, tmp_path):
    m = korvane.read_opendrive(FOLDER / f"{name}.xodr")
    prefix = m.export_sumo(tmp_path / "sumo")
    written = [e.get("id") for e in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge")]
    assert len(written) == edges, written
    assert not [edge for edge in written if ".p" in edge]
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output


def pieces_sentence(road: str, edges: dict[str, list[str]], why: str) -> str:
    listed = "; ".join(f"{edge} into {', '.join(pieces)}" for edge, pieces in edges.items())
    return (f"{road} {why}, which one SUMO edge cannot hold: whatever the curve lateral "
            f"acceleration, its edges are cut where they have turned through each half turn, "
            f"into two pieces at least, each written as an edge of its own, the first keeping "
            f"the edge's id and the others named \"<edge>.p1\", \"<edge>.p2\" and so on: "
            f"{listed}. sumo_lane_ids() names each of its lanes on the first piece of its edge, "
            f"where its traffic enters, and the later pieces carry it at the same index")


# The map, then the pieces each of its edges is written as with no acceleration (only those
# cut), and how the warning says why.
WOUND = {
    "helix_ramp.xodr": ({"1.fwd": 4, "1.bwd": 4}, "winds round over itself"),
    "helix": ({"1.fwd": 4, "1.bwd": 4}, "winds round over itself"),
    "ring": ({"1.fwd": 2, "1.bwd": 2}, "starts and ends at one node"),
    "ring_road.xodr": ({"1.fwd": 2, "1.bwd": 2}, "starts and ends at one node"),
    "one_sided_link": ({}, None),
}


@pytest.mark.parametrize("source", sorted(WOUND))
def test_a_road_cut_where_it_winds_is_named_with_its_pieces(source, tmp_path):
    m = read_case(source, tmp_path)
    counts, why = WOUND[source]
    cut = {edge: [edge] + [f"{edge}.p{k}" for k in range(1, n)] for edge, n in counts.items()}
    prefix = m.export_sumo(tmp_path / "sumo")
    edges = read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml")
    written = [e.get("id") for e in edges.iter("edge")]
    assert [e for e in written if ".p" in e] == [p for pieces in cut.values() for p in pieces[1:]]
    said = [s for s in m.sumo_warnings() if "one SUMO edge cannot hold" in s]
    assert said == ([pieces_sentence("road/1", cut, why)] if cut else [])
    # Each lane of a cut edge is named on its first piece; every later piece carries it at
    # the same index.
    named = [lane.rsplit("_", 1) for lane in dict(m.sumo_lane_ids()).values()]
    assert not [edge for edge, _ in named if ".p" in edge]
    assert {edge for edge, _ in named} >= cut.keys()
    for edge, index in named:
        for piece in cut.get(edge, [])[1:]:
            assert edges.find(f"edge[@id='{piece}']/lane[@index='{index}']") is not None, piece
    # The docstrings say so.
    for method, words in ((korvane.Map.export_sumo, "whatever `curve_lateral_acceleration` is"),
                          (korvane.Map.sumo_lane_ids, "named on the first piece"),
                          (korvane.Map.sumo_warnings, "is named with its edges and their "
                                                      "pieces")):
        assert words in " ".join(method.__doc__.split()), method.__name__


def two_lanes_with_a_short_section(short: float) -> str:
    """A straight 100 m one-way road of two right lanes in three sections, the middle one
    `short` metres long and its lanes a little narrower."""
    def section(s: float, width: float) -> str:
        lanes = "".join(f'<lane id="{i}" type="driving"><link/><width sOffset="0" a="{width}" '
                        f'b="0" c="0" d="0"/></lane>' for i in (-1, -2))
        return (f'<laneSection s="{s!r}"><center><lane id="0" type="none"/></center>'
                f'<right>{lanes}</right></laneSection>')
    return document(
        '<road id="1" length="100" junction="-1"><link/><planView><geometry s="0" x="0" y="0" '
        'hdg="0" length="100"><line/></geometry></planView><lanes>'
        + section(0, 3.5) + section(50, 3.25) + section(50 + short, 3.5) + "</lanes></road>")


# The middle section's length, then the edges written (id -> from node, to node) and the
# SUMO lane of each map lane: the inner lane (-1) is SUMO's index 1, the outer (-2) index 0.
SHORT_SECTIONS = {
    # Under the joint tolerance: merged into the edge before it, each lane written as the
    # lane beside it.
    0.0005: ({"1.0.fwd": ("n_1_start", "n_1_s2"), "1.2.fwd": ("n_1_s2", "n_1_end")},
             {"lane/1/0": "1.0.fwd_1", "lane/1/1": "1.0.fwd_0", "lane/1/2": "1.0.fwd_1",
              "lane/1/3": "1.0.fwd_0", "lane/1/4": "1.2.fwd_1", "lane/1/5": "1.2.fwd_0"}),
    # Five times the tolerance: an edge of its own.
    0.005: ({"1.0.fwd": ("n_1_start", "n_1_s1"), "1.1.fwd": ("n_1_s1", "n_1_s2"),
             "1.2.fwd": ("n_1_s2", "n_1_end")},
            {"lane/1/0": "1.0.fwd_1", "lane/1/1": "1.0.fwd_0", "lane/1/2": "1.1.fwd_1",
             "lane/1/3": "1.1.fwd_0", "lane/1/4": "1.2.fwd_1", "lane/1/5": "1.2.fwd_0"}),
}


@pytest.mark.parametrize("short", sorted(SHORT_SECTIONS))
def test_a_short_lane_section_is_merged_only_under_the_joint_tolerance(short, tmp_path):
    (tmp_path / "case.xodr").write_text(two_lanes_with_a_short_section(short), encoding="utf-8")
    m = korvane.read_opendrive(tmp_path / "case.xodr")
    edges, lanes = SHORT_SECTIONS[short]
    prefix = m.export_sumo(tmp_path / "sumo")
    written = {e.get("id"): (e.get("from"), e.get("to"))
               for e in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge")}
    assert written == edges
    assert dict(m.sumo_lane_ids()) == lanes
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
