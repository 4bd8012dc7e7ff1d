"""People and turning cars at the SUMO crossings of a signalised grid: netconvert builds the
crossings where the map draws the crosswalks, and sumo, with the same random demand on this
grid and on netgenerate's, hits no more people on ours than on netgenerate's. And the crossings
over the mouths that a junction's corner walkways pass over."""

from __future__ import annotations

import math
import pathlib
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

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


def people_hit(net: pathlib.Path, seed: int) -> tuple[int, bool]:
    """600 cars, one a second, and 300 people on foot, one a second, drawn by randomTrips on
    the network; sumo checks collisions on junctions too. The collisions of a vehicle with a
    person, and whether every car and person arrived."""
    # A folder per run: randomTrips leaves files of fixed names behind.
    directory = net.parent / f"{net.stem}.{seed}"
    directory.mkdir()
    tag = "run"
    trips = [sys.executable, SUMO_HOME / "tools" / "randomTrips.py", "-n", net, "-p", "1",
             "--seed", seed]
    run(directory, [*trips, "-o", f"{tag}.cars.xml", "-e", "600", "--validate",
                    "--prefix", "car"])
    run(directory, [*trips, "-o", f"{tag}.walks.xml", "-e", "300", "--pedestrians",
                    "--prefix", "ped"])
    run(directory, [SUMO_HOME / "bin" / "sumo", "-n", net, "-r",
                    f"{tag}.cars.xml,{tag}.walks.xml", "--seed", seed, "--end", "3600",
                    "--collision.action", "warn", "--collision.check-junctions",
                    "--collision-output", f"{tag}.collisions.xml",
                    "--tripinfo-output", f"{tag}.tripinfo.xml", "--no-step-log"])
    people = {p.get("id") for p in read_xml(directory / f"{tag}.walks.xml").iter("person")}
    hits = sum(1 for c in read_xml(directory / f"{tag}.collisions.xml").iter("collision")
               if c.get("victim") in people or c.get("collider") in people)
    info = read_xml(directory / f"{tag}.tripinfo.xml")
    arrived = (len(info.findall("tripinfo")) == 600 and
               len(info.findall("personinfo")) == len(people) == 300)
    return hits, arrived


def test_turning_cars_hit_no_more_people_than_on_netgenerates_grid(grid):
    # On every seed's demand all cars and people arrive; over the five, cars hit no more
    # people on the export's crossings than on netconvert's own in netgenerate's grid.
    reference = netgenerate_grid(grid.parent)
    with ThreadPoolExecutor(max_workers=2) as pool:
        ours = list(pool.map(lambda seed: people_hit(grid, seed), SEEDS))
        theirs = list(pool.map(lambda seed: people_hit(reference, seed), SEEDS))
    assert all(arrived for _, arrived in ours), ours
    assert sum(hits for hits, _ in ours) <= sum(hits for hits, _ in theirs), (ours, theirs)


def three_arms(south_lanes, walkway: bool) -> Map:
    """Streets west and east with sidewalks and a street south with `south_lanes` meeting at
    junction/j, every movement connected; with `walkway`, a walkway the caller draws from the
    west street's southern sidewalk to the east street's, across the south street's mouth."""
    m = Map(name="tee")
    west = m.add_road(maps.street_lanes(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
    east = m.add_road(maps.street_lanes(), start=(10, 0, 0), end=(60, 0, 0), name="east")
    south = m.add_road(south_lanes, start=(0, -60, 0), end=(0, -10, 0), name="south")
    j = m.add_junction("j")
    arms = [(west, "end"), (east, "start"), (south, "end")]
    for i, (a, end_a) in enumerate(arms):
        for b, end_b in arms[i + 1:]:
            m.connect(a, b, junction=j, ends=(end_a, end_b))
    if walkway:
        m.connect_lanes(west.lane(3), east.lane(3), j)
    return m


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
