"""A junction of the map is one place in SUMO with every movement the map holds, read from the
net.xml netconvert builds from the export:

- a one-way loop leaving a crossroads between two arms and coming back between the next two
  (loop_dead_end_sumo.py) was written as two nodes, j_x and j_x.1, and the four movements out
  of it had no connection: no car that entered it could leave;
- a road inside a signalised junction, a piece across its middle between two of its connecting
  roads (signal_cross_short_piece.xodr, 1 m), parted it into two nodes with a fixed-time program
  each, running independently: the west-east way through the piece and the south-north way
  crossing it were green together 875 s in every 2,000;
- a file's connecting road starting 1.9 m back along the lane it leaves
  (shalun_junction173.xodr) gave a connection shape starting there, and netconvert's internal
  lane ran 1.15 m out from the lane's end and back, turning 132 degrees.

The table takes every seed of generated_networks.JUNCTION_LOOP_SEEDS as it comes: one-way loops,
teardrops, two loops at one junction and roundabout rings drawn as one junction, each with a
piece of 0.5 to 8 m across its middle, signalised and not. Each map: every movement a
connection of the built net.xml, every lane at its length or named, no two links green with
priority at one time whose internal lanes cross or merge (one program or two), and random
trips that enter a loop leave it and arrive.
"""

from __future__ import annotations

import concurrent.futures
import itertools
import math
import multiprocessing
import pathlib
import re
import subprocess
import sys

import pytest

import generated_networks
from consumers import SUMO_HOME, netconvert_config, read_xml
from korvane import Lane, Map, read_opendrive
from test_read_opendrive_corpus import REPRO
from test_sumo_connections_built import internal_lanes_spiking, movements
from test_sumo_ends_at_one_junction import said_built
from test_sumo_lanes_built_whole import points_of
from test_sumo_lanes_in_outlines import lanes_built_off

ENV = {"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"}


def built(m: Map, directory: pathlib.Path) -> str:
    directory.mkdir(parents=True, exist_ok=True)
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    assert run.returncode == 0, run.output
    return prefix


def whole_edge(edge: str) -> str:
    return re.sub(r"\.p\d+$", "", edge)


def movements_missing(m: Map, directory: pathlib.Path, prefix: str) -> list:
    """The map's movements (pairs of SUMO lanes) that no connection of the net.xml carries."""
    carried = {(f"{whole_edge(c.get('from'))}_{c.get('fromLane')}",
                f"{whole_edge(c.get('to'))}_{c.get('toLane')}")
               for c in read_xml(directory / f"{prefix}.net.xml").iter("connection")
               if not c.get("from").startswith(":")}
    return sorted(movements(m) - carried)


def _crosses(p, q) -> bool:
    """Whether two polylines cross in plan, away from their vertices' touching ends."""
    for (a, b), (c, d) in itertools.product(zip(p, p[1:]), zip(q, q[1:])):
        e, f = (b[0] - a[0], b[1] - a[1]), (d[0] - c[0], d[1] - c[1])
        den = e[0] * f[1] - e[1] * f[0]
        if abs(den) < 1e-12:
            continue
        t = ((c[0] - a[0]) * f[1] - (c[1] - a[1]) * f[0]) / den
        u = ((c[0] - a[0]) * e[1] - (c[1] - a[1]) * e[0]) / den
        if 1e-6 < t < 1 - 1e-6 and 1e-6 < u < 1 - 1e-6:
            return True
    return False


