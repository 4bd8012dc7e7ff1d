"""Where a SUMO junction's node stands and the shapes its connections take: the node stands
within the junction, where two roads merging at a shallow angle meet far down the road they
merge into (netconvert draws the junction's outline out to its node, and built that road's
lanes a fraction of their length); a junction whose roads end in places far apart is a node
per place, each with its own outline, and a road end that names a junction far from it is a
dead end of its own, so that no outline joins road ends far apart over the roads between; every
outline written is a simple polygon; and a connection's shape is the connector's lane written as
the lanes are, never running back where its plan view turns (netconvert's internal lane follows
it). Each is shown on a file of the repro folder and on a small file of the test's own."""

from __future__ import annotations

import math
import re

import pytest

import korvane
from consumers import netconvert_config, read_xml
from korvane import Lane, Map
from lane_turns import MOST_TURN, shape_points, turn_back
from sumo_outlines import node_shape_problems, node_shapes
from test_lanes_at_plan_turns import plan_length, repro


def lanes(count: int, links: str = "") -> str:
    """`count` right lanes of 3.5 m, lane -k linked as `links` says ({k} filled in)."""
    return ('<lanes><laneSection s="0"><center><lane id="0" type="none"/></center><right>'
            + "".join(f'<lane id="{-k}" type="driving"><link>{links.format(k=k)}</link>'
                      '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>'
                      for k in range(1, count + 1))
            + "</right></laneSection></lanes>")


def road(number, start, heading, length, count, link="", junction=-1, lane_links="",
         geometry=None) -> str:
    """A straight road from `start` (x, y) at `heading`, or of the <geometry> elements given."""
    if geometry is None:
        geometry = (f'<geometry s="0" x="{start[0]!r}" y="{start[1]!r}" hdg="{heading!r}" '
                    f'length="{length!r}"><line/></geometry>')
    return (f'<road id="{number}" length="{length!r}" junction="{junction}"><link>{link}</link>'
            f"<planView>{geometry}</planView>{lanes(count, lane_links)}</road>")


def document(*parts: str) -> str:
    return ('<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="7" name="case"/>'
            + "".join(parts) + "</OpenDRIVE>")


def shallow_merge() -> str:
    """Road 1 (two lanes) runs on into road 3 (three lanes, 80 m) through 4 m connector 10;
    road 2 (one lane) joins it through connector 11 from 7 m to the right, arriving turned 8
    degrees towards road 3's line, which it meets 46 m down road 3."""
    turn = math.radians(8)
    a_start = (-4 - 20 * math.cos(turn), -7 - 20 * math.sin(turn))
    into = '<successor elementType="road" elementId="3" contactPoint="start"/>'
    return document(
        road(1, (-24, 0), 0, 20, 2, '<successor elementType="junction" elementId="9"/>'),
        road(2, a_start, turn, 20, 1, '<successor elementType="junction" elementId="9"/>'),
        road(3, (0, 0), 0, 80, 3, '<predecessor elementType="junction" elementId="9"/>'),
        road(10, (-4, 0), 0, 4, 2, '<predecessor elementType="road" elementId="1" '
             f'contactPoint="end"/>{into}', 9, '<predecessor id="-{k}"/><successor id="-{k}"/>'),
        road(11, (-4, -7), 0, 4, 1, '<predecessor elementType="road" elementId="2" '
             f'contactPoint="end"/>{into}', 9, '<predecessor id="-1"/><successor id="-3"/>'),
        '<junction id="9" name="merge">'
        '<connection id="0" incomingRoad="1" connectingRoad="10" contactPoint="start">'
        '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection>'
        '<connection id="1" incomingRoad="2" connectingRoad="11" contactPoint="start">'
        '<laneLink from="-1" to="-1"/></connection></junction>')


def built_lengths(net) -> dict[str, float]:
    """Each lane as netconvert built it, measured along its shape: on its edge's first piece,
    then the internal lanes to the next piece's lane at its index and that lane, and so on."""
    shapes = {lane.get("id"): plan_length(shape_points(lane.get("shape")))
              for lane in net.iter("lane")}
    via = {(c.get("from"), c.get("fromLane"), c.get("to")): c.get("via")
           for c in net.iter("connection")}
    out = {}
    for lane, length in shapes.items():
        edge, index = lane.rsplit("_", 1)
        before, k = edge, 1
        while f"{edge}.p{k}_{index}" in shapes:
            inside = via.get((before, index, f"{edge}.p{k}"))
            while inside:
                length += shapes[inside]
                inside = via.get((*inside.rsplit("_", 1), f"{edge}.p{k}"))
            length += shapes[f"{edge}.p{k}_{index}"]
            before, k = f"{edge}.p{k}", k + 1
        out[lane] = length
    return out


