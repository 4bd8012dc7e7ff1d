"""What SUMO's own tools make of an export beyond building it: which traffic lights the network
netconvert builds controls, against the ones `sumo_warnings()` counts and names; the
configuration, which has netconvert read the files without checking them against SUMO's
schemas (the tests' helper checks them); and trips drawn with the `.safe` weights, which all
arrive where a line their lane may not cross would have kept them from the lane their route
goes on from (`sumo` from the test extra)."""

from __future__ import annotations

import json
import re
import subprocess
import sys

import pytest

from consumers import NETCONVERT, SUMO_HOME, netconvert_config, read_xml
from korvane import Lane, Map
from test_read_opendrive_corpus import FOLDER

ENV = {"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"}


def lit_roads() -> tuple[Map, dict[str, str]]:
    """../shared/repro/generated/light_without_movement.py's four lights (at a and b, joined
    through junction j; at c, whose end beside j no movement leaves; at d, a dead end), and a
    fifth at e, whose lane into junction k has no movement while f's has: each light's id by
    its place."""
    m = Map(name="lights")
    two = [Lane(3.5, "backward"), Lane(3.5)]
    a = m.add_road(two, start=(0, 0, 0), end=(100, 0, 0), name="a")
    b = m.add_road(two, start=(120, 0, 0), end=(220, 0, 0), name="b")
    c = m.add_road(two, start=(110, 10, 0), end=(110, 100, 0), name="c")
    j = m.add_junction("j")
    m.connect(a, b, junction=j)
    lights = {}
    for place, road, end, lane in [("a", a, "end", 1), ("b", b, "start", 0),
                                   ("c", c, "start", 0)]:
        lights[place] = m.add_traffic_light(road.lane(lane), end, setback=1.0)
        line = m.add_stop_line(road.lane(lane), end, setback=1.0)
        m.add_traffic_light_rule([lights[place]], [road.lane(lane)], stop_line=line)
    d = m.add_road(two, start=(0, 50, 0), end=(80, 50, 0), name="d")
    lights["d"] = m.add_traffic_light(d.lane(1), "end", setback=1.0)
    m.add_traffic_light_rule([lights["d"]], [d.lane(1)])
    e = m.add_road(two, start=(0, -100, 0), end=(100, -100, 0), name="e")
    f = m.add_road(two, start=(120, -100, 0), end=(220, -100, 0), name="f")
    m.connect_lanes(f.lane(0), e.lane(0), junction=m.add_junction("k"))
    lights["e"] = m.add_traffic_light(e.lane(1), "end")
    lights["f"] = m.add_traffic_light(f.lane(0), "start")
    return m, lights


def test_the_lights_the_network_cannot_carry_are_named(tmp_path):
    m, lights = lit_roads()
    m.validate()
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output

    # The lights whose lane netconvert's network starts a controlled connection from.
    controlled = {(c.get("from"), c.get("fromLane"))
                  for c in read_xml(tmp_path / f"{prefix}.net.xml").iter("connection")
                  if c.get("tl")}
    sumo_lane = dict(m.sumo_lane_ids())
    lanes = {"a": "lane/a/1", "b": "lane/b/0", "c": "lane/c/0", "d": "lane/d/1",
             "e": "lane/e/1", "f": "lane/f/0"}
    carried = {place for place, lane in lanes.items()
               if tuple(sumo_lane[lane].rsplit("_", 1)) in controlled}
    assert carried == {"a", "b", "f"}
    # The trace ties to a written program the lights it carries and no other: e's junction
    # has a program (for f's movement), but e's trace leads to the node alone.
    trace = json.loads((tmp_path / f"{prefix}.sumo.trace.json").read_text(encoding="utf-8"))
    traced = {link["ir"]: link["ref"].split(":")[0] for link in trace["links"]
              if link.get("role") == "traffic_light"}
    assert {place for place, light in lights.items() if traced.get(light) == "tls"} == carried
    assert traced[lights["e"]] == "node"

    warnings = m.sumo_warnings()
    assert ("the IR holds no signal timing, so the junctions of the 3 traffic lights get a "
            "fixed-time program of the export's own: opposing approaches green together for "
            "35 s (25 s where a junction has more than two groups of them), then 3 s yellow and "
            "2 s all-red, with turns across oncoming traffic permissive") in warnings
    assert ("a SUMO traffic light switches the movements across a node, so the 3 traffic "
            "lights that govern none of them are not written: "
            f"{lights['c']} (its lanes lead into no junction), "
            f"{lights['d']} (its lanes lead into no junction), "
            f"{lights['e']} (no movement leaves its lanes)") in warnings