def green_clashes(net: pathlib.Path) -> list:
    """Pairs of links under lights, from different lanes, both "G" at one second of the
    programs' common cycle (every program starts at 0), whose internal lanes (the whole way
    across their junction) cross or which enter one lane: (tl, link index) pairs."""
    root = read_xml(net)
    programs = {tl.get("id"): [(int(p.get("duration")), p.get("state")) for p in tl.iter("phase")]
                for tl in root.iter("tlLogic")}
    shapes = {lane.get("id"): points_of(lane.get("shape")) for edge in root.iter("edge")
              if edge.get("function") == "internal" for lane in edge.iter("lane")}
    onward = {f"{c.get('from')}_{c.get('fromLane')}": c.get("via") for c in root.iter("connection")
              if c.get("from").startswith(":") and c.get("via")}
    links = {}
    for c in root.iter("connection"):
        if c.get("from").startswith(":") or not c.get("tl"):
            continue
        path, lane = [], c.get("via")
        while lane:
            path += shapes.get(lane, [])
            lane = onward.get(lane)
        links[(c.get("tl"), int(c.get("linkIndex")))] = (
            path, (c.get("from"), c.get("fromLane")), (c.get("to"), c.get("toLane")))
    cycles = {tl: sum(d for d, _ in phases) for tl, phases in programs.items()}
    common = math.lcm(*cycles.values()) if cycles else 0

    def letter(link, t):
        t %= cycles[link[0]]
        for duration, state in programs[link[0]]:
            if t < duration:
                return state[link[1]]
            t -= duration

    found = set()
    for t in range(common):
        green = [link for link in sorted(links) if letter(link, t) == "G"]
        for a, b in itertools.combinations(green, 2):
            (pa, fa, ta), (pb, fb, tb) = links[a], links[b]
            if fa != fb and (ta == tb or _crosses(pa, pb)):
                found.add((a, b))
    return sorted(found)


def junction_nodes(directory: pathlib.Path, prefix: str) -> list[str]:
    return sorted(n.get("id") for n in read_xml(directory / f"{prefix}.nod.xml").iter("node")
                  if n.get("id").startswith("j_"))


def lengths_off(m: Map, directory: pathlib.Path, prefix: str) -> list:
    """Lanes built longer than the map's by 5 % and 3 m that no sentence names with what they
    are built to, and those built as much shorter that none names with what they lose."""
    longer, unnamed = lanes_built_off(m, directory, prefix)
    warnings = m.sumo_warnings() if longer else []
    return [row for row in longer if not said_built(row, warnings)] + unnamed


# The loop of loop_dead_end_sumo.py, made here: a 170 m one-way loop leaving a crossroads of
# two-way arms between the 0 and 90 degree arms and coming back between 90 and 180 (next to it:
# at 60 degrees), every end joined to every other through the junction.
def loop_at_crossroads(signalised: bool) -> Map:
    m = Map(name="loop")
    j = m.add_junction("x")
    at = lambda a, r: (r * math.cos(math.radians(a)), r * math.sin(math.radians(a)), 0.0)
    two = lambda: [Lane(3.5, "backward"), Lane(3.5)]
    arms = [m.add_road(two(), start=at(a, 25), end=at(a, 125), name=f"arm{a}")
            for a in (0, 90, 180, 270)]
    loop = m.add_road([Lane(3.5)], points=[at(30, 25), at(30, 45), at(38, 95), at(45, 105),
                                           at(52, 95), at(60, 45), at(60, 25)], name="loop")
    ends = [(a, "start") for a in arms] + [(loop, "start"), (loop, "end")]
    for i, (a, ea) in enumerate(ends):
        for b, eb in ends[i + 1:]:
            if a.id != b.id:
                m.connect(a, b, junction=j, ends=(ea, eb))
    if signalised:
        for road, index, end in [(a, 0, "start") for a in arms] + [(loop, 0, "end")]:
            light = m.add_traffic_light(road.lane(index), end, setback=1.0)
            m.add_traffic_light_rule([light], [road.lane(index)],
                                     stop_line=m.add_stop_line(road.lane(index), end, setback=1.0))
    m.validate()
    return m


@pytest.mark.parametrize("signalised", [False, True], ids=["plain", "signalised"])
def test_a_loop_at_one_junction_keeps_every_movement_out_of_it(signalised, tmp_path):
    m = loop_at_crossroads(signalised)
    prefix = built(m, tmp_path)
    assert movements_missing(m, tmp_path, prefix) == []
    out_of_loop = {b for a, b in movements(m) if a.startswith("loop.")}
    assert {re.sub(r"_\d+$", "", b) for b in out_of_loop} == {
        "arm0.fwd", "arm90.fwd", "arm180.fwd", "arm270.fwd"}
    assert junction_nodes(tmp_path, prefix) == ["j_x"]
    assert lengths_off(m, tmp_path, prefix) == []
    assert green_clashes(tmp_path / f"{prefix}.net.xml") == []
    assert not [w for w in m.sumo_warnings() if "no SUMO connection" in w]


