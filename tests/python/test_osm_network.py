"""The plain OSM export as routers read it: roads cut at structures, junction nodes, furniture
on the ways and turn restrictions, checked with osmium and with netconvert and sumolib."""

from __future__ import annotations

import json
import math
import pathlib
import runpy
import subprocess

import pytest

import maps
from consumers import check_references, osmium_tool, read_osm
from korvane import Map
from maps import BACKWARD, FORWARD, street_lanes

ROOT = pathlib.Path(__file__).resolve().parents[2]

ORIGIN = (48.1, 11.5, 520.0)


def links_of(path):
    trace = json.loads(pathlib.Path(str(path) + ".trace.json").read_text())
    return [(l["ir"], l["ref"], l["rel"], l.get("role")) for l in trace["links"]]


def way_ids(links, ir):
    return [int(ref.split(":")[1]) for i, ref, _, _ in links if i == ir and ref.startswith("way:")]


def four_arms(m):
    """Streets w, e, s, n meeting at junction/x 10 m from its centre: w and s end there, e
    and n start there. Returns the roads and the junction."""
    roads = {
        "w": m.add_road(street_lanes(), start=(-60, 0, 0), end=(-10, 0, 0), name="w"),
        "e": m.add_road(street_lanes(), start=(10, 0, 0), end=(60, 0, 0), name="e"),
        "s": m.add_road(street_lanes(), start=(0, -60, 0), end=(0, -10, 0), name="s"),
        "n": m.add_road(street_lanes(), start=(0, 10, 0), end=(0, 60, 0), name="n"),
    }
    return roads, m.add_junction("x")


END = {"w": "end", "s": "end", "e": "start", "n": "start"}


def arriving(roads, arm):
    return roads[arm].lane(FORWARD if END[arm] == "end" else BACKWARD)


def departing(roads, arm):
    return roads[arm].lane(BACKWARD if END[arm] == "end" else FORWARD)