# The file, the node of its junction and where it stands (the middle of the approach ends),
# and the road whose lanes netconvert built short with the node at the approaches' meeting
# point.
MERGES = {
    # 56 m down road 853, where the lines of roads 853 and 857 cross; its lanes were built
    # 41.6 m long of 98.0 m.
    "scenic_issue295a_junction49": ("foreign/scenic_issue295a_junction49.xodr", "j_49",
                                    (1307.724, 1866.717), "853"),
    # 46 m down road 3.
    "shallow_merge": (None, "j_9", (-8 / 3, -7 / 3), "3"),
}


@pytest.mark.parametrize("case", sorted(MERGES))
def test_a_junction_node_stands_within_the_junction(case, tmp_path):
    source, node, where, road_id = MERGES[case]
    if source is None:
        path = tmp_path / "merge.xodr"
        path.write_text(shallow_merge(), encoding="utf-8")
    else:
        path = repro(source)
    m = korvane.read_opendrive(path)
    m.validate()
    prefix = m.export_sumo(tmp_path / "sumo")
    nodes = {n.get("id"): (float(n.get("x")), float(n.get("y")))
             for n in read_xml(tmp_path / "sumo" / f"{prefix}.nod.xml").iter("node")}
    assert nodes[node] == pytest.approx(where, abs=1e-3)
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = built_lengths(read_xml(tmp_path / "sumo" / f"{prefix}.net.xml"))
    merged_into = [(lane, sumo) for lane, sumo in m.sumo_lane_ids()
                   if lane.startswith(f"lane/{road_id}/")]
    assert len(merged_into) == 3
    for lane, sumo in merged_into:
        length = plan_length(m.lane_centerline(lane))
        assert abs(built[sumo] - length) <= min(0.05 * length, 3.0), (lane, length, built[sumo])


def two_crossings() -> str:
    """Junction 9 holds two crossings 200 m apart, each of a road running on through a 10 m
    connecting road (1 -> 10 -> 2 at x = -10..0, 3 -> 11 -> 4 at x = 190..200), with roads 2
    and 3 lying between them along one line: one outline round all four mouths lay over both."""
    ahead = '<successor elementType="junction" elementId="9"/>'
    behind = '<predecessor elementType="junction" elementId="9"/>'
    lanes = '<predecessor id="-{k}"/><successor id="-{k}"/>'
    through = ('<predecessor elementType="road" elementId="{}" contactPoint="end"/>'
               '<successor elementType="road" elementId="{}" contactPoint="start"/>')
    return document(
        road(1, (-60, 0), 0, 50, 2, ahead), road(2, (0, 0), 0, 80, 2, behind),
        road(3, (110, 0), 0, 80, 2, ahead), road(4, (200, 0), 0, 50, 2, behind),
        road(10, (-10, 0), 0, 10, 2, through.format(1, 2), 9, lanes),
        road(11, (190, 0), 0, 10, 2, through.format(3, 4), 9, lanes),
        '<junction id="9" name="j">'
        '<connection id="0" incomingRoad="1" connectingRoad="10" contactPoint="start">'
        '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection>'
        '<connection id="1" incomingRoad="3" connectingRoad="11" contactPoint="start">'
        '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection></junction>')


def direct_junction_twice() -> str:
    """Roads 1, 2 (35 m) and 3 end to end along x, both joints made by the one direct junction
    9: one node for it stood in the middle of road 2, which was written as a loop round it."""
    ahead = '<successor elementType="junction" elementId="9"/>'
    behind = '<predecessor elementType="junction" elementId="9"/>'
    return document(
        road(1, (0, 0), 0, 50, 2, ahead), road(2, (50, 0), 0, 35, 2, behind + ahead),
        road(3, (85, 0), 0, 50, 2, behind),
        '<junction id="9" name="j" type="direct">'
        '<connection id="0" incomingRoad="1" linkedRoad="2" contactPoint="start">'
        '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection>'
        '<connection id="1" incomingRoad="2" linkedRoad="3" contactPoint="start">'
        '<laneLink from="-1" to="-1"/><laneLink from="-2" to="-2"/></connection></junction>')


def side_by_side_node() -> Map:
    """The map of ../shared/repro/generated/connect_side_by_side_node.py: road b's end lies
    0.18 m beside road a's start, both facing one way, joined through junction j by `connect`
    (a U-turn); its node's outline was a bow-tie."""
    m = Map(name="side_by_side")
    a = m.add_road([Lane(3.678, "backward")],
                   points=[(0.0, 0.0, 0.0), (-35.522, 23.969, 0.4513), (-78.8134, 26.5737, 0.5873),
                           (-114.8278, 64.9124, -0.3015)], name="a")
    b = m.add_road([Lane(4.32, "backward"),
                    Lane(3.79, "backward", width_profile=[(0, 3.79), (28.91, 3.721)],
                         taper="smooth"),
                    Lane(2.721, "backward", width_profile=[(0, 2.721), (23.22, 2.059)],
                         taper="smooth")],
                   points=[(-21.5738, -2.3609, -0.4069), (-7.8443, -11.6252, 0.0)], name="b")
    m.connect(a, b, junction=m.add_junction("j"), ends=("start", "end"))
    return m


