"""Lanelet2 exports of maps built with `connect` whose connecting lanes turn tighter than they are
wide, and of a read map whose connecting lane bends tighter than half its width (which `connect`
never lays), read back by lanelet2: its reader takes every lanelet the way its lane runs, and
its vehicle routing graph follows every driving join of the map; the lane whose inner boundary
is drawn in from past the turn's centre is named in the format warnings, and no movement is
named as lost. (The sentence for a movement no boundary can save is pinned in the native format
warnings table.)"""

import math

import pytest

import korvane
from generated_networks import network, turn_placement
from lanelet2_joins import Joins


def unfollowed(joins: Joins) -> list[str]:
    return [c["id"] for c in joins.driving_joins()
            if not joins.follows(c["from"]["lane"], c["to"]["lane"])]


def tight_turn(directory) -> korvane.Map:
    """A right turn through junction 9 read from an OpenDRIVE file: road 1 runs east to (0, 0),
    connecting road 2 turns south on a radius of 2.5 m, road 3 runs on south; one driving lane
    of 3.5 m each, so that the turning lane's centre line bends on 0.75 m and its inner boundary
    reaches 1 m past the turn's centre. `connect` lays no lane bending tighter than half its
    width (../shared/repro/generated/tight_turn_lanelets.py's inner lanes, 1.7 m long, now loop
    round wide: test_connecting_lanes.py); a file may hold one, and the reader keeps it."""
    radius = 2.5
    length = radius * math.pi / 2
    path = directory / "tight_turn.xodr"
    lane = """<lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving">{}<width sOffset="0" a="3.5" b="0" c="0" d="0"/>
      </lane></right></laneSection></lanes>"""
    path.write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="7" name="tight_turn"/>
  <road id="1" junction="-1" length="60">
    <link><successor elementType="junction" elementId="9"/></link>
    <planView><geometry s="0" x="-60" y="0" hdg="0" length="60"><line/></geometry></planView>
    {lane.format("")}
  </road>
  <road id="2" junction="9" length="{length!r}">
    <link><predecessor elementType="road" elementId="1" contactPoint="end"/>
      <successor elementType="road" elementId="3" contactPoint="start"/></link>
    <planView><geometry s="0" x="0" y="0" hdg="0" length="{length!r}">
      <arc curvature="{-1 / radius!r}"/></geometry></planView>
    {lane.format('<link><predecessor id="-1"/><successor id="-1"/></link>')}
  </road>
  <road id="3" junction="-1" length="60">
    <link><predecessor elementType="junction" elementId="9"/></link>
    <planView><geometry s="0" x="{radius!r}" y="{-radius!r}" hdg="{-math.pi / 2!r}" length="60">
      <line/></geometry></planView>
    {lane.format("")}
  </road>
  <junction id="9" name="j">
    <connection id="0" incomingRoad="1" connectingRoad="2" contactPoint="start">
      <laneLink from="-1" to="-1"/></connection>
  </junction>
