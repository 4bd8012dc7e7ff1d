"""People and turning cars at the SUMO crossings of a signalised grid: netconvert builds the
crossings where the map draws the crosswalks, and sumo, with the same random demand on this
grid and on netgenerate's, hits no more people on ours than on netgenerate's. A grid with
right-of-way rules and crosswalks carries its traffic about as netgenerate's does. And the
crossings over the mouths that a junction's corner walkways pass over."""

from __future__ import annotations

import math
import pathlib
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

import pytest

import maps
from consumers import SUMO_HOME, check_network, netconvert_config, read_xml
from korvane import Lane, Map

SEEDS = range(1, 6)


def run(directory: pathlib.Path, command: list) -> None:
    subprocess.run([str(c) for c in command], check=True, capture_output=True, cwd=directory,
                   timeout=600, env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})


@pytest.fixture(scope="module")
def grid(tmp_path_factory) -> pathlib.Path:
    """The 4x4 grid town with a traffic light at every junction and a 4 m crosswalk across
    every arm at its junction end, exported and built by netconvert."""
    directory = tmp_path_factory.mktemp("crossings")
    m = Map(name="grid")
    maps.build_grid_town(m, 4, crosswalks=True)
    prefix = m.export_sumo(directory)
    built = netconvert_config(directory, f"{prefix}.netccfg")
    assert built.returncode == 0 and built.errors == [], built.output
    return directory / f"{prefix}.net.xml"


def shape(text: str) -> list[tuple[float, float]]:
    return [tuple(float(v) for v in point.split(",")[:2]) for point in text.split()]


def test_crossings_lie_on_the_crosswalks_and_turns_wait_past_them(grid):
    net = read_xml(grid)
    junctions = {j.get("id"): (float(j.get("x")), float(j.get("y"))) for j in net.iter("junction")}
    crossings = [e for e in net.iter("edge") if e.get("function") == "crossing"]
    assert len(crossings) == 64
    for crossing in crossings:
        # The map's crosswalks run from 10 m to 14 m out from each junction's centre.
        (x0, y0), (x1, y1) = shape(crossing.find("lane").get("shape"))
        cx, cy = junctions[crossing.get("id")[1:].rsplit("_c", 1)[0]]
        middle = ((x0 + x1) / 2 - cx, (y0 + y1) / 2 - cy)
        assert math.hypot(*middle) == pytest.approx(12, abs=0.01), crossing.get("id")
        assert float(crossing.find("lane").get("width")) == 4
    # A left turn waits 5 m in: 1 m past the 4 m crossing on its own road.
    lanes = {lane.get("id"): float(lane.get("length")) for lane in net.iter("lane")}
    waits = [lanes[c.get("via")] for c in net.iter("connection")
             if c.get("dir") == "l" and c.get("via") and not c.get("from").startswith(":")]
    assert len(waits) == 64
    assert all(4.8 < length < 5.1 for length in waits), sorted(set(waits))


def netgenerate_grid(directory: pathlib.Path) -> pathlib.Path:
    """netgenerate's same grid: 4x4 junctions 100 m apart with 50 m streets out of the edge
    ones, traffic lights, 2 m sidewalks and netconvert's own crossings, no turning back."""
    net = directory / "reference.net.xml"
    run(directory, [SUMO_HOME / "bin" / "netgenerate", "--grid", "--grid.number", "4",
                    "--grid.length", "100", "--grid.attach-length", "50", "-j", "traffic_light",
                    "--sidewalks.guess", "--crossings.guess", "--default.sidewalk-width", "2",
                    "--no-turnarounds", "-o", net])
    return net


@dataclass
class Drive:
    hits: int  # collisions of a vehicle with a person
    teleports: int
    mean_trip: float  # of the cars, seconds
    arrived: bool  # every car and every person
    trips: tuple[int, int]  # the cars and the people randomTrips drew