def test_the_loop_script_finds_every_way_out(tmp_path):
    script = None if REPRO is None else REPRO / "generated" / "loop_dead_end_sumo.py"
    if script is None or not script.exists():
        pytest.skip("loop_dead_end_sumo.py is not beside the checkout (../shared)")
    done = subprocess.run([sys.executable, str(script), str(tmp_path)], capture_output=True,
                          text=True, timeout=600)
    assert done.returncode == 0, done.stdout + done.stderr


def short_piece_file(length: float) -> str:
    """signal_cross_short_piece.xodr with its piece (road 50) `length` metres long, the
    connecting roads either side of it meeting its ends."""
    text = (REPRO / "conversions" / "signal_cross_short_piece.xodr").read_text(encoding="utf-8")
    half = length / 2
    text = text.replace('length="1.0" id="50"', f'length="{length}" id="50"')
    text = text.replace('x="14.5" y="0" hdg="0" length="1.0"',
                        f'x="{15 - half}" y="0" hdg="0" length="{length}"')
    text = text.replace('length="14.5" id="60"', f'length="{15 - half}" id="60"')
    text = text.replace('x="0" y="0" hdg="0.0" length="14.5"',
                        f'x="0" y="0" hdg="0.0" length="{15 - half}"')
    text = text.replace('length="14.5" id="61"', f'length="{15 - half}" id="61"')
    text = text.replace('x="15.5" y="0" hdg="0.0" length="14.5"',
                        f'x="{15 + half}" y="0" hdg="0.0" length="{15 - half}"')
    return text


def short_piece_map(length: float) -> Map:
    """The same through the API: a signalised crossroads whose west-east way runs from arm w
    through a piece of `length` metres placed in its middle on to arm e, crossed by s to n."""
    m = Map(name="piece")
    one = lambda: [Lane(3.5)]
    w = m.add_road(one(), start=(-50, 0, 0), end=(0, 0, 0), name="w")
    e = m.add_road(one(), start=(30, 0, 0), end=(80, 0, 0), name="e")
    s = m.add_road(one(), start=(15, -65, 0), end=(15, -15, 0), name="s")
    n = m.add_road(one(), start=(15, 15, 0), end=(15, 65, 0), name="n")
    piece = m.add_road(one(), start=(15 - length / 2, 0, 0), end=(15 + length / 2, 0, 0),
                       name="piece")
    j = m.add_junction("c")
    m.connect(w, piece, junction=j)
    m.connect(piece, e, junction=j)
    m.connect(s, n, junction=j)
    for road in (w, s):
        light = m.add_traffic_light(road.lane(0), "end", setback=1.0)
        m.add_traffic_light_rule([light], [road.lane(0)],
                                 stop_line=m.add_stop_line(road.lane(0), "end", setback=1.0))
    m.validate()
    return m


@pytest.mark.parametrize("source", ["file", "api"])
@pytest.mark.parametrize("length", [0.3, 1.0, 3.0])
def test_a_piece_inside_a_signalised_junction_gets_no_second_program(source, length, tmp_path):
    if source == "file":
        if REPRO is None or not (REPRO / "conversions" / "signal_cross_short_piece.xodr").exists():
            pytest.skip("signal_cross_short_piece.xodr is not beside the checkout (../shared)")
        (tmp_path / "piece.xodr").write_text(short_piece_file(length), encoding="utf-8")
        m = read_opendrive(tmp_path / "piece.xodr")
    else:
        m = short_piece_map(length)
    prefix = built(m, tmp_path / "sumo")
    net = tmp_path / "sumo" / f"{prefix}.net.xml"
    assert len(list(read_xml(net).iter("tlLogic"))) == 1
    assert green_clashes(net) == []
    assert movements_missing(m, tmp_path / "sumo", prefix) == []
    # The piece is no edge: its movements cross the one node.
    piece = "lane/50/" if source == "file" else "lane/piece/"
    assert not [lane for lane, _ in m.sumo_lane_ids() if lane.startswith(piece)]


