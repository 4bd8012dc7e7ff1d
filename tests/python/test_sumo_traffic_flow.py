"""SUMO's traffic on an export against the same traffic where netconvert decides: trips drawn
with the export's `.safe` weights start and end all over a town, as on netconvert's own import
of the file; and the export's fixed-time programs, where two movements green together cross
inside a junction, let one of them go first as netconvert's own programs do, so SUMO's cars
collide no more than under netconvert's programs (`sumo` from the test extra)."""

from __future__ import annotations

import concurrent.futures
import shutil
import subprocess
import sys

import pytest

import generated_networks
from consumers import NETCONVERT, SUMO_HOME, netconvert_config, read_xml
from korvane import Lane, Map
from test_read_opendrive_corpus import FOLDER
from test_sumo_signal_foes import signal_links

ENV = {"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"}


def draw(directory, net: str, seed: int, *extra: str, end: int = 900,
         period: float = 4.5) -> list:
    """Trips drawn by randomTrips.py over `end` seconds, one every `period` (routed and
    checked by it): the `trip` elements."""
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n", net,
                    "-e", str(end), "-p", str(period), "--seed", str(seed), "--validate",
                    "-o", "trips.xml", "-r", "routes.rou.xml", *extra],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=300)
    return read_xml(directory / "trips.xml").findall("trip")


def drive(directory, net: str, routes: str = "routes.rou.xml") -> dict[str, float]:
    """The routes driven by `sumo` with collisions checked on junctions too: its counts of
    collisions, teleports and arrivals and the mean departure delay."""
    subprocess.run([str(SUMO_HOME / "bin" / "sumo"), "-n", net, "-r", routes,
                    "--collision.check-junctions", "true", "--time-to-teleport", "300",
                    "--end", "4000", "--seed", "1", "--no-step-log",
                    "--duration-log.statistics", "true", "--statistic-output", "stat.xml"],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=600)
    stats = read_xml(directory / "stat.xml")
    trips = stats.find("vehicleTripStatistics")
    return {"collisions": int(stats.find("safety").get("collisions")),
            "teleports": int(stats.find("teleports").get("total")),
            "arrivals": int(trips.get("count")),
            "depart_delay": float(trips.get("departDelay"))}


def exported(m: Map, directory) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    assert run.returncode == 0, run.output
    return prefix


def with_netconvert_programs(directory, prefix: str, into):
    """The same files built again in `into` with netconvert's own programs in place of the
    export's (the configuration naming no traffic-light file)."""
    shutil.copytree(directory, into)
    config = into / f"{prefix}.netccfg"
    config.write_text("\n".join(line for line in config.read_text().splitlines()
                                if "tllogic-files" not in line))
    (into / f"{prefix}.net.xml").unlink()
    run = netconvert_config(into, config.name, validate=False)
    assert run.returncode == 0, run.output


def first_green(net) -> dict[tuple, str]:
    """Each controlled connection's letter in the first phase of its program, by (from, from
    lane, to, to lane)."""
    root = read_xml(net)
    states = {tl.get("id"): tl.find("phase").get("state") for tl in root.iter("tlLogic")}
    return {(c.get("from"), c.get("fromLane"), c.get("to"), c.get("toLane")):
            states[c.get("tl")][int(c.get("linkIndex"))]
            for c in root.iter("connection") if c.get("tl")}


# Towns whose streets form one strongly connected network, with the number of edges trips
# drawn on the weights must start on at least: the weights once gave a start to the dead-end
# stubs alone (one edge of multi_intersections), and all the trips queued there.
TOWNS = [("esmini__EnvironmentSimulator__Unittest__xodr__multi_intersections.xodr", 20),
         ("commonroad__odr2cr__FourWaySignal.xodr", 5),
         ("commonroad__reference_xodr_files__DEU_Muehlhausen-2_2_T-1.xodr", 5)]


@pytest.mark.skipif(FOLDER is None, reason="no corpus of OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive) and KORVANE_OPENDRIVE_CORPUS names none")
@pytest.mark.parametrize("name, least_starts", TOWNS, ids=[t[0].split("__")[-1] for t in TOWNS])
def test_trips_on_the_weights_spread_over_a_town_as_on_netconvert_own_import(
        name, least_starts, tmp_path):
    # Every street of the town that leads into its network can start a trip, not only the
    # stubs nothing enters; the traffic then flows as on netconvert's own import of the file.
    import korvane
    source = FOLDER / name
    ours, theirs = tmp_path / "export", tmp_path / "own"
    theirs.mkdir()
    prefix = exported(korvane.read_opendrive(source), ours)
    subprocess.run([str(NETCONVERT), "--opendrive-files", str(source),
                    "--offset.disable-normalization", "true", "-o", "own.net.xml"],
                   cwd=theirs, check=True, capture_output=True, env=ENV, timeout=600)

    trips = draw(ours, f"{prefix}.net.xml", 1, "--weights-prefix", f"{prefix}.safe")
    assert len(trips) == 200
    starts = {trip.get("from") for trip in trips}
    assert len(starts) >= least_starts, sorted(starts)
    # The weights give a start to at least a quarter of the car edges a movement leaves.
    net = read_xml(ours / f"{prefix}.net.xml")
    left = {c.get("from") for c in net.iter("connection") if not c.get("from").startswith(":")}
    weighted = {e.get("id") for e in read_xml(ours / f"{prefix}.safe.src.xml").iter("edge")
                if float(e.get("value")) > 0}
    assert 4 * len(weighted & left) >= len(left)

    a = drive(ours, f"{prefix}.net.xml")
    draw(theirs, "own.net.xml", 1)
    b = drive(theirs, "own.net.xml")
    assert a["collisions"] <= b["collisions"] and a["teleports"] <= b["teleports"], (a, b)
    assert a["arrivals"] >= b["arrivals"], (a, b)
    assert a["depart_delay"] <= 3 * b["depart_delay"], (a, b)