def drive(net: pathlib.Path, seed: int, cars: tuple[float, float],
          people: tuple[float, float]) -> Drive:
    """Cars and people on foot drawn by randomTrips on the network, each as (seconds between
    two, seconds of departures); sumo checks collisions on junctions too."""
    # A folder per run: randomTrips leaves files of fixed names behind.
    directory = net.parent / f"{net.stem}.{seed}"
    directory.mkdir()
    tag = "run"
    trips = [sys.executable, SUMO_HOME / "tools" / "randomTrips.py", "-n", net, "--seed", seed]
    run(directory, [*trips, "-o", f"{tag}.cars.xml", "-p", cars[0], "-e", cars[1], "--validate",
                    "--prefix", "car"])
    run(directory, [*trips, "-o", f"{tag}.walks.xml", "-p", people[0], "-e", people[1],
                    "--pedestrians", "--prefix", "ped"])
    run(directory, [SUMO_HOME / "bin" / "sumo", "-n", net, "-r",
                    f"{tag}.cars.xml,{tag}.walks.xml", "--seed", seed, "--end", "36000",
                    "--collision.action", "warn", "--collision.check-junctions",
                    "--collision-output", f"{tag}.collisions.xml",
                    "--statistic-output", f"{tag}.statistics.xml",
                    "--tripinfo-output", f"{tag}.tripinfo.xml", "--no-step-log"])
    planned = len(read_xml(directory / f"{tag}.cars.xml").findall("trip"))
    walkers = {p.get("id") for p in read_xml(directory / f"{tag}.walks.xml").iter("person")}
    hits = sum(1 for c in read_xml(directory / f"{tag}.collisions.xml").iter("collision")
               if c.get("victim") in walkers or c.get("collider") in walkers)
    teleports = int(read_xml(directory / f"{tag}.statistics.xml").find("teleports").get("total"))
    info = read_xml(directory / f"{tag}.tripinfo.xml")
    trips_made = [float(t.get("duration")) for t in info.findall("tripinfo")]
    arrived = (len(trips_made) == planned > 0 and
               len(info.findall("personinfo")) == len(walkers) > 0)
    return Drive(hits, teleports, statistics.mean(trips_made), arrived, (planned, len(walkers)))


def test_turning_cars_hit_no_more_people_than_on_netgenerates_grid(grid):
    # 600 cars, one a second, and 300 people on foot, one a second. On every seed's demand all
    # cars and people arrive; over the five, cars hit no more people on the export's crossings
    # than on netconvert's own in netgenerate's grid.
    reference = netgenerate_grid(grid.parent)
    demand = {"cars": (1, 600), "people": (1, 300)}
    with ThreadPoolExecutor(max_workers=2) as pool:
        ours = list(pool.map(lambda seed: drive(grid, seed, **demand), SEEDS))
        theirs = list(pool.map(lambda seed: drive(reference, seed, **demand), SEEDS))
    assert all(d.arrived and d.trips == (600, 300) for d in ours), ours
    assert sum(d.hits for d in ours) <= sum(d.hits for d in theirs), (ours, theirs)


def test_a_grid_with_right_of_way_and_crosswalks_carries_its_traffic(tmp_path):
    # A 3x3 grid of junctions with right-of-way rules instead of lights and a crosswalk over
    # every mouth, on which people have priority: all cars yield there, and were they to creep
    # up to every junction as to a blind corner the grid would jam as soon as people walk.
    # With 450 cars and 300 people over 900 s on two seeds' demand every car and person
    # arrives, and cars take at most half as long again as on netgenerate's grid of priority
    # junctions (whose own crossings give way to cars).
    m = Map(name="grid")
    maps.build_grid_town(m, 3, crosswalks=True, signals=False)
    prefix = m.export_sumo(tmp_path)
    built = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (built.returncode, built.errors) == (0, []), built.output
    ours = tmp_path / f"{prefix}.net.xml"
    net = read_xml(ours)
    crossings = {e.get("id") + "_0" for e in net.iter("edge") if e.get("function") == "crossing"}
    assert len(crossings) == 36
    for junction in net.iter("junction"):
        for lane, request in zip(junction.get("intLanes", "").split(), junction.iter("request")):
            if lane in crossings:
                assert set(request.get("response")) == {"0"}, lane  # people have priority

    reference = tmp_path / "reference.net.xml"
    run(tmp_path, [SUMO_HOME / "bin" / "netgenerate", "--grid", "--grid.number", "3", "-j",
                   "priority", "--sidewalks.guess", "--crossings.guess", "-o", reference])
    demand = {"cars": (2, 900), "people": (3, 900)}
    with ThreadPoolExecutor(max_workers=2) as pool:
        drives = {name: list(pool.map(lambda seed: drive(network, seed, **demand), (1, 2)))
                  for name, network in (("ours", ours), ("theirs", reference))}
    assert all(d.arrived and d.trips == (450, 300) for d in drives["ours"]), drives
    assert (sum(d.teleports for d in drives["ours"]) <=
            sum(d.teleports for d in drives["theirs"]) + 2), drives
    mean = {name: statistics.mean(d.mean_trip for d in runs) for name, runs in drives.items()}
    assert mean["ours"] <= 1.5 * mean["theirs"], drives