def test_a_connecting_road_starting_back_along_its_lane_turns_no_internal_lane_back(tmp_path):
    path = None if REPRO is None else REPRO / "conversions" / "shalun_junction173.xodr"
    if path is None or not path.exists():
        pytest.skip("shalun_junction173.xodr is not beside the checkout (../shared)")
    m = read_opendrive(path)
    prefix = built(m, tmp_path)
    assert internal_lanes_spiking(tmp_path, prefix) == []
    # Each connection's shape starts where netconvert ends the lane it leaves.
    net = read_xml(tmp_path / f"{prefix}.net.xml")
    lanes = {lane.get("id"): points_of(lane.get("shape")) for lane in net.iter("lane")}
    for c in read_xml(tmp_path / f"{prefix}.con.xml").iter("connection"):
        if not c.get("shape"):
            continue
        shape = points_of(c.get("shape"))
        into = lanes[f"{c.get('from')}_{c.get('fromLane')}"]
        out = lanes[f"{c.get('to')}_{c.get('toLane')}"]
        assert math.dist(shape[0][:2], into[-1][:2]) < 0.02, (c.get("from"), c.get("to"))
        assert math.dist(shape[-1][:2], out[0][:2]) < 0.02, (c.get("from"), c.get("to"))


def loop_edges(directory: pathlib.Path, prefix: str) -> set[str]:
    """The edges (all pieces) of roads whose two ends meet one junction: loops, teardrops,
    rings."""
    return {e.get("id") for e in read_xml(directory / f"{prefix}.net.xml").iter("edge")
            if re.match(r"(loop|teardrop|ring)\d", e.get("id", ""))}


def trips_through_loops(directory: pathlib.Path, prefix: str, seed: int) -> tuple[int, list]:
    """100 trips drawn by randomTrips.py with the export's `.safe` weights, routed and driven by
    sumo: how many routes pass through a loop and leave it for a road beyond, and the vehicles
    whose route enters a loop that do not arrive."""
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n",
                    f"{prefix}.net.xml", "-o", "trips.xml", "--weights-prefix", f"{prefix}.safe",
                    "-e", "100", "--seed", str(seed)],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=120)
    subprocess.run([str(SUMO_HOME / "bin" / "sumo"), "-n", f"{prefix}.net.xml", "-r", "trips.xml",
                    "--end", "3000", "--time-to-teleport", "300", "--no-step-log",
                    "--tripinfo-output", "info.xml", "--vehroute-output", "routes.xml"],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=300)
    loops = loop_edges(directory, prefix)
    arrived = {t.get("id") for t in read_xml(directory / "info.xml").iter("tripinfo")}
    entering, stuck = 0, []
    for vehicle in read_xml(directory / "routes.xml").iter("vehicle"):
        # The route driven: the last of a distribution where the vehicle was routed again.
        route = list(vehicle.iter("route"))[-1].get("edges").split()
        inside = [k for k, edge in enumerate(route) if edge in loops]
        if not inside:
            continue
        entering += inside[-1] < len(route) - 1
        if vehicle.get("id") not in arrived:
            stuck.append((vehicle.get("id"), route))
    return entering, stuck


def _junction_loop_case(seed: int, directory: pathlib.Path):
    m, _ = generated_networks.junction_loops_network(seed)
    prefix = built(m, directory)
    found = {"missing": movements_missing(m, directory, prefix),
             "green": green_clashes(directory / f"{prefix}.net.xml"),
             "off": lengths_off(m, directory, prefix)}
    entering, found["stuck"] = trips_through_loops(directory, prefix, seed)
    return {kind: rows for kind, rows in found.items() if rows}, entering


@pytest.fixture(scope="module")
def junction_loop_table(tmp_path_factory):
    """Every seed of JUNCTION_LOOP_SEEDS as it comes, three at a time, each in a process of its
    own."""
    root = tmp_path_factory.mktemp("junction_loops")
    seeds = generated_networks.JUNCTION_LOOP_SEEDS
    with concurrent.futures.ProcessPoolExecutor(
            3, mp_context=multiprocessing.get_context("fork")) as pool:
        return dict(zip(seeds, pool.map(_junction_loop_case, seeds, [root / str(s) for s in seeds])))


def test_generated_junctions_with_loops_keep_every_movement_and_clash_nowhere(junction_loop_table):
    faults = {seed: found for seed, (found, _) in junction_loop_table.items() if found}
    assert not faults, faults
    # The trips of the table go through loops and out: the check above is no empty one.
    assert sum(entering for _, entering in junction_loop_table.values()) > 100


