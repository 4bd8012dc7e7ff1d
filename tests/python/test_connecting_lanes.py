"""Map.connect through a junction lays every connecting lane forward from end to end, or the
build refuses the movement naming both roads; validate() holds the connecting lanes a map
makes to that, and leaves a read map's as its file has them."""

import json
import math
import random
import runpy

import pytest

import korvane
from korvane import Lane, Map
from consumers import carla_joined_roads
from error_capture import error_of as raised
from lane_turns import MOST_TURN, turn_back
from test_junctions import random_lanes
from test_opendrive_movements import numbering
from test_read_opendrive_corpus import REPRO

# Every export, each with the file or folder it writes.
EXPORTS = (("opendrive", "m.xodr"), ("lanelet2", "m.osm"), ("osm", "plain.osm"),
           ("sumo", "sumo"), ("gpudrive", "scene.json"), ("clipgt", "clip"), ("carla", "carla"))


def connecting_turns(m, junction="j") -> dict[str, float]:
    """The sharpest turn (degrees) of each connecting lane's centre line in `junction`, between
    steps of a centimetre or more."""
    return {lane: turn_back(m.lane_centerline(lane), 0.01) for lane in m.lane_ids()
            if lane.startswith(f"lane/{junction}/")}


def export_everything(m, directory) -> float:
    """Writes every export into `directory`; the sharpest turn of a lane the GPUDrive scene
    writes."""
    for name, target in EXPORTS:
        getattr(m, "export_" + name)(directory / target)
    scene = json.loads((directory / "scene.json").read_text(encoding="utf-8"))
    return max((turn_back([(p["x"], p["y"]) for p in road["geometry"]], 0.01)
                for road in scene["roads"] if road["type"] == "lane"), default=0.0)


def test_the_shared_map_whose_connecting_lanes_folded_back_runs_forward(tmp_path):
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    # The script validates the map itself.
    m = runpy.run_path(str(REPRO / "generated" / "connect_lanes_fold.py"))["m"]
    turns = connecting_turns(m)
    assert sorted(turns) == ["lane/j/a_1_b_2/0", "lane/j/a_2_b_3/0", "lane/j/b_0_a_0/0"]
    assert max(turns.values()) < 5.0, turns
    assert export_everything(m, tmp_path) <= MOST_TURN


def looping_pair() -> Map:
    """Road a runs north to the origin; road b starts 30 m south of it and 10 m east, running
    east: both movements between them turn round through 270 degrees."""
    m = Map(name="loop")
    a = m.add_road([Lane(3.5, "forward"), Lane(3.5, "backward")],
                   points=[(0, -100, 0), (0, 0, 0)], name="a")
    b = m.add_road([Lane(3.5, "forward"), Lane(3.0, "backward")],
                   points=[(10, -30, 0), (110, -30, 0)], name="b")
    assert m.connect(a, b, junction=m.add_junction("j")) == [("lane/a/0", "lane/b/0"),
                                                             ("lane/b/1", "lane/a/1")]
    return m


def test_movements_round_to_an_end_behind_loop_forward(tmp_path):
    m = looping_pair()
    m.validate()
    lengths = {lane: sum(math.dist(p[:2], q[:2]) for p, q in zip(line, line[1:]))
               for lane in connecting_turns(m) for line in [m.lane_centerline(lane)]}
    assert lengths == pytest.approx({"lane/j/a_0_b_0/0": 180.10082410031805,
                                     "lane/j/b_1_a_1/0": 189.87980977414355}, abs=1e-6)
    assert max(connecting_turns(m).values()) < 10.0
    assert export_everything(m, tmp_path) <= MOST_TURN
    # CARLA's parser leads each road into its loop and the loop into the other road.
    _, roads = numbering(m, tmp_path / "numbered.xodr")
    written = {road: odr for odr, road in roads.items()}
    joined = carla_joined_roads(tmp_path / "numbered.xodr")
    for a, loop, b in (("a", "j/a_0_b_0", "b"), ("b", "j/b_1_a_1", "a")):
        assert (written[f"road/{a}"], written[f"road/{loop}"]) in joined
        assert (written[f"road/{loop}"], written[f"road/{b}"]) in joined


def a_into_b(start, heading: float) -> Map:
    """Road a runs north to the origin; road b runs 100 m from `start` heading `heading`
    degrees; one forward lane of 3.5 m each, a's end joined to b's start."""
    m = Map(name="a_into_b")
    a = m.add_road([Lane(3.5, "forward")], points=[(0, -100, 0), (0, 0, 0)], name="a")
    toward = (math.cos(math.radians(heading)), math.sin(math.radians(heading)))
    b = m.add_road([Lane(3.5, "forward")],
                   points=[(*start, 0), (start[0] + 100 * toward[0], start[1] + 100 * toward[1], 0)],
                   name="b")
    m.connect(a, b, junction=m.add_junction("j"))
    return m


