"""Map.export_sumo, sumo_lane_ids and sumo_warnings from Python, and what SUMO's own tools make
of the export: netconvert builds every network, sumolib reads it, randomTrips.py draws trips
on the weights, and the trace follows the built network's internal lanes."""

from __future__ import annotations

import json
import math
import pathlib
import re
import runpy
import subprocess
import sys

import pyproj
import pytest

from error_capture import error_of

import maps
from consumers import SUMO_HOME, check_network, netconvert_config, read_xml
from korvane import Lane, Map, Trace

ROOT = pathlib.Path(__file__).resolve().parents[2]
FORBIDDEN = ("Could not set loaded connection", "Discarding invalid crossing", "stopOffset")
ENDINGS = ["nod.xml", "edg.xml", "con.xml", "tll.xml", "netccfg", "safe.src.xml",
           "safe.dst.xml", "safe.via.xml"]


def small_town() -> Map:
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"), run_name="town")["m"]


def two_way_road() -> Map:
    m = Map(name="road")
    maps.straight_road(m)
    return m


def crossroads(handedness: str) -> Map:
    m = Map(name=f"cross {handedness}", handedness=handedness)
    maps.crossroads(m)
    return m


def grid_town() -> Map:
    m = Map(name="grid")
    maps.build_grid_town(m, 3)
    return m


def curved_road() -> Map:
    m = Map(name="curve")
    m.add_road(maps.two_way(), points=[(0, 0, 0), (100, 0, 0), (150, 60, 0), (150, 160, 0)],
               name="bend")
    return m


def southern_utm() -> Map:
    m = Map(name="cape", origin=(-33.9, 18.4, 0.0), projection="utm")
    maps.straight_road(m)
    return m


# name -> (map builder, curve lateral acceleration)
MAPS = {
    "road": (two_way_road, None),
    "tee": (lambda: maps.t_junction(Map(name="tee")), None),
    "rht": (lambda: crossroads("rht"), None),
    "lht": (lambda: crossroads("lht"), None),
    "grid": (grid_town, None),
    "town": (small_town, None),
    "curve": (curved_road, 2),
    "south": (southern_utm, None),
}


@pytest.fixture(scope="module", params=sorted(MAPS))
def built(request, tmp_path_factory):
    """A fixture map exported into a directory of its own and built there by netconvert."""
    make, acceleration = MAPS[request.param]
    m = make()
    directory = tmp_path_factory.mktemp(request.param)
    prefix = m.export_sumo(directory, curve_lateral_acceleration=acceleration)
    return request.param, m, directory, prefix, netconvert_config(directory, f"{prefix}.netccfg")


def test_netconvert_builds_every_export(built):
    name, _, directory, prefix, run = built
    assert run.returncode == 0, run.output
    assert run.errors == []
    assert run.warnings(*FORBIDDEN) == []
    # Each sidewalk is the outer lane of its side's edge, so netconvert walks every one.
    assert [line for line in run.output.splitlines() if "Warning:" in line] == []
    assert (directory / f"{prefix}.net.xml").is_file()


def location(directory: pathlib.Path, prefix: str) -> dict[str, str]:
    return dict(read_xml(directory / f"{prefix}.nod.xml").find("location").attrib)


def shape_points(text: str):
    for point in text.split():
        x, y, _ = point.split(",")
        yield float(x), float(y)