def three_arms(south_lanes, walkway: bool, crosswalks=()) -> Map:
    """Streets west and east with sidewalks and a street south with `south_lanes` meeting at
    junction/j, every movement connected; with `walkway`, a walkway the caller draws from the
    west street's southern sidewalk to the east street's, across the south street's mouth; a
    4 m crosswalk over the mouth of each street named in `crosswalks`."""
    m = Map(name="tee")
    west = m.add_road(maps.street_lanes(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
    east = m.add_road(maps.street_lanes(), start=(10, 0, 0), end=(60, 0, 0), name="east")
    south = m.add_road(south_lanes, start=(0, -60, 0), end=(0, -10, 0), name="south")
    j = m.add_junction("j")
    arms = {"west": (west, "end"), "east": (east, "start"), "south": (south, "end")}
    ends = list(arms.values())
    for i, (a, end_a) in enumerate(ends):
        for b, end_b in ends[i + 1:]:
            m.connect(a, b, junction=j, ends=(end_a, end_b))
    if walkway:
        m.connect_lanes(west.lane(3), east.lane(3), j)
    for name in crosswalks:
        road, end = arms[name]
        m.add_crosswalk(road, 1.0 if end == "end" else 0.0, width=4.0)
    return m


def rules_crossroads() -> Map:
    m = Map(name="crossroads")
    maps.build_grid_town(m, 1, crosswalks=True, signals=False)
    return m


def signal_crossroads() -> Map:
    m = Map(name="crossroads")
    maps.build_grid_town(m, 1, crosswalks=True)
    return m


# name -> (map, (crossings, connections written with the open sight, connections written))
SIGHTS = {
    # Every movement passes a crossing, where people have priority: all yield, and see far.
    "crossroads_with_rules": (rules_crossroads, (4, 12, 12)),
    "tee_crossed_on_every_arm": (
        lambda: three_arms(maps.street_lanes(), False, ("west", "east", "south")), (3, 6, 6)),
    # The straight along the main street passes no crossing and keeps its right of way; the
    # movements that give way to it keep netconvert's sight of it.
    "tee_crossed_on_the_side_street": (
        lambda: three_arms(maps.street_lanes(), False, ("south",)), (1, 0, 6)),
    # At a signal the program decides.
    "crossroads_with_signals": (signal_crossroads, (4, 0, 12)),
}


@pytest.mark.parametrize("name", sorted(SIGHTS))
def test_movements_that_all_yield_to_crossings_see_their_foes_from_afar(name, tmp_path):
    make, expected = SIGHTS[name]
    prefix = make().export_sumo(tmp_path)
    written = read_xml(tmp_path / f"{prefix}.con.xml")
    sights = [c.get("visibility") for c in written.iter("connection")
              if c.get("shape")]  # the stated ones, not the joins of cut edges
    assert set(sights) <= {None, "1000.000"}
    crossings = len(written.findall("crossing"))
    assert (crossings, len(sights) - sights.count(None), len(sights)) == expected
    built = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (built.returncode, built.errors) == (0, []), built.output


# name -> (map, the crossings written: (node, edges, width))
CORNERS = {
    # The south street has no sidewalk: the corner walkway joining the other two streets'
    # southern sidewalks passes over its mouth, where a crossing as wide as the walkway joins
    # the walking areas either side.
    "tee_without_sidewalks": (lambda: three_arms([Lane(3.5, "backward"), Lane(3.5)], False),
                              [("j_j", "south.bwd south.fwd", "2.000")]),
    # The south street has its own sidewalks, which the walking areas join: a walkway across
    # its mouth makes no crossing there.
    "walkway_over_sidewalks": (lambda: three_arms(maps.street_lanes(), True), []),
}


@pytest.mark.parametrize("name", sorted(CORNERS))
def test_a_corner_walkway_crosses_only_a_mouth_without_sidewalks(name, tmp_path):
    make, expected = CORNERS[name]
    prefix = make().export_sumo(tmp_path)
    crossings = [(c.get("node"), c.get("edges"), c.get("width"))
                 for c in read_xml(tmp_path / f"{prefix}.con.xml").iter("crossing")]
    assert crossings == expected
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    check_network(tmp_path, prefix)  # every crossing written is one netconvert built