def two_crossroads_as_one_junction() -> Map:
    """A file's kind of junction: two signalised crossroads 70 m apart drawn as one junction x,
    the road between them (east of the first, west of the second) both of whose ends are at x,
    and every movement at one crossroads or the other. The two places lie apart, no movement
    joining them: two nodes, one program."""
    m = Map(name="two")
    two = lambda: [Lane(3.5, "backward"), Lane(3.5)]
    j = m.add_junction("x")
    south = lambda cx: m.add_road(two(), start=(cx, -100, 0), end=(cx, -12, 0), name=f"s{cx}")
    north = lambda cx: m.add_road(two(), start=(cx, 12, 0), end=(cx, 100, 0), name=f"n{cx}")
    w0, s0, n0 = m.add_road(two(), start=(-100, 0, 0), end=(-12, 0, 0), name="w0"), south(0), north(0)
    s70, n70 = south(70), north(70)
    between = m.add_road(two(), start=(12, 0, 0), end=(58, 0, 0), name="between")
    east = m.add_road(two(), start=(82, 0, 0), end=(180, 0, 0), name="e70")
    places = [[(w0, "end"), (s0, "end"), (n0, "start"), (between, "start")],
              [(between, "end"), (s70, "end"), (n70, "start"), (east, "start")]]
    for ends in places:
        for a, ea in ends:
            for b, eb in ends:
                if a.id != b.id:
                    m.connect(a, b, junction=j, ends=(ea, eb))
    for ends in places:
        for road, end in ends:
            index = 1 if end == "end" else 0  # the lane arriving at that end
            light = m.add_traffic_light(road.lane(index), end, setback=1.0)
            m.add_traffic_light_rule([light], [road.lane(index)],
                                     stop_line=m.add_stop_line(road.lane(index), end, setback=1.0))
    m.validate()
    return m


def test_a_junction_written_as_two_nodes_gets_one_program(tmp_path):
    m = two_crossroads_as_one_junction()
    prefix = built(m, tmp_path)
    nodes = {n.get("id"): n.get("tl") for n in read_xml(tmp_path / f"{prefix}.nod.xml").iter("node")
             if n.get("id").startswith("j_")}
    assert nodes == {"j_x": "j_x", "j_x.1": "j_x"}
    net = tmp_path / f"{prefix}.net.xml"
    assert [tl.get("id") for tl in read_xml(net).iter("tlLogic")] == ["j_x"]
    assert green_clashes(net) == []
    assert movements_missing(m, tmp_path, prefix) == []


def road_across_a_junction() -> Map:
    """A crossroads whose west-east way runs from arm w through road a, an ordinary road of
    50 m, on to arm e: a starts where w's movement and s's turn into it meet it and ends 10 m
    short of e, and the s-n way crosses its middle. The movements part the junction's road ends
    in two places more than 15 m apart (w, s, n and a's start; a's end and e), and a's middle
    lies inside the first place's outline."""
    m = Map(name="across")
    one = lambda: [Lane(3.5)]  # noqa: E731
    w = m.add_road(one(), start=(-50, 0, 0), end=(0, 0, 0), name="w")
    a = m.add_road(one(), start=(10, 0, 0), end=(60, 0, 0), name="a")
    e = m.add_road(one(), start=(70, 0, 0), end=(120, 0, 0), name="e")
    s = m.add_road(one(), start=(35, -65, 0), end=(35, -15, 0), name="s")
    n = m.add_road(one(), start=(35, 15, 0), end=(35, 65, 0), name="n")
    j = m.add_junction("c")
    m.connect(w, a, junction=j)
    m.connect(a, e, junction=j)
    m.connect(s, n, junction=j)
    m.connect(s, a, junction=j)
    m.validate()
    return m


def test_a_road_from_one_place_of_a_junction_to_another_is_taken_into_one_node(tmp_path):
    # Road a lies inside the outline of the node its start takes and its end reaches another
    # place of the same junction: it is taken into the junction, whose places are then one
    # node. Were the other place not counted as the junction's, a would be written as an edge
    # whose line the outline covers, and the junction left in two nodes.
    m = road_across_a_junction()
    prefix = built(m, tmp_path / "sumo")
    assert not [lane for lane, _ in m.sumo_lane_ids() if lane.startswith("lane/a/")]
    nodes = [n.get("id") for n in read_xml(tmp_path / "sumo" / f"{prefix}.nod.xml").iter("node")
             if n.get("id").startswith("j_")]
    assert nodes == ["j_c"]
    assert movements_missing(m, tmp_path / "sumo", prefix) == []
    longer, unnamed = lanes_built_off(m, tmp_path / "sumo", prefix)
    assert (longer, unnamed) == ([], [])