def test_sumolib_reads_what_the_export_wrote(built):
    name, m, directory, prefix, _ = built
    net = check_network(directory, prefix)
    assert (read_xml(directory / f"{prefix}.net.xml").get("lefthand") == "true") == (name == "lht")
    if name == "curve":
        assert net.getEdge("bend.fwd.p1") and net.getEdge("bend.bwd.p2")

    written = location(directory, prefix)
    offset = tuple(float(v) for v in written["netOffset"].split(","))
    # netconvert writes the offset with its own two decimals; a UTM offset (minus the origin's
    # easting and northing) has more, so the origin comes back within half a centimetre.
    utm = name == "south"
    assert net.getLocationOffset() == pytest.approx(offset, abs=0.005 if utm else 1e-9)
    # The origin, from the projection the export wrote (a UTM map's is the one given).
    words = dict(w.split("=") for w in written["projParameter"].split() if "=" in w)
    latitude, longitude = ((-33.9, 18.4) if name == "south"
                           else (float(words["+lat_0"]), float(words["+lon_0"])))
    lon, lat = net.convertXY2LonLat(0, 0)
    assert (lon, lat) == pytest.approx((longitude, latitude), abs=1e-7 if utm else 1e-9)

    points = []
    for node in read_xml(directory / f"{prefix}.nod.xml").findall("node"):
        points.append((float(node.get("x")), float(node.get("y"))))
    for edge in read_xml(directory / f"{prefix}.edg.xml").iter("edge"):
        points += shape_points(edge.get("shape"))
        for lane in edge.iter("lane"):
            points += shape_points(lane.get("shape"))
    for connection in read_xml(directory / f"{prefix}.con.xml").iter("connection"):
        points += shape_points(connection.get("shape", ""))
    # As sumolib's convertXY2LonLat does it, with the offset as the export wrote it.
    projection = pyproj.Proj(written["projParameter"])
    geo = [projection(x - offset[0], y - offset[1], inverse=True) for x, y in points]
    expected = [min(g[0] for g in geo), min(g[1] for g in geo),
                max(g[0] for g in geo), max(g[1] for g in geo)]
    box = [float(v) for v in written["origBoundary"].split(",")]
    assert box == pytest.approx(expected, abs=1e-8)


@pytest.mark.parametrize("built", ["town"], indirect=True)
def test_the_trace_follows_the_built_network(built, tmp_path):
    _, m, directory, prefix, _ = built
    dump = tmp_path / "town.ir.json"
    m.export_ir(dump)
    trace_file = directory / f"{prefix}.sumo.trace.json"
    net_file = directory / f"{prefix}.net.xml"
    Trace.load(dump, trace_file, net_file)  # the check passes

    trace = Trace.load(dump, trace_file)
    internal, added = trace.add_sumo_net(net_file)
    assert internal > 0
    # An internal lane of a movement (":j_cross_{n}_{i}"; crossings and walking areas are
    # ":j_cross_c{n}_0" and ":j_cross_w{n}_0").
    lane = next(lane.get("id") for lane in read_xml(net_file).iter("lane")
                if lane.get("id").startswith(":j_cross_")
                and lane.get("id")[len(":j_cross_")].isdigit())
    assert trace.to_ir("sumo", lane)

    # The same network without one plain edge is not the one the export wrote.
    text = net_file.read_text()
    start = text.index('<edge id="west.fwd"')
    end = text.index("</edge>", start) + len("</edge>")
    broken = tmp_path / "broken.net.xml"
    broken.write_text(text[:start] + text[end:])
    with pytest.raises(ValueError, match="its edges are not the ones the export wrote"):
        Trace.load(dump, trace_file).add_sumo_net(broken)


def weights(path: pathlib.Path) -> dict[str, float]:
    return {e.get("id"): float(e.get("value")) for e in read_xml(path).iter("edge")}


def sumo_tool(directory: pathlib.Path, command: list[str]) -> str:
    """A SUMO program or tool run in the directory; its output."""
    done = subprocess.run(command, check=True, capture_output=True, text=True, cwd=directory,
                          timeout=120, env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})
    return done.stdout + done.stderr


def draw_trips(directory: pathlib.Path, prefix: str, out: pathlib.Path, *options: str) -> None:
    sumo_tool(directory, [sys.executable, str(SUMO_HOME / "tools" / "randomTrips.py"), "-n",
                          str(directory / f"{prefix}.net.xml"), "-o", str(out), *options])


