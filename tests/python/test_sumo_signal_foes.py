"""The export's fixed-time programs held against netconvert's own judgement of the network it
builds from them. SUMO lets a priority green ("G") pass without looking at its foes, so no phase
gives "G" to two links the built junction calls foes (`<request foes>`), nor to a link that
junction makes yield (`response`) to a link green beside it. Hand-made maps show the ways a
program can get it wrong: two roads merging into one lane, and a crossroads of roads of
different types whose junction orders its traffic by the roads' priorities (a right-of-way
rule), and two roads leaving a junction that cross under its outline; and the public map whose
roads passing one junction twice first showed it (skipped where the corpus is not beside the
checkout).
"""

from __future__ import annotations

import math
from dataclasses import dataclass

import pytest

import korvane
from consumers import netconvert_config, read_xml
from korvane import Lane, Map
from test_read_opendrive_corpus import shared_folder

WIDE = shared_folder("KORVANE_OPENDRIVE_WIDE", "shared", "corpus", "wide")
LANKER = "public/commonroad__reference_xodr_files__USA_Lanker-1_17_T-1.xodr"


@dataclass
class SignalLink:
    movement: tuple  # (from, from lane, to, to lane)
    letters: str     # its letter in each phase of its program
    foes: set        # the movements netconvert's junction calls its foes
    yields_to: set   # ... and those it must yield to (`response`)


def signal_links(net) -> list[list[SignalLink]]:
    """The links under a light of each junction of a built net.xml, in the junction's request
    order. A request's index is that of the junction's `intLanes`, where a link through an
    internal junction is named by a later lane of its way: each lane of the way names it."""
    root = read_xml(net)
    phases = {tl.get("id"): [p.get("state") for p in tl.findall("phase")]
              for tl in root.iter("tlLogic")}
    onward, movement, letters = {}, {}, {}
    for c in root.iter("connection"):
        if c.get("from").startswith(":") and c.get("via"):
            onward[f"{c.get('from')}_{c.get('fromLane')}"] = c.get("via")
    for c in root.iter("connection"):
        if c.get("from").startswith(":") or not c.get("via"):
            continue
        key = (c.get("from"), c.get("fromLane"), c.get("to"), c.get("toLane"))
        if c.get("tl"):
            letters[key] = "".join(state[int(c.get("linkIndex"))]
                                   for state in phases[c.get("tl")])
        lane = c.get("via")
        while lane and lane not in movement:
            movement[lane] = key
            lane = onward.get(lane)
    junctions = []
    for junction in root.iter("junction"):
        if not junction.get("type").startswith("traffic_light"):
            continue
        keys = [movement[lane] for lane in junction.get("intLanes").split()]
        rows = {int(r.get("index")): r for r in junction.iter("request")}
        assert len(rows) == len(keys), junction.get("id")
        bits = lambda text: {keys[len(keys) - 1 - i] for i, c in enumerate(text) if c == "1"}
        junctions.append([SignalLink(key, letters.get(key, ""), bits(rows[i].get("foes")),
                                     bits(rows[i].get("response")))
                          for i, key in enumerate(keys)])
    return junctions


def green_faults(net) -> list[tuple]:
    """Each pair of links green in one phase where one is written "G" though netconvert calls
    the other its foe ("foes"), or makes it yield to the other ("yields"): (kind, phase, the
    "G" link's movement, the other's)."""
    found = []
    for links in signal_links(net):
        for a in links:
            for b in links:
                for phase, (x, y) in enumerate(zip(a.letters, b.letters)):
                    if x != "G" or y not in "Gg" or a is b:
                        continue
                    if b.movement in a.yields_to:
                        found.append(("yields", phase, a.movement, b.movement))
                    elif y == "G" and b.movement in a.foes:
                        found.append(("foes", phase, a.movement, b.movement))
    return sorted(found)


def built(m: Map, directory) -> str:
    """The map's SUMO export built by netconvert: the net.xml's path."""
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    assert run.returncode == 0, run.output
    return directory / f"{prefix}.net.xml"


def signalled(m: Map, arriving) -> Map:
    """A light, its rule and a stop line on each (road, lane index, end) arriving."""
    for road, index, end in arriving:
        lane = road.lane(index)
        light = m.add_traffic_light(lane, end, height=5.0, setback=1.0)
        m.add_traffic_light_rule([light], [lane],
                                 stop_line=m.add_stop_line(lane, end, setback=1.0))
    return m


def merging_into_one_lane() -> tuple[Map, tuple]:
    """A one-lane road from the south straight on into a road leaving north-north-west, and a
    one-lane road arriving from the north-east (within 30 degrees of facing it, so green with
    it) turning hard right into the same lane: the straight movement goes first."""
    at = lambda base, r, deg: (base[0] + r * math.cos(math.radians(deg)),
                               base[1] + r * math.sin(math.radians(deg)), 0.0)
    m = Map(name="merge")
    south = m.add_road([Lane(3.5)], points=[(0, -100, 0), (0, -15, 0)], name="south")
    out = m.add_road([Lane(3.5)], points=[(-2, 15, 0), at((-2, 15), 90, 100)], name="out")
    east = m.add_road([Lane(3.5)], points=[at((18, 14), 90, 60), (18, 14, 0)], name="east")
    j = m.add_junction("j")
    m.connect(south, out, junction=j)
    m.connect(east, out, junction=j)
    signalled(m, [(south, 0, "end"), (east, 0, "end")]).validate()
    return m, (("south.fwd", "0", "out.fwd", "0", "G"), ("east.fwd", "0", "out.fwd", "0", "g"))


