"""Roads whose links CARLA's parser (its client wheel, offline) follows exactly on the OpenDRIVE
export: a road both of whose ends meet one junction, a ring linked to itself, and a road whose
lanes start past its start.

CARLA's parser leads a lane leaving a road whose link names a junction into every connecting
road listed in that junction's connections whose own links join that lane, at whichever end of
the road they join it (it reads no incoming road or lane link of a connection). So a road whose
two ends meet one junction, linked to it at both ends, would be led from each end into the
connecting roads that enter it at the other, lanes 10 to 90 m away: each such end names the
road end its movements leave into, and the format warnings name the movements into the others.
"""

from __future__ import annotations

import concurrent.futures
import math
import pathlib
import re
import subprocess
import sys

import pytest
from lxml import etree

import generated_networks
import korvane
from consumers import carla_lanes, movements_unfollowed, pairs_not_held, written_lanes
from korvane import Lane, Map
from test_opendrive_movements import movements_lost
from test_read_opendrive_corpus import REPRO

LOOP_SCRIPT = REPRO / "generated" / "loop_road_at_one_junction.py" if REPRO else None
CONTRADICTIONS = REPRO / "contradictions" if REPRO else None


def loop_at_one_junction() -> Map:
    """loop_road_at_one_junction.py's map: roads a and b meet junction j end to start, and a
    loop leaves j by its start and comes back by its end, every pair of the three roads' ends
    joined through j (20 movements)."""
    two_way = lambda: [Lane(3.25), Lane(3.25, "backward")]
    m = Map(name="loop_at_one_junction")
    a = m.add_road(two_way(), start=(-120, 0, 0), end=(-12, 0, 0), name="a")
    b = m.add_road(two_way(), start=(12, 0, 0), end=(120, 0, 0), name="b")
    at = lambda deg, r: (r * math.cos(math.radians(deg)), r * math.sin(math.radians(deg)), 0.0)
    loop = m.add_road(two_way(), points=[at(60, 12), at(60, 60), at(120, 60), at(120, 12)],
                      name="loop")
    j = m.add_junction("j")
    m.connect(a, b, junction=j, ends=("end", "start"))
    m.connect(a, loop, junction=j, ends=("end", "start"))
    m.connect(loop, b, junction=j, ends=("end", "start"))
    m.connect(a, loop, junction=j, ends=("end", "end"))
    m.connect(loop, b, junction=j, ends=("start", "start"))
    m.validate()
    return m


def carla_reads_exactly(m: Map, exported: pathlib.Path) -> list[tuple[str, str]]:
    """Exports the map; CARLA's parser follows on the export no pair of lanes of two roads the
    map does not join, and every movement between lanes that meet but those the format
    warnings name. Returns the movements it does not follow."""
    m.export_opendrive(exported)
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    assert pairs_not_held(m, exported, again) == []
    assert movements_unfollowed(m, exported, again, named_pass=True) == []
    return movements_unfollowed(m, exported, again, named_pass=False)


def test_a_loop_at_one_junction_is_followed_only_where_the_map_leads(tmp_path):
    """Each end of the loop leads into two connecting roads: it names the one of them it leaves
    into first, and the format warnings name the movement into the other; CARLA follows the
    other 18 movements and no pair more."""
    pytest.importorskip("carla")
    m = loop_at_one_junction()
    unfollowed = carla_reads_exactly(m, tmp_path / "loop.xodr")
    assert sorted(unfollowed) == [("lane/loop/0", "lane/j/loop_0_a_1/0"),
                                  ("lane/loop/1", "lane/j/loop_1_b_0/0")]
    loop = [s for s in m.format_warnings() if s.startswith("road/loop meets junction")]
    assert [s.split(": the ")[1] for s in loop] == [
        "start of road/loop is written linked to the start of road/j/loop_1_a_1 alone, so a "
        "reader following its links does not find the 1 movement into the other 1 road end: "
        "connection/j/loop_1/j_loop_1_b_0_0",
        "end of road/loop is written linked to the start of road/j/loop_0_b_0 alone, so a "
        "reader following its links does not find the 1 movement into the other 1 road end: "
        "connection/j/loop_0/j_loop_0_a_1_0"]
    if LOOP_SCRIPT is not None and LOOP_SCRIPT.is_file():
        done = subprocess.run([sys.executable, str(LOOP_SCRIPT)], capture_output=True, text=True,
                              timeout=600, cwd=tmp_path)
        assert done.returncode == 0, done.stdout[-2000:] + done.stderr[-2000:]