def random_trips(directory: pathlib.Path, prefix: str) -> list[tuple[str, str]]:
    trips = directory / "trips.xml"
    draw_trips(directory, prefix, trips, "--weights-prefix", str(directory / f"{prefix}.safe"),
               "-e", "200", "--seed", "7", "--min-distance", "0")
    return [(t.get("from"), t.get("to")) for t in read_xml(trips).iter("trip")]


@pytest.mark.parametrize("built", ["grid", "town"], indirect=True)
def test_random_trips_follow_the_weights(built):
    _, _, directory, prefix, _ = built
    src = weights(directory / f"{prefix}.safe.src.xml")
    dst = weights(directory / f"{prefix}.safe.dst.xml")
    trips = random_trips(directory, prefix)
    assert trips
    assert all(src[a] > 0 and dst[b] > 0 for a, b in trips)


def sumo_run(directory: pathlib.Path, *args: str) -> str:
    return sumo_tool(directory, [str(SUMO_HOME / "bin" / "sumo"), *args])


@pytest.mark.parametrize("built", ["grid"], indirect=True)
def test_cars_drawn_on_the_weights_all_get_through_the_signalised_grid(built):
    # 300 cars, one every two seconds, from any street that leads into the grid to any it
    # leads to, through junctions run by the exported programs: every trip can be driven, and
    # every car arrives without being teleported. (One a second, with trips starting inside
    # the grid too, jams it under netconvert's own programs as under the export's.)
    _, _, directory, prefix, _ = built
    trips = directory / "cars.trips.xml"
    draw_trips(directory, prefix, trips, "--weights-prefix", str(directory / f"{prefix}.safe"),
               "-e", "600", "-p", "2", "--seed", "11")
    assert len(read_xml(trips).findall("trip")) == 300
    output = sumo_run(directory, "-n", f"{prefix}.net.xml", "-r", trips.name, "--end", "1200",
                      "--time-to-teleport", "300", "--no-step-log", "--duration-log.statistics",
                      "--tripinfo-output", "cars.tripinfo.xml")
    assert len(read_xml(directory / "cars.tripinfo.xml").findall("tripinfo")) == 300, output
    assert "Teleports" not in output and "No connection" not in output, output


@pytest.mark.parametrize("built", ["grid"], indirect=True)
def test_pedestrians_walk_every_sidewalk_of_the_grid(built):
    # Every sidewalk is the outer lane of its side's edge, so each junction corner is a walking
    # area joining two sidewalks; the walks randomTrips finds (the grid has no crosswalk, so a
    # walk keeps to its block's corner) all arrive.
    _, _, directory, prefix, _ = built
    walks = directory / "walks.xml"
    draw_trips(directory, prefix, walks, "--pedestrians", "--validate", "-e", "60", "-p", "1",
               "--seed", "5")
    persons = read_xml(walks).findall("person")
    assert len(persons) >= 30
    output = sumo_run(directory, "-n", f"{prefix}.net.xml", "-r", walks.name, "--end", "3600",
                      "--no-step-log", "--tripinfo-output", "walks.tripinfo.xml")
    assert len(read_xml(directory / "walks.tripinfo.xml").findall("personinfo")) == len(persons), \
        output
    net = read_xml(directory / f"{prefix}.net.xml")
    walking_areas = [e for e in net.iter("edge") if e.get("function") == "walkingarea"]
    # Four corners at each junction, and one round the dead end of each stub street.
    assert len(walking_areas) == 9 * 4 + 12