def crossing_turns() -> Map:
    """../shared/repro/generated/crossing_turns_collide.py: a one-way street of three lanes
    joined straight on and right with `connect` through a signalised crossroads, so that each
    lane's right turn crosses the straight movements of the lanes to its right."""
    one = [Lane(3.3) for _ in range(3)]
    m = Map(name="t")
    s = m.add_road(one, start=(0, -300, 0), end=(0, -12, 0), name="south")
    n = m.add_road(one, start=(0, 12, 0), end=(0, 300, 0), name="north")
    e = m.add_road(one, start=(12, 0, 0), end=(300, 0, 0), name="east")
    j = m.add_junction("J")
    m.connect(s, n, junction=j)
    m.connect(s, e, junction=j)
    for i in range(3):
        lane = s.lane(i)
        light = m.add_traffic_light(lane, "end", height=5.0, setback=1.0)
        m.add_traffic_light_rule([light], [lane],
                                 stop_line=m.add_stop_line(lane, "end", setback=1.0))
    m.validate()
    return m


def test_turns_crossing_straight_movements_of_their_approach_yield(tmp_path):
    ours = tmp_path / "export"
    prefix = exported(crossing_turns(), ours)
    with_netconvert_programs(ours, prefix, tmp_path / "own")
    # netconvert's own program for the same node gives the same letters: the straight
    # movements and the rightmost lane's turn go first, the turns crossing them yield.
    mine = first_green(ours / f"{prefix}.net.xml")
    assert mine == first_green(tmp_path / "own" / f"{prefix}.net.xml")
    assert sorted(mine.values()) == ["G"] * 4 + ["g"] * 2
    for seed in (1, 2, 3):
        draw(ours, f"{prefix}.net.xml", seed, "--weights-prefix", f"{prefix}.safe", period=2.25)
        driven = drive(ours, f"{prefix}.net.xml")
        assert driven["collisions"] == 0, (seed, driven)


def unguarded_foes(net) -> set:
    """The pairs of movements that netconvert's network calls foes, green in one phase, of
    which neither yields to the other: SUMO lets a "G" go without looking, and a "g" looks
    only at the foes its junction's `response` names. Movements by (from, from lane, to, to
    lane); each pair with the phase's index."""
    found = set()
    for links in signal_links(net):
        by_movement = {link.movement: link for link in links}
        for a in links:
            for b in map(by_movement.get, a.foes):
                if not a.letters or not b.letters or not a.movement < b.movement:
                    continue
                for phase, (x, y) in enumerate(zip(a.letters, b.letters)):
                    if x in "Gg" and y in "Gg" and not (x == "g" and b.movement in a.yields_to) \
                            and not (y == "g" and a.movement in b.yields_to):
                        found.add((a.movement, b.movement, phase))
    return found


def _signalised_case(seed: int, directory):
    """One generated network under the export's programs and under netconvert's: the pairs
    of foes green together that neither yields to, and the collisions on the same routes
    drawn with the `.safe` weights, for each."""
    m, _ = generated_networks.signalised_network(seed)
    ours = directory / "export"
    prefix = exported(m, ours)
    with_netconvert_programs(ours, prefix, directory / "own")
    draw(ours, f"{prefix}.net.xml", seed, "--weights-prefix", f"{prefix}.safe", end=300,
         period=1.5)
    shutil.copy(ours / "routes.rou.xml", directory / "own" / "routes.rou.xml")
    pairs = [{(a, b) for a, b, _ in unguarded_foes(folder / f"{prefix}.net.xml")}
             for folder in (ours, directory / "own")]
    return (pairs[0], pairs[1], drive(ours, f"{prefix}.net.xml")["collisions"],
            drive(directory / "own", f"{prefix}.net.xml")["collisions"])


def test_generated_signalised_networks_collide_no_more_than_under_netconvert_programs(tmp_path):
    # Every seed of the range as it comes: tight junctions whose arms cross at any angle, every
    # arriving lane under a light, every pair of arms joined.
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        found = dict(zip(generated_networks.SIGNALISED_SEEDS, pool.map(
            lambda seed: _signalised_case(seed, tmp_path / str(seed)),
            generated_networks.SIGNALISED_SEEDS)))
    # No pair of crossing movements goes unguarded that netconvert's programs guard: the
    # pairs left are the ones netconvert itself leaves (movements of one approach whose lanes
    # cross, which its junction logic does not order).
    unguarded = {seed: sorted(ours - theirs) for seed, (ours, theirs, _, _) in found.items()
                 if ours - theirs}
    assert not unguarded, unguarded
    # Over the table, SUMO collides no more than under netconvert's programs; a network's own
    # count moves with where in the cycle its cars reach those pairs.
    collisions = [sum(case[k] for case in found.values()) for k in (2, 3)]
    assert collisions[0] <= collisions[1], {seed: case[2:] for seed, case in found.items()}