# Each map: its source (a text of the test's own, a repro file, or a map), the nodes written
# where its junction's roads end, by id, with where each stands (None: anywhere) and whether it
# carries an outline, and the warning said of it (a piece of the sentence), if any.
PLACES = {
    "two_crossings": (two_crossings, {"j_9": ((-5, 0), True), "j_9.1": ((195, 0), True)},
                      "junction/9 joins its roads at 2 places too far apart for one SUMO node"),
    "direct_junction_twice": (
        direct_junction_twice, {"j_9": ((50, 0), True), "j_9.1": ((85, 0), True)},
        "junction/9 joins its roads at 2 places too far apart for one SUMO node"),
    # The node's outline joined mouths 200 m apart, and netconvert built road 210's lanes (243
    # and 238 m) 1.9 and 3.1 m long.
    "commonroad_town03_junction33": (
        "foreign/commonroad_town03_junction33.xodr",
        {"j_33": ((163.864, 202.650), True), "j_33.1": ((237.118, 10.209), True)},
        "junction/33 joins its roads at 2 places too far apart for one SUMO node, whose outline "
        "would reach over the roads between them and netconvert build their lanes short: each "
        "place is a node of its own: j_33, j_33.1"),
    # Road 34's end names junction 2, whose one connecting road meets its start, 62 m away:
    # a dead end, with the strip across its mouth every node that stands for no junction has.
    "muehlhausen_roads_30_34": (
        "conversions/muehlhausen_roads_30_34.xodr", {"n_34_end": ((-67.739, 257.464), True)},
        "the end of road/34 names junction/2, whose connecting roads lie 61.8 m away"),
    "direct_junction_pair": ("conversions/direct_junction_pair.xodr",
                             {"j_9": ((50, 20), True)}, None),
    # The mouths lie on one line: no outline, and netconvert draws its own.
    "connect_side_by_side_node": (side_by_side_node, {"j_j": (None, False)}, None),
}


@pytest.mark.parametrize("case", list(PLACES))
def test_a_junction_is_a_node_per_place_its_roads_end_each_lane_built_whole(case, tmp_path):
    source, written, said = PLACES[case]
    if isinstance(source, str):
        m = korvane.read_opendrive(repro(source))
    elif source is side_by_side_node:
        m = source()
    else:
        (tmp_path / "case.xodr").write_text(source(), encoding="utf-8")
        m = korvane.read_opendrive(tmp_path / "case.xodr")
    m.validate()
    prefix = m.export_sumo(tmp_path / "sumo")
    nod = tmp_path / "sumo" / f"{prefix}.nod.xml"
    nodes = {n.get("id"): (float(n.get("x")), float(n.get("y")))
             for n in read_xml(nod).iter("node")}
    shaped = node_shapes(nod)
    for node, (where, outlined) in written.items():
        assert node in nodes, sorted(nodes)
        if where is not None:
            assert nodes[node] == pytest.approx(where, abs=1e-3), node
        assert (node in shaped) == outlined, node
    assert not any(n.startswith("j_") for n in set(nodes) - set(written)), sorted(nodes)
    assert node_shape_problems(nod) == []
    if said is not None:
        assert any(said in w for w in m.sumo_warnings()), m.sumo_warnings()
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = built_lengths(read_xml(tmp_path / "sumo" / f"{prefix}.net.xml"))
    for lane, sumo in m.sumo_lane_ids():
        length = plan_length(m.lane_centerline(lane))
        assert abs(built[sumo] - length) <= max(0.05 * length, 3.0), (lane, length, built[sumo])