def test_people_walk_along_a_street_through_an_interchange(tmp_path):
    # At each terminal of the diamond the street's sidewalks meet slip roads without any: a
    # crossing over each slip road's mouth lets netconvert build the walking areas round the
    # terminal, and people walk the street from end to end, both ways.
    m = Map(name="diamond")
    maps.diamond_street(m)
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert run.returncode == 0 and run.errors == []
    net = read_xml(tmp_path / f"{prefix}.net.xml")
    crossings = sorted((e.get("id").rsplit("_c", 1)[0], e.get("crossingEdges"))
                       for e in net.iter("edge") if e.get("function") == "crossing")
    assert crossings == [(":j_eastfield_left", "eastfield_left_off.fwd"),
                         (":j_eastfield_left", "eastfield_left_on.fwd"),
                         (":j_eastfield_right", "eastfield_right_off.fwd"),
                         (":j_eastfield_right", "eastfield_right_on.fwd")]
    walking = [e.get("id") for e in net.iter("edge") if e.get("function") == "walkingarea"]
    assert sum(w.startswith(":j_eastfield_") for w in walking) == 8
    (tmp_path / "walks.xml").write_text(
        '<routes>\n'
        '<person id="north" depart="0"><personTrip from="eastfield_cross_0.fwd"'
        ' to="eastfield_cross_2.fwd"/></person>\n'
        '<person id="south" depart="0"><personTrip from="eastfield_cross_2.bwd"'
        ' to="eastfield_cross_0.bwd"/></person>\n</routes>\n')
    output = sumo_run(tmp_path, "-n", f"{prefix}.net.xml", "-r", "walks.xml", "--end", "3600",
                      "--no-step-log", "--tripinfo-output", "walks.tripinfo.xml")
    walked = {p.get("id"): float(p.find("walk").get("routeLength"))
              for p in read_xml(tmp_path / "walks.tripinfo.xml").iter("personinfo")}
    assert walked == pytest.approx({"north": 973.38, "south": 973.38}, abs=0.01), output


def test_netconvert_builds_a_larger_grid_town_without_a_warning(tmp_path):
    m = Map(name="grid6")
    maps.build_grid_town(m, 6)
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert run.returncode == 0
    assert [line for line in run.output.splitlines() if "Warning:" in line] == []


def test_600_cars_through_the_grid_with_our_programs_and_netconverts(tmp_path):
    # One car every two seconds for twenty minutes, drawn on the weights, through the same
    # files built once with the exported programs and once with netconvert's own: every car
    # arrives within the hour either way.
    m = Map(name="grid")
    maps.build_grid_town(m, 3)
    prefix = m.export_sumo(tmp_path)
    config = (tmp_path / f"{prefix}.netccfg").read_text()
    (tmp_path / "own.netccfg").write_text(
        re.sub(r"\s*<tllogic-files[^>]*/>", "", config).replace(f"{prefix}.net.xml", "own.net.xml"))
    for name in (f"{prefix}.netccfg", "own.netccfg"):
        assert netconvert_config(tmp_path, name).returncode == 0
    draw_trips(tmp_path, prefix, tmp_path / "cars.xml", "--weights-prefix",
               str(tmp_path / f"{prefix}.safe"), "-e", "1200", "-p", "2", "--seed", "1")
    for net in (f"{prefix}.net.xml", "own.net.xml"):
        output = sumo_run(tmp_path, "-n", net, "-r", "cars.xml", "--end", "3600",
                          "--time-to-teleport", "300", "--no-step-log",
                          "--tripinfo-output", f"{net}.tripinfo.xml")
        assert len(read_xml(tmp_path / f"{net}.tripinfo.xml").findall("tripinfo")) == 600, output


def test_random_trips_stay_on_the_larger_network(tmp_path):
    m = Map(name="two")
    for name, x0, length in (("small", 0, 100), ("large", 5000, 300)):
        a = maps.straight_road(m, f"{name}_a", length=length, start=(x0, 0, 0))
        b = maps.straight_road(m, f"{name}_b", length=length, start=(x0 + length, 0, 0))
        m.connect(a, b, ends=("end", "start"))
    prefix = m.export_sumo(tmp_path)
    assert netconvert_config(tmp_path, f"{prefix}.netccfg").returncode == 0
    trips = random_trips(tmp_path, prefix)
    assert trips
    assert {edge.split(".")[0] for trip in trips for edge in trip} <= {"large_a", "large_b"}


def files_of(directory: pathlib.Path) -> list[str]:
    return sorted(p.name for p in directory.iterdir())