</OpenDRIVE>
""", encoding="utf-8")
    return korvane.read_opendrive(path)


def test_the_inside_of_a_tight_turn_is_drawn_in_and_routed(tmp_path):
    # lane/2/0 turns right through a quarter turn, 3.5 m wide on a centre line bending on 0.75 m:
    # its inner boundary runs from the end of lane/1/0's, past the turn's centre, back to the
    # start of lane/3/0's. Written as its two ends it ran against the lane, lanelet2 took it the
    # other way round and followed neither lane/1/0 -> it -> lane/3/0. Drawn in, it steps across
    # towards the lane's centre line, runs round with the lane, and steps back out to its end.
    m = tight_turn(tmp_path)
    assert m.issues() == []
    joins = Joins.exported(m, tmp_path)
    assert joins.errors == []
    assert len(joins.driving_joins()) == 2
    assert unfollowed(joins) == []
    assert joins.read_turned() == []
    inner = joins.lanelet_map.laneletLayer[joins.lanelet["lane/2/0"]].rightBound
    points = [(p.x, p.y) for p in inner]
    assert [(round(x, 3), round(y, 3)) for x, y in (points[0], points[-1])] == [(0.0, -3.5),
                                                                              (-1.0, -2.5)]
    # Between its ends, a point for each of the lane's centre line's, nearer to it than the lane's
    # half width, each segment running on with the centre line's beside it.
    centre = m.lane_centerline("lane/2/0")
    drawn = points[1:-1]
    assert len(drawn) == len(centre)
    assert all((b[0] - a[0]) * (d[0] - c[0]) + (b[1] - a[1]) * (d[1] - c[1]) > 0
               for a, b, c, d in zip(drawn, drawn[1:], centre, centre[1:]))
    assert all(math.dist(p, c[:2]) < 1.749 for p, c in zip(drawn, centre))
    (drawn,) = [w for w in m.format_warnings() if "drawn in" in w]
    assert drawn.startswith(
        "lane lane/2/0 has a boundary that runs back against its road round a turn "
        "tighter than the lane is wide, so it is written drawn in from past the turn's centre to "
        "halfway between that and the lane's centre line, its ends kept where the lanes before and "
        "after it meet it, and moved by up to ")
    assert [w for w in m.format_warnings() if "lost to Lanelet2 routing" in w] == []


PLACEMENTS = [(turn, gap, lanes) for lanes in (1, 2, 3)
              for turn in (30, 45, 60, 90, 120, 150, 170, -30, -45, -60, -90, -120, -150, -170)
              for gap in (0.5, 1.0, 2.0, 4.0, 8.0)]


@pytest.mark.parametrize("lanes", [1, 2, 3])
def test_every_join_round_a_turn_placed_as_the_tight_turn_is_followed(lanes, tmp_path):
    # Two roads joined round one turn, right-hand and left-hand, of 30 to 170 degrees, their
    # ends 0.5 to 8 m apart: of each that validates, lanelet2 reads every lanelet the way its
    # lane runs and follows every driving join. (Before, 128 of 210 lost two joins each.)
    lost, built = {}, 0
    for turn, gap, count in PLACEMENTS:
        if count != lanes:
            continue
        m = turn_placement(turn, gap, lanes)
        try:
            m.validate()
        except ValueError as refused:
            assert "road/a" in str(refused) and "road/b" in str(refused)
            continue
        built += 1
        where = tmp_path / f"{turn}_{gap}"
        where.mkdir()
        joins = Joins.exported(m, where)
        if joins.errors or unfollowed(joins) or joins.read_turned():
            lost[(turn, gap)] = (joins.errors[:1], unfollowed(joins), joins.read_turned())
    # (Turned 150 degrees, the outer lanes' ends 0.6 to 2.4 m apart are refused: only loops of
    # 85 to 120 m turn them round.)
    assert built >= 44
    assert lost == {}


SEEDS = range(48)


@pytest.mark.parametrize("seeds", [SEEDS[k:k + 12] for k in range(0, len(SEEDS), 12)],
                         ids=lambda r: f"{r.start}-{r.stop - 1}")
def test_every_driving_join_of_a_generated_network_is_followed(seeds, tmp_path):
    # Networks of 3 to 8 polyline roads of 1 to 4 lanes a direction, 2 to 5 junctions with arms
    # at sharp angles among them, every pair of arms joined with `connect` (the pairs it refuses
    # left out), every seed of the range as it comes: lanelet2 reads every lanelet the way its
    # lane runs and follows every driving join.
    lost = {}
    for seed in seeds:
        m, _ = network(seed)
        where = tmp_path / str(seed)
        where.mkdir()
        joins = Joins.exported(m, where)
        if joins.errors or unfollowed(joins) or joins.read_turned():
            lost[seed] = (joins.errors[:1], unfollowed(joins), joins.read_turned())
    assert lost == {}
