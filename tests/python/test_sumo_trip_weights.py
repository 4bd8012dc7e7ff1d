"""Trips drawn with the `.safe` weights as docs/api.md says
(`randomTrips.py -n <prefix>.net.xml --weights-prefix <prefix>.safe --validate`), on the
kinds of map users draw (user_maps.py) and on streets of junctions without a cycle, every seed
of STREET_SEEDS: the start weights cover every car edge of the network's largest connected
part that a car can leave by a connection and the end weights every one a car can enter by
one, both read from the net.xml netconvert builds (sumolib), and the trips drawn all arrive
when `sumo` drives them."""

from __future__ import annotations

import subprocess
import sys

import pytest
import sumolib

from consumers import SUMO_HOME, netconvert_config, read_xml
from user_maps import USER_MAPS, crossing, square, street

ENV = {"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"}
STREET_SEEDS = range(20)
TRIPS = 400


def built(m, directory) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    assert run.returncode == 0, run.output
    return prefix


def car_movements(net_path) -> tuple[set[str], set[str]]:
    """The car edges of the net's largest connected part (its edges joined by connections whose
    two lanes admit cars, either way round; by the length of those edges, the first met on a
    tie) that a connection leaves, and those one enters."""
    net = sumolib.net.readNet(str(net_path))
    out: dict[str, set[str]] = {}
    into: dict[str, set[str]] = {}
    for edge in net.getEdges():
        for to, connections in edge.getOutgoing().items():
            if to.getID() != edge.getID() and any(
                    c.getFromLane().allows("passenger") and c.getToLane().allows("passenger")
                    for c in connections):
                out.setdefault(edge.getID(), set()).add(to.getID())
                into.setdefault(to.getID(), set()).add(edge.getID())
    order = {e.getID(): k for k, e in enumerate(net.getEdges())}
    moving = sorted(set(out) | set(into), key=order.__getitem__)
    group: dict[str, int] = {}
    for start in moving:
        if start in group:
            continue
        group[start] = len(set(group.values()))
        todo = [start]
        while todo:
            e = todo.pop()
            for f in out.get(e, set()) | into.get(e, set()):
                if f not in group:
                    group[f] = group[start]
                    todo.append(f)
    totals: dict[int, float] = {}
    for e in moving:
        totals[group[e]] = totals.get(group[e], 0.0) + net.getEdge(e).getLength()
    best = max(totals, key=lambda g: (totals[g], -g))
    main = {e for e in moving if group[e] == best}
    return main & set(out), main & set(into)


def weighted(path) -> set[str]:
    return {e.get("id") for e in read_xml(path).iter("edge") if float(e.get("value")) > 0}


def drive(directory, prefix: str, seed: int) -> tuple[list, int, int, str]:
    """TRIPS trips drawn as docs/api.md says, one every 4 s, driven by `sumo`: the trips as
    (from, to) pairs, the cars that arrived, the teleports and sumo's output. (At one every
    2 s, cars on a side road of a T junction wait at their yield past sumo's 300 s as evenly
    spaced cars pass on the street, and a street of junctions 150 m apart can lock up: the
    load, not the trips, which all arrive.)"""
    drawn = directory / "trips.xml"
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n",
                    f"{prefix}.net.xml", "--weights-prefix", f"{prefix}.safe", "--validate",
                    "-o", drawn.name, "-e", str(4 * TRIPS), "-p", "4", "--seed", str(seed)],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=120)
    done = subprocess.run([str(SUMO_HOME / "bin" / "sumo"), "-n", f"{prefix}.net.xml", "-r",
                           drawn.name, "--end", "3600", "--time-to-teleport", "300",
                           "--no-step-log", "--duration-log.statistics",
                           "--tripinfo-output", "info.xml"],
                          cwd=directory, check=True, capture_output=True, text=True, env=ENV,
                          timeout=300)
    trips = [(t.get("from"), t.get("to")) for t in read_xml(drawn).findall("trip")]
    arrived = len(read_xml(directory / "info.xml").findall("tripinfo"))
    teleports = done.stdout.count("Teleporting") + done.stderr.count("Teleporting")
    return trips, arrived, teleports, done.stdout + done.stderr


def check_trips(m, directory, seed: int = 1) -> tuple[int, set[str]]:
    """Builds the map, checks the weights against the net and the trips against sumo; returns
    the teleports and the edges trips start on."""
    prefix = built(m, directory)
    starts, ends = car_movements(directory / f"{prefix}.net.xml")
    src = weighted(directory / f"{prefix}.safe.src.xml")
    dst = weighted(directory / f"{prefix}.safe.dst.xml")
    assert (sorted(starts - src), sorted(src - starts)) == ([], [])
    assert (sorted(ends - dst), sorted(dst - ends)) == ([], [])
    trips, arrived, teleports, output = drive(directory, prefix, seed)
    assert (len(trips), arrived) == (TRIPS, TRIPS), output
    return teleports, {a for a, _ in trips}


@pytest.mark.parametrize("name", sorted(USER_MAPS))
def test_trips_on_user_maps_start_and_end_all_over_and_arrive(name, tmp_path):
    teleports, started = check_trips(USER_MAPS[name](), tmp_path)
    assert teleports == 0


@pytest.mark.parametrize("name, headings", [("crossroads", (90.0, 270.0)), ("tee", (270.0,))])
def test_trips_on_one_junction_start_on_every_arm(name, headings, tmp_path):
    m = crossing(name, headings)
    teleports, started = check_trips(m, tmp_path)
    assert teleports == 0
    # Every arm into the junction starts trips: one edge each, all of them drawn.
    assert len(started) == len(headings) + 2


def test_trips_on_streets_without_a_cycle_start_and_end_all_over(tmp_path):
    teleported = {}
    for seed in STREET_SEEDS:
        directory = tmp_path / str(seed)
        teleports, _ = check_trips(street(seed), directory, seed)
        if teleports:
            teleported[seed] = teleports
    assert teleported == {}


@pytest.mark.parametrize("one_way, via_edges", [(True, 4), (False, 0)])
def test_trips_through_the_via_edges_can_all_be_routed(one_way, via_edges, tmp_path):
    # Round a one-way block every street reaches every other, every street in reaches the
    # block and the block every street out: its four sides are the intermediate points, and
    # trips through two of them, drawn without --validate, are all routed. Round a two-way
    # block, the two ways round never meet (no U-turn), so there is none.
    prefix = built(square(one_way), tmp_path)
    via = weighted(tmp_path / f"{prefix}.safe.via.xml")
    assert len(via) == via_edges
    if not via:
        return
    assert all(e.startswith("side") for e in via)
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n",
                    f"{prefix}.net.xml", "--weights-prefix", f"{prefix}.safe", "--no-validate",
                    "--intermediate", "2", "-o", "trips.xml", "-r", "routes.xml", "-e", "200",
                    "--seed", "1"],
                   cwd=tmp_path, check=True, capture_output=True, env=ENV, timeout=120)
    assert len(read_xml(tmp_path / "trips.xml").findall("trip")) == 200
    assert len(read_xml(tmp_path / "routes.xml").findall("vehicle")) == 200