def test_export_sumo_writes_the_file_set(tmp_path):
    town = small_town()
    deep = tmp_path / "a" / "b"
    assert town.export_sumo(deep) == "small_town"
    names = [f"small_town.{ending}" for ending in ENDINGS]
    assert files_of(deep) == sorted(names + ["small_town.sumo.trace.json"])
    trace = json.loads((deep / "small_town.sumo.trace.json").read_text())
    assert trace["format"] == "sumo"
    assert [f["path"] for f in trace["files"]] == names

    road = Map()
    maps.straight_road(road)
    assert road.export_sumo(tmp_path / "plain", trace=False) == "network"
    plain = [f"network.{ending}" for ending in ENDINGS if ending != "tll.xml"]
    assert files_of(tmp_path / "plain") == sorted(plain)

    escaping = Map(name="../../x")
    maps.straight_road(escaping)
    assert escaping.export_sumo(tmp_path / "inside") == ".._.._x"
    assert ".._.._x.nod.xml" in files_of(tmp_path / "inside")
    assert files_of(tmp_path) == ["a", "inside", "plain"]


@pytest.mark.parametrize("given, message", [
    (0, "curve_lateral_acceleration is 0 m/s², not above zero: a curve's lateral acceleration "
        "has to be positive"),
    (-1, "curve_lateral_acceleration is -1 m/s², not above zero: a curve's lateral acceleration "
         "has to be positive"),
    # A number that near zero is said with an exponent, not in its 320 digits.
    (-1e-320, "curve_lateral_acceleration is -1e-320 m/s², not above zero: a curve's lateral "
              "acceleration has to be positive"),
    (math.inf, "curve_lateral_acceleration is inf, which is not a finite number"),
    (math.nan, "curve_lateral_acceleration is NaN, which is not a finite number"),
    (1e10, "curve_lateral_acceleration is 10000000000, beyond what a map holds: its numbers are "
           "within ±1000000000")])
def test_the_acceleration_must_be_positive(tmp_path, given, message):
    # A bad argument, refused as every export refuses one: ValueError naming it.
    m = two_way_road()
    assert error_of(lambda: m.export_sumo(tmp_path / "out", curve_lateral_acceleration=given)) == (
        ValueError, message, ["while processing 'curve_lateral_acceleration'"])
    assert not (tmp_path / "out").exists()


def test_arguments_and_failures(tmp_path):
    m = two_way_road()
    assert m.export_sumo(tmp_path / "int", curve_lateral_acceleration=2) == "road"
    with pytest.raises(TypeError, match="curve_lateral_acceleration"):
        m.export_sumo(tmp_path / "str", curve_lateral_acceleration="2")

    invalid = Map()  # a motorway crossing a road on the level
    invalid.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0), name="a", form="motorway")
    invalid.add_road([Lane(3.5)], start=(50, -50, 0), end=(50, 50, 0), name="b")
    with pytest.raises(ValueError, match="the map failed validation"):
        invalid.export_sumo(tmp_path / "bad", curve_lateral_acceleration=-1)
    assert not (tmp_path / "bad").exists()

    (tmp_path / "file").write_text("")
    with pytest.raises(RuntimeError) as raised:
        m.export_sumo(tmp_path / "file" / "below")
    assert str(raised.value) == f"{tmp_path}/file/below: Not a directory (os error 20)"
    (tmp_path / "taken" / "road.edg.xml").mkdir(parents=True)
    with pytest.raises(RuntimeError) as raised:
        m.export_sumo(tmp_path / "taken")
    assert str(raised.value) == f"{tmp_path}/taken/road.edg.xml: Is a directory (os error 21)"
    # The set is written whole or not at all: the node file made before is not left behind.
    assert files_of(tmp_path / "taken") == ["road.edg.xml"]


