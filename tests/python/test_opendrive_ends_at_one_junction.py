"""Roads both of whose ends meet one junction, and roads whose lanes start past their start, as
the OpenDRIVE export writes them, taken by korvane's own reader and by CARLA's parser (its client
wheel, offline) on the export and on the export of the map read back.

CARLA's parser leads a lane leaving a road whose link names a junction into every connecting
road listed in that junction's connections whose own link names the road, at either end, with a
lane link naming the lane's number there. The export names a road end instead of the junction
only where that would lead a lane into one the map does not join, and writes a junction's
connection only where a reader following the standard takes it from the end its movements
leave: so the export reads back with every movement and no sentence dropping or moving a
connection, and CARLA follows every movement the format warnings do not name and no other.
A lane that starts past its road's start leads out of it there for a reader only from a lane
section that starts there: such a road is written from its start, its lanes 0 m wide before they
begin, where a movement leaves them by its start.
"""

from __future__ import annotations

import concurrent.futures
import itertools
import math
import pathlib
import re

import pytest
from lxml import etree

import generated_networks
import korvane
from consumers import carla_lanes, lane_pairs_far, movements_unfollowed, pairs_not_held, written_lanes
from korvane import Lane, Map
from test_opendrive_movements import movements_lost
from test_read_opendrive_corpus import REPRO

CONVERSIONS = REPRO / "conversions" if REPRO else None
CONTRADICTIONS = REPRO / "contradictions" if REPRO else None

# The reader's sentences for a junction connection or a lane link it drops or reads elsewhere
# than written.
MOVED = re.compile(r"dropped|is taken|are taken|read at the ends where|read at that road's "
                   r"other end|left out")


def repro(folder: pathlib.Path | None, name: str) -> pathlib.Path:
    path = folder / name if folder else None
    if path is None or not path.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    return path


def read_exactly(m: Map, folder: pathlib.Path, name: str) -> dict:
    """The map exported and read back: what the reader says it dropped or moved, the movements
    the read-back map does not hold, and CARLA's parser on the export (None when the wheel is
    not there): the pairs of lanes it follows that the map does not join, those more than
    10 m apart, and the movements between lanes that meet it does not follow save those the
    format warnings name."""
    folder.mkdir(parents=True, exist_ok=True)
    lost, exported = movements_lost(m, folder)
    back = korvane.read_opendrive(exported)
    found = {"moved": [w for w in back.read_warnings() if MOVED.search(w)], "lost": lost}
    try:
        import carla  # noqa: F401
    except ImportError:
        return found
    again, output = carla_lanes(exported)
    assert again is not None, output
    found["not held"] = pairs_not_held(m, exported, again)
    found["far"] = lane_pairs_far(again)
    found["unfollowed"] = movements_unfollowed(m, exported, again)
    return found


def both_ways(m: Map, folder: pathlib.Path) -> tuple[dict, dict]:
    """read_exactly on the map and on the map its export reads back as."""
    first = read_exactly(m, folder / "map", "map")
    back = korvane.read_opendrive(folder / "map" / "export.xodr")
    return first, read_exactly(back, folder / "back", "back")


def clean(found: dict) -> dict:
    return {key: value for key, value in found.items() if value}


def test_a_1m_road_at_one_junction_reads_back_whole(tmp_path):
    """loop_1m_at_one_junction.xodr: road 50 (1 m) meets junction 100 at both ends. Its end is
    linked to the connecting road it leaves into (the junction lists connecting road 60, whose
    link names the road's start with a lane link a reader would follow out of its end), and no
    connection of the junction comes from that end: the export reads back with its 6 movements
    and no sentence, and CARLA follows every one and no other."""
    m = korvane.read_opendrive(repro(CONVERSIONS, "loop_1m_at_one_junction.xodr"))
    assert len(m.connections()) == 6
    first, back = both_ways(m, tmp_path)
    assert clean(first) == {} and clean(back) == {}
    root = etree.parse(str(tmp_path / "map" / "export.xodr")).getroot()
    roads = {road.get("id"): road for road in root.iter("road")}
    for junction in root.iter("junction"):
        for connection in junction.iter("connection"):
            link = roads[connection.get("incomingRoad")].find("link")
            named = [end.tag for end in link if end.get("elementType") == "junction"
                     and end.get("elementId") == junction.get("id")]
            assert len(named) == 1, etree.tostring(connection)


def generated_loops(seed: int, folder: str) -> tuple[int, dict, dict]:
    m, _ = generated_networks.loop_network(seed)
    first, back = both_ways(m, pathlib.Path(folder) / f"loops{seed}")
    return seed, clean(first), clean(back)


