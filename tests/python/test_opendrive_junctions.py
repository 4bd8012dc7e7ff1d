"""Junctions, controllers and signals in the OpenDRIVE text, read by the 1.7 XSD, the
asam-qc-opendrive checker and netconvert; every movement through a junction is a connection
between the edges of its two roads in the network netconvert builds."""

import pathlib
import re
import runpy

import pytest

import korvane
import maps
from korvane import Lane, Map
from consumers import carla_waypoints, netconvert, opendrive_checker, read_net  # noqa: F401

ROOT = pathlib.Path(__file__).resolve().parents[2]


def arm(m, name, start, end):
    return m.add_road(
        [Lane(3.5, "backward", left_marking="broken"), Lane(3.5, left_marking="broken"),
         Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15)),
         Lane(2.0, type_="sidewalk", side="right", height=(0.15, 0.15))],
        start=start, end=end, name=name)


def junction_of(m, arms):
    """Arms as (name, start, end, end meeting the junction); every pair connected."""
    roads = [(arm(m, name, s, e), meets) for name, s, e, meets in arms]
    j = m.add_junction("j")
    for i, (a, a_end) in enumerate(roads):
        for b, b_end in roads[i + 1:]:
            m.connect(a, b, junction=j, ends=(a_end, b_end))
    return roads


def signalised_crossroads():
    m = Map(name="crossroads")
    roads = junction_of(m, [("west", (-60, 0, 0), (-10, 0, 0), "end"),
                            ("south", (0, -60, 0), (0, -10, 0), "end"),
                            ("east", (10, 0, 0), (60, 0, 0), "start"),
                            ("north", (0, 10, 0), (0, 60, 0), "start")])
    for road, meets in roads:
        lane = road.lane(1 if meets == "end" else 0)
        stop = m.add_stop_line(lane, meets, setback=1.0)
        if road.id in ("road/west", "road/east"):
            light = m.add_traffic_light(lane, meets, height=5.0, setback=1.0)
            m.add_traffic_light_rule([light], [lane], stop_line=stop)
        else:
            m.add_traffic_sign(lane, "206", meets, setback=2.0)
    (west, _), (south, _), (east, _), (north, _) = roads
    m.add_right_of_way([west.lane(1), east.lane(0)], [south.lane(1), north.lane(0)])
    return m


def t_junction():
    return maps.t_junction(Map(name="tee"))


def small_town():
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def grid_town():
    return maps.build_grid_town(Map(name="grid"), 3).map


MAPS = [signalised_crossroads, t_junction, small_town, grid_town]


def odr_road(m):
    """The OpenDRIVE road id of each map road: its position among the roads."""
    return {road: str(i) for i, road in enumerate(m.road_ids())}


def road_of_lane(lane):
    return "road/" + lane[len("lane/"):].rsplit("/", 1)[0]


def sumo_road(edge_id):
    return edge_id.lstrip("-").split("#")[0]


@pytest.mark.parametrize("make", MAPS, ids=[f.__name__ for f in MAPS])
def test_junction_maps_are_read_by_the_real_consumers(tmp_path, opendrive_checker, make, capsys):
    m = make()
    capsys.readouterr()
    path = tmp_path / "map.xodr"
    path.write_text(m.to_opendrive_xml(), encoding="utf-8")

    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []
    net = read_net(netconvert(path))

    # Movements through a junction: an ordinary lane into a connecting road and out again.
    ids = odr_road(m)
    connections = m.connections()
    onward = {}
    for a, b in connections:
        onward.setdefault(a, []).append(b)
    connecting = {road for road in m.road_ids() if road.count("/") > 1}
    movements = {(ids[road_of_lane(a)], ids[road_of_lane(c)])
                 for a, b in connections
                 if road_of_lane(a) not in connecting and road_of_lane(b) in connecting
                 for c in onward.get(b, [])}
    assert movements
    joined = {(sumo_road(edge.getID()), sumo_road(to.getID()))
              for edge in net.getEdges() for to in edge.getOutgoing()}
    assert movements <= joined, sorted(movements - joined)


# ---- junctions of a read map that OpenDRIVE cannot hold ----------------------------------

UNWRITTEN = ["junction_empty", "junction_incoming_left_out"]


@pytest.mark.parametrize("name", UNWRITTEN)
def test_a_junction_with_no_connection_left_is_named_by_no_record(tmp_path, name):
    """Road 1 leads into junction 100, which has no connection (or none once its incoming road
    of no length is left out on reading): the OpenDRIVE export and the CARLA package's .xodr
    write no junction and name none, every other link resolves, the format warnings say so, and
    CARLA's parser loads both files and finds the lanes."""
    from opendrive_references import dangling_references
    from test_read_opendrive_corpus import REPRO
    path = REPRO / "conversions" / f"{name}.xodr" if REPRO else None
    if path is None or not path.is_file():
        pytest.skip("no ../shared/repro/conversions beside the checkout and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    m = korvane.read_opendrive(path)
    assert m.issues() == []
    written = tmp_path / "map.xodr"
    m.export_opendrive(written)
    package = pathlib.Path(m.export_carla(tmp_path / "carla")["xodr"])
    for xodr in (written, package):
        text = xodr.read_text(encoding="utf-8")
        assert dangling_references(text) == [], xodr
        assert "<junction " not in text and 'elementType="junction"' not in text
        assert set(re.findall(r'<road [^>]*junction="([^"]*)"', text)) == {"-1"}
        found = carla_waypoints(xodr)
        assert found.returncode == 0, found.output
        assert found.waypoints
    assert ("junction junction/100 has no connection from a road outside it, and an OpenDRIVE "
            "junction needs one, so it is not written: the roads that lead to it are written "
            "without that link, and its connecting roads as roads of no junction"
            in m.format_warnings())