def test_the_configuration_reads_the_files_unchecked_and_the_tests_check_them(tmp_path):
    m = Map(name="arc")
    m.add_road([Lane(3.5, "backward"), Lane(3.5)],
               points=[(0, 0, 0), (3000, 400, 0), (6000, 0, 0)], name="long")
    prefix = m.export_sumo(tmp_path)
    # netconvert's own word on what the configuration sets.
    subprocess.run([str(NETCONVERT), "-c", f"{prefix}.netccfg", "--save-configuration",
                    "asked.cfg"], cwd=tmp_path, check=True, capture_output=True, env=ENV)
    validation = read_xml(tmp_path / "asked.cfg").find("report/xml-validation")
    assert validation is not None and validation.get("value") == "never"

    # A node file SUMO's schema refuses: netconvert on the configuration alone builds it, the
    # tests' helper (validation switched on by its own option) refuses it.
    nodes = tmp_path / f"{prefix}.nod.xml"
    nodes.write_text(nodes.read_text().replace("<node ", '<node colour="red" ', 1))
    assert netconvert_config(tmp_path, f"{prefix}.netccfg", validate=False).returncode == 0
    checked = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert checked.returncode != 0 and any("colour" in line for line in checked.errors), \
        checked.output


def fork(handedness: str) -> Map:
    """A two-lane road whose lanes, parted by a solid line, are entered from two roads, one
    each, and lead on to two others, one each, the other way round: a trip from a to x, or
    from b to y, must cross the line."""
    m = Map(name="fork", handedness=handedness)
    one = [Lane(3.5)]
    a = m.add_road(one, points=[(-300, 100, 0), (-100, 100, 0), (-30, 10, 0)], name="a")
    b = m.add_road(one, points=[(-300, -100, 0), (-100, -100, 0), (-30, -10, 0)], name="b")
    mid = m.add_road([Lane(3.5), Lane(3.5)], start=(0, 0, 0), end=(300, 0, 0), name="mid")
    x = m.add_road(one, points=[(330, 10, 0), (400, 100, 0), (600, 100, 0)], name="x")
    y = m.add_road(one, points=[(330, -10, 0), (400, -100, 0), (600, -100, 0)], name="y")
    into, out = m.add_junction("in"), m.add_junction("out")
    m.connect_lanes(a.lane(0), mid.lane(0), junction=into)
    m.connect_lanes(b.lane(0), mid.lane(1), junction=into)
    m.connect_lanes(mid.lane(0), y.lane(0), junction=out)
    m.connect_lanes(mid.lane(1), x.lane(0), junction=out)
    return m