def test_generated_loops_and_short_pieces_read_back_whole_and_carla_follows_them(tmp_path):
    """generated_networks.loop_network, every seed of LOOP_SEEDS (a loop road and a short piece
    at every junction, both ends of each there): the export and the export of the map read
    back each read back with every movement and no sentence dropping or moving a connection,
    and CARLA's parser follows on each every movement the format warnings do not name, no
    pair the map does not join and none more than 10 m apart."""
    with concurrent.futures.ProcessPoolExecutor(3) as pool:
        found = list(pool.map(generated_loops, generated_networks.LOOP_SEEDS,
                              itertools.repeat(str(tmp_path))))
    assert len(found) >= 40
    assert [(seed, first, back) for seed, first, back in found if first or back] == []


def two_way(lanes: int) -> list[Lane]:
    return [Lane(3.5) for _ in range(lanes)] + [Lane(3.5, "backward") for _ in range(lanes)]


# Pairs joined by `connect` through junction j whose joined road meets j at both ends: a short
# piece lying between two arms' ends (so both its ends meet j), or a loop leaving j and coming
# back to it; joined to arm a at its start and to arm b at its end, with a and b also joined
# straight or not, and a's way back joined to the piece's end or not.
def piece_between(length: float, lanes, straight: bool, back: bool, handedness: str) -> Map:
    m = Map(name="piece", handedness=handedness)
    a = m.add_road(lanes(), start=(-80, 0, 0), end=(-14, 0, 0), name="a")
    b = m.add_road(lanes(), start=(14, 0, 0), end=(80, 0, 0), name="b")
    piece = m.add_road(lanes(), start=(-length / 2, 6, 0), end=(length / 2, 6, 0), name="piece")
    j = m.add_junction("j")
    m.connect(a, piece, junction=j, ends=("end", "start"))
    m.connect(piece, b, junction=j, ends=("end", "start"))
    if straight:
        m.connect(a, b, junction=j, ends=("end", "start"))
    if back:
        m.connect(piece, a, junction=j, ends=("start", "end"))
    return m


def loop_at(radius: float, lanes, straight: bool, back: bool, handedness: str) -> Map:
    m = Map(name="loop", handedness=handedness)
    a = m.add_road(lanes(), start=(-80, 0, 0), end=(-14, 0, 0), name="a")
    b = m.add_road(lanes(), start=(14, 0, 0), end=(80, 0, 0), name="b")
    at = lambda deg, r: (r * math.cos(math.radians(deg)), r * math.sin(math.radians(deg)), 0.0)
    loop = m.add_road(lanes(), points=[at(60, 14), at(60, 14 + radius), at(120, 14 + radius),
                                       at(120, 14)], name="loop")
    j = m.add_junction("j")
    m.connect(a, loop, junction=j, ends=("end", "start"))
    m.connect(loop, b, junction=j, ends=("end", "start"))
    if straight:
        m.connect(a, b, junction=j, ends=("end", "start"))
    if back:
        m.connect(loop, a, junction=j, ends=("start", "end"))
    return m


CONNECT_PAIRS = [
    (build, size, lanes, straight, back, handedness)
    for build, sizes in ((piece_between, (1.0, 4.0)), (loop_at, (30.0,)))
    for size in sizes
    for lanes in (1, 2)
    for straight in (False, True)
    for back in (False, True)
    for handedness in ("rht", "lht")
]


def connected_pair(case, folder: str):
    build, size, lanes, straight, back, handedness = case
    name = f"{build.__name__}_{size}_{lanes}_{straight}_{back}_{handedness}"
    try:
        m = build(size, lambda: two_way(lanes), straight, back, handedness)
        m.validate()
    except ValueError as refused:  # connect refuses a turn these ends cannot make
        return name, None, str(refused)[:200]
    first, again = both_ways(m, pathlib.Path(folder) / name)
    return name, first, again


def test_connect_pairs_whose_road_meets_one_junction_twice_read_back_whole(tmp_path):
    """CONNECT_PAIRS, each built by `connect`: the export and the export of the map read back
    each read back with every movement and no sentence dropping or moving a connection, and
    CARLA's parser follows every movement the format warnings do not name and joins no pair
    the map does not and none more than 10 m apart."""
    with concurrent.futures.ProcessPoolExecutor(3) as pool:
        found = list(pool.map(connected_pair, CONNECT_PAIRS, itertools.repeat(str(tmp_path))))
    built = [name for name, first, _ in found if first is not None]
    assert len(built) >= len(CONNECT_PAIRS) // 2, found
    assert [(name, clean(first), clean(back)) for name, first, back in found
            if first is not None and (clean(first) or clean(back))] == []