def kinked_connector(turn: float) -> str:
    """Road 1 -> connector 2 -> road 3, one 8 m lane each: the connector two 5 m <line>
    pieces, the second turned `turn` radians to the left."""
    joint = (25 + 5 * math.cos(turn), 5 * math.sin(turn))
    geometry = ('<geometry s="0" x="20" y="0" hdg="0" length="5"><line/></geometry>'
                f'<geometry s="5" x="25" y="0" hdg="{turn!r}" length="5"><line/></geometry>')
    lane = ('<lanes><laneSection s="0"><center><lane id="0" type="none"/></center><right>'
            '<lane id="-1" type="driving"><link>{}</link><width sOffset="0" a="8" b="0" c="0" '
            'd="0"/></lane></right></laneSection></lanes>')
    linked = lane.format('<predecessor id="-1"/><successor id="-1"/>')
    return document(
        '<road id="1" junction="-1" length="20"><link><successor elementType="junction" '
        'elementId="9"/></link><planView><geometry s="0" x="0" y="0" hdg="0" length="20">'
        f'<line/></geometry></planView>{lane.format("")}</road>',
        '<road id="2" junction="9" length="10"><link><predecessor elementType="road" '
        'elementId="1" contactPoint="end"/><successor elementType="road" elementId="3" '
        f'contactPoint="start"/></link><planView>{geometry}</planView>{linked}</road>',
        '<road id="3" junction="-1" length="20"><link><predecessor elementType="junction" '
        f'elementId="9"/></link><planView><geometry s="0" x="{joint[0]!r}" y="{joint[1]!r}" '
        f'hdg="{turn!r}" length="20"><line/></geometry></planView>{lane.format("")}</road>',
        '<junction id="9" name="j"><connection id="0" incomingRoad="1" connectingRoad="2" '
        'contactPoint="start"><laneLink from="-1" to="-1"/></connection></junction>')


def turned(turn: float, along: float) -> tuple[float, float]:
    """The connector's lane centre (4 m to the right) on its second piece, `along` it."""
    return (25 + along * math.cos(turn) + 4 * math.sin(turn),
            along * math.sin(turn) - 4 * math.cos(turn))


# The connector's turn (radians, to the left), and the connection's shape written for it.
KINKS = {
    # The repro: turned 0.6 rad to the right, the lane on the inside, where it stepped back
    # 2.3 m at the joint (162.8 degrees): cut where the two pieces' lanes cross, 4 tan(0.3)
    # before the joint.
    "kinked_connector": (-0.6, [(20, -4), (25 - 4 * math.tan(0.3), -4), turned(-0.6, 5)]),
    # Turned 0.5 rad to the left, the lane on the outside: its step across the gap stays.
    "turned_left": (0.5, [(20, -4), (25, -4), turned(0.5, 0), turned(0.5, 5)]),
}


@pytest.mark.parametrize("case", sorted(KINKS))
def test_a_connection_shape_is_written_as_a_lane_and_never_runs_back(case, tmp_path):
    turn, written = KINKS[case]
    if case == "kinked_connector":
        path = repro("conversions/kinked_connector.xodr")
    else:
        path = tmp_path / "kink.xodr"
        path.write_text(kinked_connector(turn), encoding="utf-8")
    m = korvane.read_opendrive(path)
    prefix = m.export_sumo(tmp_path / "sumo")
    shapes = [shape_points(c.get("shape"))
              for c in read_xml(tmp_path / "sumo" / f"{prefix}.con.xml").iter("connection")]
    assert len(shapes) == 1
    assert [v for p in shapes[0] for v in p[:2]] == pytest.approx(
        [v for p in written for v in p], abs=1e-3)
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    internal = {lane.get("id"): shape_points(lane.get("shape"))
                for lane in read_xml(tmp_path / "sumo" / f"{prefix}.net.xml").iter("lane")
                if lane.get("id").startswith(":")}
    assert len(internal) == 1
    for lane, points in internal.items():
        assert turn_back(points, 0.01) < MOST_TURN, (lane, points)


def test_lanes_an_outline_reaches_far_along_are_named_as_netconvert_builds_them(tmp_path):
    """The converter city map: a junction's connecting road runs 4 m on over the road it joins
    (lane/w177314269_0/1), where the node outline reaches along it; two lanes fold back just
    past their ends, and the export leaves the fold out. netconvert builds each lane as short
    as the warning naming it says."""
    m = korvane.read_opendrive(repro("foreign/digitaf.xodr"))
    warnings = m.sumo_warnings()
    cut = [w for w in warnings if w.startswith("netconvert cuts a lane where")]
    folded = [w for w in warnings if "folds back on itself" in w]
    assert len(cut) == 1 and len(folded) == 1, warnings

    def lanes_in(sentence):
        return {lane: (float(lost), float(length)) for lane, lost, length in
                re.findall(r"(lane/\S+) \((\d+\.\d) m of (\d+\.\d) m\)", sentence)}

    assert "lane/w177314269_0/1" in lanes_in(cut[0])
    assert {"lane/w134499576_2/1", "lane/w645264583_0/0"} <= set(lanes_in(folded[0]))
    named = lanes_in(cut[0]) | lanes_in(folded[0])
    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = built_lengths(read_xml(tmp_path / "sumo" / f"{prefix}.net.xml"))
    ids = dict(m.sumo_lane_ids())
    for lane, (cut, length) in named.items():
        assert built[ids[lane]] == pytest.approx(length - cut, abs=0.3), lane