def drive(directory, prefix: str, seed: int, trips: int = 200) -> tuple[int, int, str]:
    """`trips` cars drawn by randomTrips.py with the export's `.safe` weights, one a second,
    driven by `sumo`: the trips drawn, the cars that arrived and sumo's output."""
    drawn = directory / f"trips{seed}.xml"
    subprocess.run([sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n",
                    f"{prefix}.net.xml", "-o", str(drawn), "--weights-prefix", f"{prefix}.safe",
                    "-e", str(trips), "--seed", str(seed)],
                   cwd=directory, check=True, capture_output=True, env=ENV, timeout=120)
    done = subprocess.run([str(SUMO_HOME / "bin" / "sumo"), "-n", f"{prefix}.net.xml", "-r",
                           drawn.name, "--end", "5000", "--time-to-teleport", "300",
                           "--no-step-log", "--tripinfo-output", f"info{seed}.xml"],
                          cwd=directory, check=True, capture_output=True, text=True, env=ENV,
                          timeout=300)
    return (len(read_xml(drawn).findall("trip")),
            len(read_xml(directory / f"info{seed}.xml").findall("tripinfo")),
            done.stdout + done.stderr)


def built(m: Map, directory) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    return prefix


def lifted_lanes(m: Map) -> list[str]:
    """The lanes whose no-change line `sumo_warnings()` says is written crossable."""
    said = [w for w in m.sumo_warnings() if "the line is written crossable" in w]
    return re.findall(r"lane/\S+ \([a-z ]+\)", said[0]) if said else []


@pytest.mark.parametrize("handedness, sides", [("rht", ("right", "left")),
                                               ("lht", ("left", "right"))])
def test_trips_across_a_line_the_router_ignores_arrive(handedness, sides, tmp_path):
    m = fork(handedness)
    prefix = built(m, tmp_path)
    assert lifted_lanes(m) == [f"lane/mid/0 (to the {sides[0]})",
                               f"lane/mid/1 (to the {sides[1]})"]
    drawn, arrived, output = drive(tmp_path, prefix, seed=1)
    assert (drawn, arrived) == (200, 200), output
    assert "Teleporting" not in output, output


UNLINKED_SECTIONS = """<?xml version="1.0" encoding="UTF-8"?>
<OpenDRIVE>
  <header revMajor="1" revMinor="7" name="unlinked"/>
  <road name="r1" length="120" id="1" junction="-1">
    <link/>
    <planView><geometry s="0" x="0" y="0" hdg="0" length="120"><line/></geometry></planView>
    <lanes>
      <laneSection s="0">
        <center><lane id="0" type="none" level="false"/></center>
        <right><lane id="-1" type="driving" level="false">
          <width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right>
      </laneSection>
      <laneSection s="70">
        <center><lane id="0" type="none" level="false"/></center>
        <right><lane id="-1" type="driving" level="false">
          <width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right>
      </laneSection>
    </lanes>
  </road>
</OpenDRIVE>
"""


def test_trips_keep_off_a_joint_the_network_does_not_cross(tmp_path):
    # Two lane sections of one road whose lanes no link joins: the export writes no connection
    # between their edges (and has netconvert guess none), so no trip is drawn across them.
    import korvane
    (tmp_path / "unlinked.xodr").write_text(UNLINKED_SECTIONS, encoding="utf-8")
    m = korvane.read_opendrive(tmp_path / "unlinked.xodr")
    prefix = built(m, tmp_path)
    drawn, arrived, output = drive(tmp_path, prefix, seed=1, trips=50)
    assert (drawn, arrived) == (50, 50), output


@pytest.mark.skipif(FOLDER is None, reason="no corpus of OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive) and KORVANE_OPENDRIVE_CORPUS names none")
def test_trips_drawn_on_carla_town03_all_arrive(tmp_path):
    # Road 52's two lanes, parted by a solid line, are entered from four roads, two a side,
    # and lead to two: the line is written crossable both ways, and no car waits at it.
    import korvane
    m = korvane.read_opendrive(FOLDER / "carla__Town03.xodr")
    prefix = built(m, tmp_path)
    assert lifted_lanes(m) == ["lane/52/3 (to the right)", "lane/52/4 (to the left)"]
    for seed in (1, 2):
        drawn, arrived, output = drive(tmp_path, prefix, seed)
        assert (drawn, arrived) == (200, 200), output
        assert "Teleporting" not in output, output