def test_sumo_lane_ids(tmp_path):
    m = two_way_road()
    ids = m.sumo_lane_ids()
    assert ids == [("lane/main/0", "main.fwd_0"), ("lane/main/1", "main.bwd_0")]
    town = small_town()
    pairs = town.sumo_lane_ids()
    assert pairs == sorted(pairs)
    town.export_sumo(tmp_path)
    links = json.loads((tmp_path / "small_town.sumo.trace.json").read_text())["links"]
    exact = {(link["ir"], link["ref"]) for link in links
             if link["ref"].startswith("lane:") and link["rel"] == "exact"}
    assert {(lane, f"lane:{sumo}") for lane, sumo in pairs} == exact


def test_sumo_warnings_of_the_small_town():
    assert small_town().sumo_warnings() == [
        "SUMO has no lane markings: which line is painted between two lanes, and in what "
        "colour, is not written — only whether it may be crossed, which becomes each lane's "
        "`changeLeft` and `changeRight`",
        "SUMO has no bridges or tunnels, so the map's 1 structure is not written; the edges "
        "it carries keep their heights in their shapes, and a road passing over another shares "
        "no node with it, so the crossing stays a crossing without a junction",
        "the IR holds no signal timing, so the junctions of the 4 traffic lights get a "
        "fixed-time program of the export's own: opposing approaches green together for 35 s "
        "(25 s where a junction has more than two groups of them), then 3 s yellow and 2 s "
        "all-red, with turns across oncoming traffic permissive; at a junction with pedestrian "
        "crossings netconvert appends the crossings' links after the vehicle links and splits "
        "each green to add a pedestrian clearance — the vehicle links and their indices stay "
        "the export's",
        "a SUMO crossing belongs to a node and lies across the mouth of the edges it crosses, so "
        "the 4 crosswalks near the end of their road are written as crossings at the node "
        "there, moved up to 0.0 m from where the IR draws them; pedestrians have priority on "
        "each, or the signal decides at a signalised node",
        "a SUMO network has no stop lines, only a lane's stop offset back from the junction it "
        "runs into: none of the map's stop lines is written as a stopOffset, and the paint "
        "itself is not",
        *(f"stop line object/stopline/{lane}/{end} is not written on lane {lane}: it lies on "
          "the crosswalk, which is written as a crossing inside the junction, so the lane ends "
          "where the crosswalk begins and a vehicle stops there, short of it"
          for lane, end in (("east_0", "start"), ("north_0", "start"), ("south_1", "end"),
                            ("west_1", "end"))),
        "SUMO's pedestrians cross a node on the walking area netconvert builds there, not along "
        "connections, so the 8 connections between footways — the pavements round junction "
        "corners among them — are not written: at each node, a pedestrian may walk between any "
        "of the footways that meet there, in either direction",
        "the connector roads of the 1 junction are not written as edges: SUMO builds an "
        "internal lane per movement from the connections instead. Each connection carries its "
        "connectors' centreline as its shape, so the path across a junction is the IR's, but "
        "the junction's outline is netconvert's, and so is where a turn waits inside it, save "
        "that at a signal a turn across oncoming traffic from a road with a crossing waits 1 m "
        "past the crossing",
    ]


def crossroads_of_three_lane_arms(join: str) -> Map:
    """Four arms of three lanes each way meeting at junction/x. `connect` pairs the lanes in
    order, so every lane gets every turn; "connect_lanes" joins them one by one: the outer
    lane turns right, the middle one goes straight on, the inner one turns left."""
    m = Map(name=join)
    lanes = [Lane(3.5)] * 3 + [Lane(3.5, "backward")] * 3
    # Counter-clockwise round the junction, each with the end that meets it.
    arms = [("west", (-60, 0), (-12, 0), "end"), ("south", (0, -60), (0, -12), "end"),
            ("east", (12, 0), (60, 0), "start"), ("north", (0, 12), (0, 60), "start")]
    roads = [(m.add_road(lanes, start=(*a, 0), end=(*b, 0), name=name), end)
             for name, a, b, end in arms]
    x = m.add_junction("x")
    if join == "connect":
        for i, (a, end_a) in enumerate(roads):
            for b, end_b in roads[i + 1:]:
                m.connect(a, b, junction=x, ends=(end_a, end_b))
        return m
    for k, (road, end) in enumerate(roads):
        arriving = [0, 1, 2] if end == "end" else [3, 4, 5]  # the inner lane first
        for rank, turn in ((2, 1), (1, 2), (0, 3)):  # right, straight on, left
            other, other_end = roads[(k + turn) % 4]
            departing = [3, 4, 5] if other_end == "end" else [0, 1, 2]
            m.connect_lanes(road.lane(arriving[rank]), other.lane(departing[rank]), x)
    return m