def netconvert(osm: pathlib.Path):
    import sumolib
    net = osm.with_suffix(".net.xml")
    run = subprocess.run(["netconvert", "--osm-files", str(osm), "-o", str(net)],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "Error" not in run.stderr, run.stderr
    return sumolib.net.readNet(str(net), withInternal=False)


def centre_node(net):
    """The one node where four roads meet."""
    (node,) = [n for n in net.getNodes() if len(n.getIncoming()) == 4]
    return node


def compass(node, other):
    (x0, y0), (x, y) = node.getCoord(), other.getCoord()
    angle = math.degrees(math.atan2(y - y0, x - x0))
    return min((("e", 0), ("n", 90), ("w", 180), ("w", -180), ("s", -90)),
               key=lambda c: abs(angle - c[1]))[0]


def movements(net):
    """(from arm, to arm) of every connection through the centre node."""
    centre = centre_node(net)
    out = set()
    for edge in centre.getIncoming():
        for to_edge in edge.getOutgoing():
            out.add((compass(centre, edge.getFromNode()), compass(centre, to_edge.getToNode())))
    return out


# --- roads cut at structures -----------------------------------------------------------------

def test_a_bridge_cuts_its_road_into_three_ways(tmp_path):
    m = Map(origin=ORIGIN)
    maps.straight_road(m, "deck")
    m.add_road(maps.two_way(), start=(45, -30, -7), end=(45, 30, -7), name="below")
    m.add_bridge([("deck", 30, 60)])
    path = tmp_path / "bridge.osm"
    m.export_osm(path)
    osm = read_osm(path)
    check_references(osm)
    links = links_of(path)
    ways = way_ids(links, "road/deck")
    assert len(ways) == 3
    (before, _), (on, on_tags), (after, _) = (osm.ways[w] for w in ways)
    assert before[-1] == on[0] and on[-1] == after[0]
    assert (on_tags["bridge"], on_tags["layer"]) == ("yes", "1")
    assert "bridge" not in osm.ways[ways[0]][1] and "layer" not in osm.ways[ways[2]][1]
    assert [l for l in links if l[0] == "road/deck"] == [
        ("road/deck", f"way:{w}", "part", None) for w in ways]
    (structure,) = m.structure_ids()
    assert [l for l in links if l[0] == structure and l[2] == "merged"] == [
        (structure, f"way:{ways[1]}", "merged", "bridge")]
    # The deck outline stands at the layer of what it carries.
    (deck,) = osm.ways_tagged("man_made", "bridge")
    assert osm.ways[deck][1]["layer"] == "1"


def test_a_tunnel_piece_is_below_ground(tmp_path):
    m = Map(origin=ORIGIN)
    maps.straight_road(m, "bore")
    m.add_tunnel([("bore", 20, 70)])
    path = tmp_path / "tunnel.osm"
    m.export_osm(path)
    osm = read_osm(path)
    ways = way_ids(links_of(path), "road/bore")
    tags = osm.ways[ways[1]][1]
    assert (tags["tunnel"], tags["layer"]) == ("yes", "-1")
    assert not osm.ways_tagged("man_made")


# --- junctions, furniture and restrictions -----------------------------------------------------

def signalised_crossroads(m):
    """four_arms with every movement connected, a stop line, a light and its rule on every
    approach, and a crosswalk across every arm 20 m out."""
    roads, x = four_arms(m)
    names = list(roads)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            m.connect(roads[a], roads[b], junction=x, ends=(END[a], END[b]))
    for arm, road in roads.items():
        lane = arriving(roads, arm)
        stop = m.add_stop_line(lane, end=END[arm], setback=1.0)
        light = m.add_traffic_light(lane, end=END[arm], setback=1.0)
        m.add_traffic_light_rule([light], [lane], stop_line=stop)
        m.add_crosswalk(road, fraction=0.8 if END[arm] == "end" else 0.2, width=4.0)
    return roads


def test_the_signalised_crossroads(tmp_path):
    m = Map(origin=ORIGIN)
    signalised_crossroads(m)
    path = tmp_path / "crossroads.osm"
    m.export_osm(path)
    osm = read_osm(path)
    check_references(osm)
    links = links_of(path)
    (junction_node,) = [int(ref.split(":")[1]) for ir, ref, _, _ in links if ir == "junction/x"
                        and ref.startswith("node:")]
    signals = osm.nodes_tagged("highway", "traffic_signals")
    crossings = osm.nodes_tagged("highway", "crossing")
    footways = osm.ways_tagged("footway", "crossing")
    assert len(signals) == 4 and len(crossings) == 4 and len(footways) == 4
    for arm in "wesn":
        (way,) = way_ids(links, f"road/{arm}")
        refs = osm.ways[way][0]
        assert junction_node in (refs[0], refs[-1])
        assert len(set(refs) & set(signals)) == 1
        (crossing,) = set(refs) & set(crossings)
        # Its footway crosses the road through the crossing node.
        assert any(crossing in f for f in footways.values())
    # Every movement is permitted: no restriction is written.
    assert osm.relations == {}
    (shared,) = [w for w in m.osm_warnings() if "sharing one node" in w]
    assert shared.startswith("4 pairs of a traffic light and a stop line stand within 0.5 m")
    assert "which OSM tags `highway=traffic_signals`: " in shared
    assert shared.endswith("; and 1 more")
    net = netconvert(path)
    assert len(movements(net) - {(a, a) for a in "wesn"}) == 12


def test_only_straight_on_and_right_turns_leave_four_no_left_turns(tmp_path):
    m = Map(origin=ORIGIN)
    roads, x = four_arms(m)
    m.connect(roads["w"], roads["e"], junction=x, ends=("end", "start"))
    m.connect(roads["s"], roads["n"], junction=x, ends=("end", "start"))
    right = {"w": "s", "s": "e", "e": "n", "n": "w"}
    for a, b in right.items():
        m.connect_lanes(arriving(roads, a), departing(roads, b), junction=x)
    path = tmp_path / "turns.osm"
    m.export_osm(path)
    osm = read_osm(path)
    check_references(osm)
    links = links_of(path)
    arm_of = {w: arm for arm in "wesn" for w in way_ids(links, f"road/{arm}")}
    left = {"w": "n", "n": "e", "e": "s", "s": "w"}
    found = []
    for members, tags in osm.relations.values():
        assert tags == {"type": "restriction", "restriction": "no_left_turn"}
        (kind_from, way_from, role_from), (kind_via, via, role_via), (kind_to, way_to, role_to) = \
            members
        assert (kind_from, role_from, kind_via, role_via, kind_to, role_to) == (
            "w", "from", "n", "via", "w", "to")
        for way in (way_from, way_to):
            refs = osm.ways[way][0]
            assert via in (refs[0], refs[-1])
        found.append((arm_of[way_from], arm_of[way_to]))
    assert sorted(found) == sorted(left.items())
    assert [l[2:] for l in links if l[3] == "restriction"] == [("part", "restriction")] * 4

    done = movements(netconvert(path))
    for a in "wesn":
        assert (a, left[a]) not in done
        assert (a, right[a]) in done
    assert {("w", "e"), ("e", "w"), ("s", "n"), ("n", "s")} <= done


def test_netconvert_keeps_every_restriction_of_the_motorway_example(tmp_path):
    # Its carriageways and ramps are one-way: a restriction is written only from a way that
    # arrives at the junction's node into one that leaves it, so netconvert can place each.
    m = runpy.run_path(str(ROOT / "examples" / "motorway.py"), run_name="motorway")["m"]
    path = tmp_path / "motorway.osm"
    m.export_osm(path)
    osm = read_osm(path)
    check_references(osm)
    assert osm.relations
    run = subprocess.run(["netconvert", "--osm-files", str(path), "-o",
                          str(tmp_path / "motorway.net.xml")], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    said = [line for line in (run.stdout + run.stderr).splitlines()
            if "restriction" in line.lower() or "could not be determined" in line]
    assert said == []


# --- files other tools take as they are ------------------------------------------------------

def example_map(script: str) -> Map:
    return runpy.run_path(str(ROOT / "examples" / script), run_name=script)["m"]


@pytest.fixture(scope="module")
def grid_town():
    m = Map(name="grid", origin=ORIGIN)
    maps.build_grid_town(m, 10)
    return m


@pytest.mark.parametrize("which", ["quickstart", "motorway", "grid"])
def test_osmium_tool_takes_the_file_as_it_is(tmp_path, request, which):
    # osmium-tool (and osm2pgsql, and most OSM pipelines) read nodes, then ways, then
    # relations, each in osmium's id order: -1, -2, ... for a file of new objects.
    m = request.getfixturevalue("grid_town") if which == "grid" else example_map(f"{which}.py")
    path = tmp_path / f"{which}.osm"
    m.export_osm(path)
    osm = read_osm(path)
    check_references(osm)
    assert osmium_tool(path) == (len(osm.nodes), len(osm.ways), len(osm.relations))
    if which == "motorway":
        assert osm.relations  # its turn restrictions are checked too


def test_the_grid_towns_warnings_say_each_kind_once():
    # A 50x50 grid town, 2,500 signalised junctions with a light on each of their 10,000 stop
    # lines: one sentence for them all, as for the junctions and the relief, not one per pair.
    m = Map(name="grid", origin=ORIGIN)
    maps.build_grid_town(m, 50)
    warnings = m.osm_warnings()
    assert len(warnings) == 6
    # Kilometres across, the town's points leave the origin's plane.
    assert warnings[1].startswith("the Lanelet2 and OSM exports place the map on the "
                                  "east/north/up plane at its origin")
    assert warnings[2].startswith("Lanelet2's `ele` is the height above the WGS84 ellipsoid")
    assert warnings[3].startswith("the 2500 junctions become a single node each")
    assert warnings[5] == (
        "10000 pairs of a traffic light and a stop line stand within 0.5 m of each other, each "
        "pair sharing one node, which OSM tags `highway=traffic_signals`: "
        "object/stopline/w0_1/end and object/trafficlight/w0_1/end; "
        "object/stopline/s0_1/end and object/trafficlight/s0_1/end; "
        "object/stopline/h0_0_0/start and object/trafficlight/h0_0_0/start; and 9997 more")