def crossroads_of_road_types() -> tuple[Map, tuple]:
    """A two-way crossroads whose west and north arms are rural roads and east and south arms
    town streets, every arm joined to every other, under lights; a right-of-way rule gives the
    west arm's arriving lane right of way over the east arm's, so netconvert orders the
    junction's traffic by the roads' priorities: the town street's straight movement and its
    right turn yield to the rural road's left turn across them."""
    two_way = lambda: [Lane(3.5, "backward"), Lane(3.5)]
    m = Map(name="types")
    w = m.add_road(two_way(), start=(-100, 0, 0), end=(-12, 0, 0), name="w", type_="rural")
    e = m.add_road(two_way(), start=(12, 0, 0), end=(100, 0, 0), name="e", type_="town")
    s = m.add_road(two_way(), start=(0, -100, 0), end=(0, -12, 0), name="s", type_="town")
    n = m.add_road(two_way(), start=(0, 12, 0), end=(0, 100, 0), name="n", type_="rural")
    j = m.add_junction("j")
    ends = [(w, "end"), (e, "start"), (s, "end"), (n, "start")]
    for a in ends:
        for b in ends:
            if a != b:
                m.connect(a[0], b[0], junction=j, ends=(a[1], b[1]))
    signalled(m, [(road, 1 if end == "end" else 0, end) for road, end in ends])
    m.add_right_of_way([w.lane(1)], [e.lane(0)])
    m.validate()
    return m, (("e.bwd", "0", "w.bwd", "0", "g"), ("e.bwd", "0", "n.fwd", "0", "g"),
               ("w.fwd", "0", "e.fwd", "0", "G"))


def roads_crossing_under_the_outline() -> tuple[Map, tuple]:
    """Two roads east and west into a junction, each joined to a road that leaves the
    junction's middle for the other side (p north-east, q north-west) and on to a road of its
    own; p and q cross halfway, both their ends at the junction: pieces across its middle
    between its connecting roads, taken into its one node, so that the ways a->p->c and
    b->q->d cross inside it (they were parted into nodes of their own, whose outlines covered
    the two roads where they cross). The two arrive facing each other, so neither goes first:
    both yield."""
    m = Map(name="cross")
    road = lambda points, name: m.add_road([Lane(3.5)], points=points, name=name)
    a = road([(-100, -4, 0), (-20, -4, 0)], "a")
    p = road([(-10, -4, 0), (10, 4, 0)], "p")
    c = road([(20, 4, 0), (100, 4, 0)], "c")
    b = road([(100, -4, 0), (20, -4, 0)], "b")
    q = road([(10, -4, 0), (-10, 4, 0)], "q")
    d = road([(-20, 4, 0), (-100, 4, 0)], "d")
    j = m.add_junction("j")
    for x, y in ((a, p), (p, c), (b, q), (q, d), (a, c), (b, d)):
        m.connect(x, y, junction=j)
    signalled(m, [(a, 0, "end"), (b, 0, "end")]).validate()
    return m, (("a.fwd", "0", "c.fwd", "0", "g"), ("b.fwd", "0", "d.fwd", "0", "g"))


@pytest.mark.parametrize("case", [merging_into_one_lane, crossroads_of_road_types,
                                  roads_crossing_under_the_outline],
                         ids=lambda case: case.__name__)
def test_no_green_with_priority_against_a_foe_netconvert_sees(case, tmp_path):
    m, expected = case()
    net = built(m, tmp_path)
    assert green_faults(net) == []
    # The letters of the movements each case is about, in the first phase they are green in.
    letters = {link.movement: link.letters.replace("r", "").replace("y", "")[:1]
               for links in signal_links(net) for link in links}
    assert {tuple(x[:4]): letters[tuple(x[:4])] for x in expected} == \
        {tuple(x[:4]): x[4] for x in expected}


@pytest.mark.skipif(WIDE is None or not (WIDE / LANKER).exists(),
                    reason="no public OpenDRIVE files beside the checkout "
                    "(../shared/corpus/wide) and KORVANE_OPENDRIVE_WIDE names none")
def test_roads_passing_a_junction_twice_get_no_green_with_priority_against_a_foe(tmp_path):
    # Junction 11530 of the reference map, where roads 43 and 51 start and end: straight on
    # from road 45 into 51 and from 33 into 37, whose roads cross inside the junction.
    net = built(korvane.read_opendrive(WIDE / LANKER), tmp_path)
    assert green_faults(net) == []