@pytest.mark.parametrize("join", ["connect", "connect_lanes"])
def test_movements_of_one_approach_that_cross_each_other_are_told(join, tmp_path):
    # Every lane of an approach joined to every exit crosses its neighbours' movements inside
    # the junction: sumo_warnings names them before anything is written, and netconvert warns
    # of the turns that then intersect. Joined lane by lane, nothing crosses and neither says
    # anything.
    m = crossroads_of_three_lane_arms(join)
    told = [w for w in m.sumo_warnings() if "cross each other inside the junction" in w]
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    if join == "connect_lanes":
        assert told == []
        assert run.warnings("Intersecting") == []
        return
    (sentence,) = told
    items = sentence.split("by junction: ", 1)[1].split(", ")
    assert len(items) == 4 * 9 and all(item.startswith("junction/x: ") for item in items)
    # The west arm's: its inner lane turning right crosses both lanes beside it going straight
    # on and turning left, and so on outwards.
    assert [item for item in items if item.startswith("junction/x: lane/west/")] == [
        f"junction/x: lane/west/{a} > lane/{b} crosses lane/west/{c} > lane/{d}"
        for a, b, c, d in ((0, "south/3", 1, "east/1"), (0, "south/3", 1, "north/1"),
                           (0, "south/3", 2, "east/2"), (0, "south/3", 2, "north/2"),
                           (0, "east/0", 1, "north/1"), (0, "east/0", 2, "north/2"),
                           (1, "south/4", 2, "east/2"), (1, "south/4", 2, "north/2"),
                           (1, "east/1", 2, "north/2"))]
    assert run.warnings("Intersecting left turns at junction 'j_x'")


CROSSING_MOVEMENTS = (
    "a SUMO vehicle keeps to its movement's path across a junction, so where movements from "
    "different lanes of one approach cross each other inside the junction, vehicles side by "
    "side at the stop line meet where they cross: netconvert may warn of intersecting turns, "
    "and SUMO may lock up there; the movements that cross, by junction: ")


def test_the_crossing_movements_sentence():
    # Two lanes westward into junction/t: the inner one goes straight on, the outer one turns
    # left across it.
    m = Map()
    two_ways = [Lane(3.5), Lane(3.5), Lane(3.5, "backward"), Lane(3.5, "backward")]
    west = m.add_road(two_ways, start=(-60, 0, 0), end=(-12, 0, 0), name="west")
    east = m.add_road(two_ways, start=(12, 0, 0), end=(60, 0, 0), name="east")
    north = m.add_road(two_ways, start=(0, 12, 0), end=(0, 60, 0), name="north")
    t = m.add_junction("t")
    m.connect_lanes(west.lane(0), east.lane(0), t)
    m.connect_lanes(west.lane(1), north.lane(1), t)
    m.connect_lanes(west.lane(0), north.lane(0), t)  # from the same lane: no crossing
    assert [w for w in m.sumo_warnings() if "cross each other" in w] == [
        CROSSING_MOVEMENTS + "junction/t: lane/west/0 > lane/east/0 crosses lane/west/1 > "
        "lane/north/1"]


