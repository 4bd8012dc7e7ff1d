"""Random polyline roads in the SUMO export, every seed of the range as it comes: 2 to 40 points
0.8 to 30 m apart, turning up to 1.2 rad at a point (mostly one way, so that many come back
beside their start or wind round over themselves), 0 to 4 lanes a side of 2.5 to 4 m, some of
them tapering; alone, and joined in pairs through a junction with `connect`. netconvert builds
every lane, its pieces and the internal lanes between them taken together, within 5 % and 3 m
of the map lane's length, and sumo_warnings() names exactly the roads written in pieces.

The maps of a batch of seeds lie kilometres apart in one Map, so that one netconvert run builds
them all.
"""

from __future__ import annotations

import math
import random

import pytest

from consumers import netconvert_config, read_xml
from korvane import Map
from test_junctions import random_lanes
from test_sumo_lanes_built_whole import built_lane_lengths, plan_length, polyline_from

SEEDS = range(300)
BATCH = 25
APART = 5000.0  # metres between the maps of a batch

# The sentences that name a road written in pieces.
CUT = ("passes over or close beside a node it starts or ends at", "winds round over itself",
       "starts and ends at one node")


def polyline(rng, start, heading):
    """2 to 40 points from `start`, the first leg along `heading` (polyline_from)."""
    return polyline_from(rng, rng.randint(2, 40), start, heading)


def roads(seed: int, joined: bool):
    """The seed's roads, [(lanes, points)], the second one starting 8 to 40 m on from the first
    one's end, which `connect` joins to its start. A pair whose corner cannot be rounded,
    whose lanes do not pair, or one of whose movements `connect` cannot lay (no lane that wide
    runs forward between the ends without bending tighter than half its width) is drawn again
    from the same stream."""
    rng = random.Random(seed * 2 + joined)
    while True:
        points = polyline(rng, (0.0, 0.0, 0.0), rng.uniform(-math.pi, math.pi))
        drawn = [(random_lanes(rng, plan_length(points)), points)]
        if joined:
            (x0, y0, _), (x1, y1, _) = points[-2], points[-1]
            heading = math.atan2(y1 - y0, x1 - x0) + rng.uniform(-1.0, 1.0)
            gap = rng.uniform(8.0, 40.0)
            start = (round(x1 + gap * math.cos(heading), 3),
                     round(y1 + gap * math.sin(heading), 3), 0.0)
            points = polyline(rng, start, heading + rng.uniform(-1.0, 1.0))
            drawn.append((random_lanes(rng, plan_length(points)), points))
        try:
            one = Map(name="one")
            place(one, seed, drawn, 0.0)
            one.issues()
        except ValueError as e:
            if any(why in str(e) for why in ("cannot be rounded", "no lane of", "cannot connect")):
                continue
            raise
        return drawn


def place(m: Map, seed: int, drawn, dx: float) -> None:
    """Adds the seed's roads to `m`, `dx` metres along x, and joins a pair."""
    added = [m.add_road(lane_list, points=[(x + dx, y, z) for x, y, z in points],
                        name=f"s{seed}{'ab'[k]}")
             for k, (lane_list, points) in enumerate(drawn)]
    if len(added) == 2:
        m.connect(*added, junction=m.add_junction(f"j{seed}"), ends=("end", "start"))


def check_batch(seeds, joined: bool, tmp_path) -> None:
    m = Map(name="table")
    for k, seed in enumerate(seeds):
        place(m, seed, roads(seed, joined), k * APART)
    assert m.issues() == []
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = built_lane_lengths(tmp_path, prefix)
    off = []
    for lane, sumo in m.sumo_lane_ids():
        whole = plan_length(m.lane_centerline(lane))
        if not built.get(sumo, -math.inf) == pytest.approx(whole, rel=0.05, abs=3.0):
            off.append((lane, round(whole, 1), built.get(sumo)))
    assert off == []
    # The roads written in pieces are those sumo_warnings() names as cut.
    written = [e.get("id") for e in read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge")]
    in_pieces = {f"road/{e.split('.')[0]}" for e in written if ".p" in e}
    named = {w.split(" ")[0] for w in m.sumo_warnings() if any(c in w for c in CUT)}
    assert named == in_pieces


def batches():
    return [range(first, min(first + BATCH, SEEDS.stop)) for first in SEEDS[::BATCH]]


@pytest.mark.parametrize("seeds", batches(), ids=lambda r: f"{r.start}-{r.stop - 1}")
def test_netconvert_builds_every_lane_of_random_roads_at_its_length(seeds, tmp_path):
    check_batch(seeds, False, tmp_path)


@pytest.mark.parametrize("seeds", batches(), ids=lambda r: f"{r.start}-{r.stop - 1}")
def test_netconvert_builds_every_lane_of_random_road_pairs_at_its_length(seeds, tmp_path):
    # netconvert, left to draw a junction's outline itself, drew some of these out tens of
    # metres along a road whose line the other's end points along, and built that road's lanes
    # short by as much: each junction's node now carries the junction's outline.
    check_batch(seeds, True, tmp_path)