def test_a_lane_that_cannot_run_forward_is_refused_naming_both_roads(tmp_path):
    # b starts 3 m behind a's end and 1 m beside it, the same way: a lane from the one into
    # the other would have to loop round in 3 m.
    refusal = ("cannot connect road/a to road/b: through junction/j, no lane 3.50 m wide runs "
               "forward from lane/a/0 at the end of road/a into lane/b/0 at the start of road/b, "
               "as their ends are 3.162 m apart and the turn between them is too tight for its "
               "width; give the junction more room between the two road ends, or turn them to "
               "face each other")
    m = a_into_b((1, -3), 90)
    for call in (m.validate, m.issues, lambda: m.export_opendrive(tmp_path / "m.xodr")):
        assert raised(call) == (ValueError, refusal, ["while building road/j/a_0_b_0"])
    # Ahead of a's end instead, the lane is laid.
    m = a_into_b((1, 30), 90)
    m.validate()
    assert max(connecting_turns(m).values()) < 1.0


def random_pair(seed: int):
    """Two straight roads of 0 to 4 lanes a side (one at least, some tapering), the ends to
    join 0.1 to 200 m apart and each road facing any way, and the ends drawn."""
    rng = random.Random(seed)
    m = Map(name=f"pair{seed}")
    ends = (rng.choice(("start", "end")), rng.choice(("start", "end")))
    gap = 0.1 * 2000 ** rng.random()
    bearing = rng.uniform(-math.pi, math.pi)
    joints = [(0.0, 0.0, 0.0), (gap * math.cos(bearing), gap * math.sin(bearing),
                                rng.uniform(-2, 2))]
    roads = []
    for name, end, joint in zip("ab", ends, joints):
        length = rng.uniform(15, 120)
        heading = rng.uniform(-math.pi, math.pi)
        far = (joint[0] + length * math.cos(heading), joint[1] + length * math.sin(heading),
               joint[2] + rng.uniform(-3, 3))
        points = [far, joint] if end == "end" else [joint, far]
        roads.append(m.add_road(random_lanes(rng, length), points=points, name=name))
    return m, roads, ends


@pytest.mark.parametrize("seed", range(240))
def test_random_pairs_joined_through_a_junction_run_forward_or_are_refused(seed, tmp_path):
    m, roads, ends = random_pair(seed)
    try:
        m.connect(*roads, junction=m.add_junction("j"), ends=ends)
        m.validate()
    except ValueError as e:
        # The lanes do not pair, or a movement cannot be laid: either way both roads named.
        assert str(e).startswith(("no lane of road/a pairs with a lane of road/b",
                                  "no lane of road/b pairs with a lane of road/a",
                                  "cannot connect road/a to road/b: through junction/j",
                                  "cannot connect road/b to road/a: through junction/j")), str(e)
        return
    turns = connecting_turns(m)
    assert max(turns.values(), default=0.0) <= MOST_TURN, turns
    assert export_everything(m, tmp_path) <= MOST_TURN


def test_a_read_connecting_road_that_folds_keeps_its_fold_and_validates(tmp_path):
    # A connecting road of two 5 m lines, the second turned 0.6 rad, with a lane 8 m wide: its
    # centre line steps back at the joint, as the file has it.
    path = tmp_path / "kinked.xodr"
    path.write_text("""<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="7" name="kinked"/>
  <road id="1" junction="-1" length="20">
    <link><successor elementType="junction" elementId="9"/></link>
    <planView><geometry s="0" x="0" y="0" hdg="0" length="20"><line/></geometry></planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving"><width sOffset="0" a="8" b="0" c="0" d="0"/></lane>
      </right></laneSection></lanes>
  </road>
  <road id="2" junction="9" length="10">
    <link><predecessor elementType="road" elementId="1" contactPoint="end"/></link>
    <planView>
      <geometry s="0" x="20" y="0" hdg="0" length="5"><line/></geometry>
      <geometry s="5" x="25" y="0" hdg="-0.6" length="5"><line/></geometry>
    </planView>
    <lanes><laneSection s="0"><center><lane id="0" type="none"/></center>
      <right><lane id="-1" type="driving"><link><predecessor id="-1"/></link>
        <width sOffset="0" a="8" b="0" c="0" d="0"/></lane></right></laneSection></lanes>
  </road>
  <junction id="9" name="j">
    <connection id="0" incomingRoad="1" connectingRoad="2" contactPoint="start">
      <laneLink from="-1" to="-1"/></connection>
  </junction>
</OpenDRIVE>
""", encoding="utf-8")
    m = korvane.read_opendrive(path)
    assert turn_back(m.lane_centerline("lane/2/0"), 0.01) > 150.0
    m.validate()
    assert m.issues() == []