def test_the_crossing_movements_sentence_names_no_footway():
    # The west arm's outer lane turns right across its footway's way straight over the south
    # arm's mouth, which no vehicle takes: the sentence names the lanes' movements only.
    m = Map()
    arm = [Lane(3.5), Lane(3.5), Lane(3.5, "backward"), Lane(3.5, "backward"),
           Lane(2.0, "forward", "sidewalk", side="right")]
    west = m.add_road(arm, start=(-60, 0, 0), end=(-12, 0, 0), name="west")
    east = m.add_road(arm, start=(12, 0, 0), end=(60, 0, 0), name="east")
    north = m.add_road(arm, start=(0, 12, 0), end=(0, 60, 0), name="north")
    south = m.add_road(arm, start=(0, -12, 0), end=(0, -60, 0), name="south")
    t = m.add_junction("t")
    m.connect_lanes(west.lane(0), east.lane(0), t)
    m.connect_lanes(west.lane(1), north.lane(1), t)
    m.connect_lanes(west.lane(1), south.lane(1), t)
    m.connect_lanes(west.lane(4), east.lane(4), t)
    assert [w for w in m.sumo_warnings() if "cross each other" in w] == [
        CROSSING_MOVEMENTS + "junction/t: lane/west/0 > lane/east/0 crosses lane/west/1 > "
        "lane/north/1"]


def helix_to_a_junction(setback: float) -> Map:
    """Two turns of radius 12 m climbing 6 m (a car park's ramp) into junction/top, where
    streets run on east and north; a stop line across the ramp's forward lane `setback`
    metres back from its end."""
    from korvane import Alignment
    m = Map(name="ramp")
    ramp = Alignment((0.0, 0.0, 0.0), heading=0.0)
    ramp.arc(4 * math.pi * 12, 1 / 12, rise=6.0)
    helix = m.add_road(maps.two_way(), alignment=ramp, name="helix")
    east = m.add_road(maps.two_way(), start=(24, 0, 6), end=(72, 0, 6), name="east")
    north = m.add_road(maps.two_way(), start=(12, 12, 6), end=(12, 60, 6), name="north")
    top = m.add_junction("top")
    m.connect(helix, east, junction=top, ends=("end", "start"))
    m.connect(helix, north, junction=top, ends=("end", "start"))
    m.connect(east, north, junction=top, ends=("start", "start"))
    m.add_stop_line(helix.lane(0), setback=setback)
    return m


# (setback, the stopOffset written on the ramp's last piece or None, the note). A stop line on
# a ramp that winds round lies over or under its other turns in plan: it is crossed at its own
# height (once written 3.5 m on from the turn above when a turn and more back), and one beyond
# the last piece of the ramp, which turns through half a turn, is left out saying why.
HELIX_STOP_LINES = {
    "near": (5.0, 4.996, None),
    "within the last half turn": (30.0, 28.966, None),
    "over a turn back": (100.0, None, "stop line object/stopline/helix_0/end is not written on "
                         "lane helix_0: it is further back from the junction than the last "
                         "piece of the edge reaches: the edge winds round onto itself and is "
                         "cut into pieces of half a turn at most, as netconvert needs, and only "
                         "the last holds a stop offset"),
}


@pytest.mark.parametrize("case", HELIX_STOP_LINES)
def test_a_stop_line_on_a_ramp_that_winds_round(case, tmp_path):
    setback, offset, note = HELIX_STOP_LINES[case]
    m = helix_to_a_junction(setback)
    assert [w for w in m.sumo_warnings() if w.startswith("stop line ")] == (
        [note] if note else [])
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors, run.warnings(*FORBIDDEN)) == (0, [], []), run.output
    written = {edge.get("id"): [float(s.get("value")) for s in edge.iter("stopOffset")]
               for edge in read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge")}
    assert written.pop("helix.fwd.p3") == ([pytest.approx(offset, abs=0.01)] if offset else [])
    assert not any(written.values())
    built = {lane.get("id"): lane for lane in read_xml(tmp_path / f"{prefix}.net.xml").iter("lane")}
    if offset:
        stop = next(built["helix.fwd.p3_0"].iter("stopOffset"))
        assert float(stop.get("value")) == pytest.approx(offset, abs=0.01)