def loop_network_read(seed: int, folder: str):
    m, _ = generated_networks.loop_network(seed)
    exported = pathlib.Path(folder) / f"loops{seed}.xodr"
    m.export_opendrive(exported)
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    # The loops and short pieces entered at both ends: movements into lanes on both sides
    # (numbered below 0 on the export where entered at the start, above 0 at the end).
    written = written_lanes(exported)
    signs: dict[str, set[bool]] = {}
    for _, b in m.connections():
        road = b.split("/")[1]
        if road.startswith(("loop", "short")):
            signs.setdefault(road, set()).add(int(written[b].rsplit("/", 1)[1]) < 0)
    roads = {road for road, seen in signs.items() if len(seen) == 2}
    return (seed, sorted(r for r in roads if r.startswith("loop")),
            sorted(r for r in roads if r.startswith("short")),
            pairs_not_held(m, exported, again),
            movements_unfollowed(m, exported, again, named_pass=True))


def test_carla_follows_generated_loops_and_short_pieces_only_where_the_map_leads(tmp_path):
    """generated_networks.loop_network, every seed of LOOP_SEEDS: each has a loop road and a
    short piece both of whose ends meet one junction; CARLA's parser follows on the export no
    pair of lanes the map does not join, and every movement the format warnings do not name
    (each lane's movement into an arm has a connecting road of its own, so an end of several
    lanes leads into several, of which its link names one)."""
    pytest.importorskip("carla")
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        found = list(pool.map(loop_network_read, generated_networks.LOOP_SEEDS,
                              [str(tmp_path)] * len(generated_networks.LOOP_SEEDS)))
    assert [seed for seed, loops, shorts, _, _ in found if not loops or not shorts] == []
    assert [(seed, far) for seed, _, _, far, _ in found if far] == []
    assert [(seed, lost) for seed, _, _, _, lost in found if lost] == []


def rings():
    names = ["ring_linked_to_itself", "ring_self_link_swapped_contacts"]
    return [CONTRADICTIONS / f"{name}.xodr" if CONTRADICTIONS else None for name in names]


@pytest.mark.parametrize("path", rings(), ids=["ring_linked_to_itself",
                                               "ring_self_link_swapped_contacts"])
def test_a_ring_linked_to_itself_is_written_so(path, tmp_path):
    """The ring's road links and lane links name itself on the export, which reads back with
    every movement, and CARLA's parser leads each lane round into itself."""
    if path is None or not path.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(path)
    rounds = [(a, b) for a, b in m.connections() if a == b]
    assert rounds and len(rounds) == len(m.connections())
    lost, exported = movements_lost(m, tmp_path)
    assert lost == []
    road = etree.parse(str(exported)).getroot().find("road")
    link = road.find("link")
    assert link is not None
    assert {(end.tag, end.get("elementId"), end.get("contactPoint")) for end in link} == {
        ("predecessor", road.get("id"), "end"), ("successor", road.get("id"), "start")}
    pytest.importorskip("carla")
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    written = written_lanes(exported)
    driving = [lane for lane, _ in rounds if f"{written[lane]}" in again.driven]
    assert driving
    assert {(written[lane], written[lane]) for lane in driving} <= again.round


PAST_ZERO = CONTRADICTIONS / "first_section_past_zero_successor.xodr" if CONTRADICTIONS else None


def test_a_movement_into_a_road_whose_lanes_start_past_zero_is_written(tmp_path):
    """Road 1 leads into road 2, whose lanes start 0.5 m along it: the export writes road 2's
    first section at 0 with the centre lane alone and its lanes in the second, the trace names
    them there, road 1's lane links road 2's lane, and the export reads back with the movement,
    which CARLA's parser follows."""
    if PAST_ZERO is None or not PAST_ZERO.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    m = korvane.read_opendrive(PAST_ZERO)
    assert m.connections() == [("lane/1/0", "lane/2/0")]
    lost, exported = movements_lost(m, tmp_path)
    assert lost == []
    written = written_lanes(exported)
    root = etree.parse(str(exported)).getroot()
    ids = {road.get("id"): road for road in root.iter("road")}
    first, second = (ids[written[f"lane/{r}/0"].split("/")[0]] for r in (1, 2))
    sections = second.find("lanes").findall("laneSection")
    assert [[int(lane.get("id")) for lane in section.iter("lane")] for section in sections] == [
        [0], [1, 0, -1]]
    road_2 = second.get("id")
    assert {lane: written[lane] for lane in ("lane/2/0", "lane/2/1")} == {
        "lane/2/0": f"{road_2}/1/-1", "lane/2/1": f"{road_2}/1/1"}
    successor = first.find("lanes/laneSection/right/lane/link/successor")
    assert successor is not None and successor.get("id") == "-1"
    pytest.importorskip("carla")
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    assert (written["lane/1/0"], written["lane/2/0"]) in again.followed
    assert movements_unfollowed(m, exported, again, named_pass=False) == []
