"""Lanelet2 exports read back by the real consumer, PyPI `lanelet2`: lanelets, bounds and centre
lines in travel order, speed limits, the routing graph, road furniture and regulatory
elements, and the trace of the export."""

import concurrent.futures
import functools
import json
import math
import os
import pathlib
import random
import runpy
import subprocess
import sys

import lanelet2
import pytest
from lanelet2.traffic_rules import Locations, Participants

import korvane
import maps
from consumers import lanelet2_projector, load_lanelet2
from lanelet2_joins import Joins
from korvane import Lane, Map, Trace
from opendrive_eval import OpenDriveDoc, lane_end_borders, lane_numbers
from test_read_opendrive_corpus import FOLDER, REPRO

WRITTEN_TYPES = {"driving", "sidewalk", "biking"}
EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
HERE = pathlib.Path(__file__).resolve().parent


def two_way(m):
    m.add_road([Lane(3.5, speed_limit_kph=50), Lane(3.5, "backward")], start=(0, 0, 0),
               end=(120, 0, 2), name="main", type_="rural")


def sections(m):
    walk = Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15))
    m.add_road([Lane(3.5, "backward"), Lane(3.5), walk], start=(0, 0, 0), end=(150, 0, 0),
               name="sections", cross_sections=[
                   (60.0, [Lane(3.5, "backward"),
                           Lane(3.5, width_profile=[(60, 3.5), (90, 5.0)], taper="smooth"), walk]),
                   (110.0, [Lane(3.5, "backward"), Lane(5.0), walk])])


def left_hand(m):
    m.add_road([Lane(3.5), Lane(3.5, "backward"), Lane(1.5, type_="biking", side="left"),
                Lane(1.0, type_="shoulder", side="right")],
               points=[(0, 0, 0), (60, 0, 0), (100, 30, 1)], name="curve")


MAPS = {
    "two_way": (two_way, {}),
    "sections": (sections, {}),
    "left_hand": (left_hand, {"handedness": "lht"}),
    "crossroads": (maps.crossroads, {}),
    "utm": (two_way, {"projection": "utm", "origin": (48.1, 11.5, 500.0)}),
}


class Exported:
    """A map exported as Lanelet2 and loaded back, with its IR dump and trace."""

    def __init__(self, m, tmp_path, projection="local_cartesian", origin=(0.0, 0.0, 0.0)):
        """`origin` None: the map's own, as its IR dump gives it."""
        self.map = m
        self.path = tmp_path / "map.osm"
        m.export_lanelet2(self.path)
        m.export_ir(tmp_path / "map.ir.json")
        self.ir = json.loads((tmp_path / "map.ir.json").read_text())
        if origin is None:
            own = self.ir["metadata"]["origin"]
            origin = (own["latitude"], own["longitude"], own["altitude"])
        self.trace = json.loads((tmp_path / "map.osm.trace.json").read_text())
        self.trace_path = tmp_path / "map.osm.trace.json"
        self.ir_path = tmp_path / "map.ir.json"
        self.projector = lanelet2_projector(origin, projection)
        self.lanelet_map, self.errors = load_lanelet2(self.path, self.projector)

    def refs(self, ir, role=None):
        """The ids of what `ir` became (links with that role)."""
        return [int(l["ref"].split(":")[1]) for l in self.trace["links"]
                if l["ir"] == ir and l.get("role") == role]

    def lanelet_of(self, lane):
        (ref,) = self.refs(lane, "lanelet")
        return self.lanelet_map.laneletLayer[ref]

    def lanes(self):
        return {lane["id"]: lane for lane in self.ir["lanes"]}

    @functools.cached_property
    def joins(self) -> Joins:
        """lanelet2's vehicle routing graph of the map, and the joins it follows."""
        return Joins(self.map, self.ir, self.trace, self.lanelet_map, self.errors)


def distance_to_polyline(p, line):
    best = math.inf
    for a, b in zip(line, line[1:]):
        ab = [b[i] - a[i] for i in range(3)]
        length2 = sum(c * c for c in ab)
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, sum((p[i] - a[i]) * ab[i]
                                                             for i in range(3)) / length2))
        best = min(best, math.dist(p, [a[i] + t * ab[i] for i in range(3)]))
    return best


def xyz(points):
    return [(p.x, p.y, p.z) for p in points]


@pytest.mark.parametrize("name", sorted(MAPS))
def test_lanelet2_reads_lanes_as_lanelets(tmp_path, name):
    make, args = MAPS[name]
    m = Map(**args)
    make(m)
    out = Exported(m, tmp_path, args.get("projection", "local_cartesian"),
                   args.get("origin", (0.0, 0.0, 0.0)))
    assert out.errors == []
    written = {lane for lane, record in out.lanes().items() if record["type"] in WRITTEN_TYPES}
    linked = {l["ir"] for l in out.trace["links"] if l.get("role") == "lanelet"}
    assert linked == written
    assert len(out.lanelet_map.laneletLayer) == len(written)

    for point in out.lanelet_map.pointLayer:
        local = float(point.attributes["local_x"]), float(point.attributes["local_y"])
        assert math.dist((point.x, point.y), local) < 1e-5, point.id

    for lane in written:
        lanelet = out.lanelet_of(lane)
        reference = m.lane_centerline(lane)
        centre = xyz(lanelet.centerline)
        # Travel order: the loader orients a lanelet by its bounds.
        assert math.dist(centre[0], reference[0]) < 1e-5, lane
        assert math.dist(centre[-1], reference[-1]) < 1e-5, lane
        assert max(distance_to_polyline(p, reference) for p in centre) < 1e-4, lane
        # Its bounds, as the loader turned them, start where it starts, on either side.
        (x0, y0, _), (x1, y1, _) = centre[0], centre[1]
        for bound, side in ((lanelet.leftBound, 1), (lanelet.rightBound, -1)):
            start = xyz(bound)[0]
            assert math.dist(start, centre[0]) < math.dist(start, centre[-1]), lane
            assert side * ((x1 - x0) * (start[1] - y0) - (y1 - y0) * (start[0] - x0)) > 0, lane
        assert lanelet.centerline.id == lanelet.id + 1


def test_speed_limits_reach_the_traffic_rules(tmp_path):
    m = Map()
    two_way(m)
    out = Exported(m, tmp_path)
    rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Vehicle)
    assert rules.speedLimit(out.lanelet_of("lane/main/0")).speedLimit == pytest.approx(50)
    # The rural road's lane without a limit: the country's rural default.
    assert rules.speedLimit(out.lanelet_of("lane/main/1")).speedLimit == pytest.approx(100)


def test_every_movement_is_routable_or_named_as_a_gap(tmp_path):
    m = Map()
    maps.crossroads(m)
    out = Exported(m, tmp_path)
    assert out.errors == []
    rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Vehicle)
    graph = lanelet2.routing.RoutingGraph(out.lanelet_map, rules)
    gaps = {w.split()[1] for w in m.format_warnings() if w.startswith("connection ")}
    lanes = out.lanes()
    movements = 0
    for connection in out.ir["connections"]:
        source, target = connection["from"]["lane"], connection["to"]["lane"]
        if {lanes[source]["type"], lanes[target]["type"]} != {"driving"}:
            continue
        movements += 1
        following = {ll.id for ll in graph.following(out.lanelet_of(source))}
        assert out.lanelet_of(target).id in following or connection["id"] in gaps, connection
    assert movements == 24


@pytest.mark.parametrize("n, count", [(3, 84), (6, 312)])
def test_pedestrians_reach_every_walkway_of_a_grid_town(tmp_path, n, count):
    # Each corner's sidewalks and the connecting walkway round it share their end points, and
    # walkways are two-way: in lanelet2's pedestrian graph no walkway stands alone, each
    # junction's four corners are four walks of three walkways plus their sidewalks, and no
    # connection is named as a gap.
    m = Map(name="grid")
    maps.build_grid_town(m, n)
    out = Exported(m, tmp_path)
    assert out.errors == []
    rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Pedestrian)
    graph = lanelet2.routing.RoutingGraph(out.lanelet_map, rules)
    walkways = [ll for ll in out.lanelet_map.laneletLayer if ll.attributes["subtype"] == "walkway"]
    assert len(walkways) == count
    assert [ll.id for ll in walkways if not graph.following(ll) and not graph.previous(ll)] == []
    assert all(ll.attributes["one_way"] == "no" for ll in walkways)
    assert [w for w in m.format_warnings() if w.startswith("connection ")] == []
    # Round the south-west corner of junction/x0_0: from w0's southern sidewalk, walked east,
    # over the corner's walkway onto s0's western sidewalk, walked south (against the lane).
    route = graph.getRoute(out.lanelet_of("lane/w0/3"), out.lanelet_of("lane/s0/2").invert())
    path = [ll.id for ll in route.shortestPath()]
    assert path[0] == out.lanelet_of("lane/w0/3").id and path[-1] == out.lanelet_of("lane/s0/2").id
    (corner,) = path[1:-1]
    assert out.lanelet_map.laneletLayer[corner].attributes["subtype"] == "walkway"


def join_with_crosswalks(m, name, arms):
    """Every pair of the arms (road, end meeting the junction) connected through junction
    `name`, with a 4 m crosswalk across each arm at the junction's mouth."""
    j = m.add_junction(name)
    for i, (a, end_a) in enumerate(arms):
        m.add_crosswalk(a, 1.0 if end_a == "end" else 0.0, width=4.0)
        for b, end_b in arms[i + 1:]:
            m.connect(a, b, junction=j, ends=(end_a, end_b))


def y_junction(m):
    """Three curved streets with sidewalks meeting at junction/y, every movement connected and
    a crosswalk across each at the junction's mouth, where the band's edges, square to the
    street at the band's middle, meet the curved sidewalks' ends."""
    arms = [(m.add_road(maps.street_lanes(), points=points, name=name), end)
            for name, points, end in (
                ("a", [(-80, -40, 0), (-40, -10, 0), (-10, -3, 0)], "end"),
                ("b", [(10, 0, 0), (50, 10, 0), (90, 40, 0)], "start"),
                ("c", [(-5, -12, 0), (0, -50, 0), (10, -90, 0)], "start"))]
    join_with_crosswalks(m, "y", arms)


def tee_with_crosswalks(m):
    """maps.t_junction's three streets with sidewalks and a crosswalk across each at the
    junction's mouth: no loop of streets to come round by."""
    arms = [(m.add_road(maps.street_lanes(), start=start, end=end, name=name), meets)
            for name, start, end, meets in (("west", (-60, 0, 0), (-10, 0, 0), "end"),
                                            ("east", (10, 0, 0), (60, 0, 0), "start"),
                                            ("south", (0, -60, 0), (0, -10, 0), "end"))]
    join_with_crosswalks(m, "tee", arms)


def street_with_crosswalk(m):
    """A 400 m street with a crosswalk halfway along it; its left sidewalk runs backward, so
    its pieces are walked from the street's end."""
    lanes = maps.street_lanes()
    lanes[2] = Lane(2.0, "backward", type_="sidewalk", side="left", height=(0.15, 0.15))
    street = m.add_road(lanes, start=(0, 0, 0), end=(400, 0, 0), name="main")
    m.add_crosswalk(street, 0.5, width=4.0)


def acute_crossroads(m):
    """Two wide streets (three lanes each way) crossing at 60 degrees, their arms starting 20 m
    from the crossing, a crosswalk across each at the junction's mouth: round the two acute
    corners the sidewalks overlap, and the corner walkways there fold back on themselves."""
    lanes = ([Lane(3.5, "backward") for _ in range(3)] + [Lane(3.5) for _ in range(3)]
             + [Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15)),
                Lane(2.0, type_="sidewalk", side="right", height=(0.15, 0.15))])
    arms = []
    for k, degrees in enumerate((0, 60, 180, 240)):
        d = (math.cos(math.radians(degrees)), math.sin(math.radians(degrees)))
        arm = m.add_road(lanes, start=(20 * d[0], 20 * d[1], 0), end=(80 * d[0], 80 * d[1], 0),
                         name=f"arm{k}")
        m.add_crosswalk(arm, 0.0, width=4.0)
        arms.append(arm)
    x = m.add_junction("x")
    for i, a in enumerate(arms):
        for b in arms[i + 1:]:
            m.connect(a, b, junction=x, ends=("start", "start"))


def small_town(m):
    """examples/small_town.py's map (its own Map, not `m`)."""
    return runpy.run_path(str(EXAMPLES / "small_town.py"), run_name="town")["m"]


# name -> (map builder, walkway and crosswalk lanelets pinned)
WALKED = {
    "village": (maps.village, 61, 7),
    "y": (y_junction, 28, 3),
    "grid": (lambda m: maps.build_grid_town(m, 4, crosswalks=True), 528, 64),
    "diamond": (maps.diamond_street, 10, 0),
    "tee": (tee_with_crosswalks, 27, 3),
    "street": (street_with_crosswalk, 8, 1),
    "acute": (acute_crossroads, 38, 4),
    "town": (small_town, 36, 4),
}


@pytest.fixture(scope="module", params=sorted(WALKED))
def walked(request, tmp_path_factory):
    """A map with sidewalks exported and loaded, with lanelet2's pedestrian routing graph."""
    make, walkways, crosswalks = WALKED[request.param]
    m = Map(name=request.param)
    made = make(m)
    m = made if isinstance(made, Map) else m
    out = Exported(m, tmp_path_factory.mktemp(request.param))
    rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Pedestrian)
    graph = lanelet2.routing.RoutingGraph(out.lanelet_map, rules)
    return request.param, out, graph, walkways, crosswalks


def subtype(out, name):
    return [ll for ll in out.lanelet_map.laneletLayer if ll.attributes["subtype"] == name]


def test_no_walkway_or_crosswalk_stands_alone(walked):
    # Each crosswalk's ends share their points with the sidewalks it lands on (cut there, and
    # joined to it by a short walkway over each half of the sidewalk beside it), corner
    # walkways pass over the mouth of a road with no sidewalk, as the diamond's slip roads at
    # its terminals, and a corner walkway that folds back is two lanelets through one point.
    _, out, graph, walkways, crosswalks = walked
    assert out.errors == []
    walks = subtype(out, "walkway") + subtype(out, "crosswalk")
    assert (len(subtype(out, "walkway")), len(subtype(out, "crosswalk"))) == (walkways, crosswalks)
    assert [ll.id for ll in walks if not graph.following(ll) and not graph.previous(ll)] == []
    assert [w for w in out.map.format_warnings()
            if w.startswith(("connection ", "crosswalk ")) or " is a walkway " in w] == []


def routes(graph, a, b):
    """Whether lanelet2 routes from a to b, each walked either way."""
    return any(graph.getRoute(x, y) for x in (a, a.invert()) for y in (b, b.invert()))


@pytest.mark.parametrize("walked", ["tee", "street", "acute", "town", "village"], indirect=True)
def test_pedestrians_route_between_every_pair_of_walkways(walked):
    # Without a loop of streets to come round by, a walker reaches the other side only over a
    # crosswalk, from whichever piece of the sidewalk they are on, walking either way.
    _, out, graph, _, _ = walked
    walkways = subtype(out, "walkway")
    unrouted = [(a.id, b.id) for i, a in enumerate(walkways) for b in walkways[i + 1:]
                if not routes(graph, a, b)]
    assert unrouted == []


@pytest.mark.parametrize("walked", ["grid"], indirect=True)
def test_pedestrians_route_between_walkways_across_the_grid(walked):
    # 100 pairs of walkways drawn with a fixed seed; a route may walk either lanelet either way.
    _, out, graph, _, _ = walked
    walkways = subtype(out, "walkway")
    draw = random.Random(131)
    routed = 0
    for _ in range(100):
        a, b = draw.sample(walkways, 2)
        routed += routes(graph, a, b)
    assert routed == 100


@pytest.mark.parametrize("walked", ["street", "village"], indirect=True)
def test_walkway_pieces_run_the_way_their_bounds_lie(walked):
    # Each piece of a sidewalk cut by a crosswalk runs, in the file, the way its lane is
    # walked: its centre line starts where its bounds start, its left bound on its left (the
    # street's left sidewalk runs backward). lanelet2's reader turns a lanelet whose bounds lie
    # the other way round, and its centre line then starts where its bounds end.
    _, out, _, _, _ = walked
    lanes = out.lanes()
    pieces = [l for l in out.trace["links"] if l.get("role") == "lanelet" and l["rel"] == "part"
              and lanes[l["ir"]]["type"] == "sidewalk"]
    assert len(pieces) >= 4
    for link in pieces:
        lanelet = out.lanelet_map.laneletLayer[int(link["ref"].split(":")[1])]
        centre = xyz(lanelet.centerline)
        (x0, y0, _), (x1, y1, _) = centre[0], centre[1]
        for bound, side in ((lanelet.leftBound, 1), (lanelet.rightBound, -1)):
            start = xyz(bound)[0]
            assert math.dist(start, centre[0]) < math.dist(start, centre[-1]), link
            assert side * ((x1 - x0) * (start[1] - y0) - (y1 - y0) * (start[0] - x0)) > 0, link


@pytest.mark.parametrize("walked", ["village"], indirect=True)
def test_a_walk_across_a_crosswalk(walked):
    # From the west street's northern sidewalk to its southern one, over the crosswalk at its
    # mouth: each sidewalk is cut under the crosswalk's middle line (its first piece ends there,
    # the second runs on to the junction), and the walk turns off the first piece onto the
    # crosswalk and off it onto the other side's first piece, walked back.
    _, out, graph, _, _ = walked
    north, south = out.refs("lane/west/2", "lanelet"), out.refs("lane/west/3", "lanelet")
    assert len(north) == len(south) == 2
    crosswalk = "object/crosswalk/west/1"
    (walk,) = out.refs(crosswalk, "crosswalk")
    joins = out.refs(crosswalk, "walkway")
    assert len(joins) == 4
    layer = out.lanelet_map.laneletLayer
    path = [ll.id for ll in graph.shortestPath(layer[north[0]], layer[south[0]].invert())]
    assert path[0] == north[0] and path[2] == walk and path[4] == south[0]
    assert {path[1], path[3]} <= set(joins)
    # The crosswalk reaches from kerb to kerb, 3.5 m either side of the street's centre line,
    # and its caps are the points on the sidewalks' centre lines (4.5 m out) where their
    # pieces meet.
    for bound in (layer[walk].leftBound, layer[walk].rightBound):
        assert sorted(round(p.y, 6) for p in bound) == [-4.5, -3.5, 3.5, 4.5]
    links = {l["ref"]: l["rel"] for l in out.trace["links"] if l["ir"] == "lane/west/2"}
    assert {links[f"lanelet:{piece}"] for piece in north} == {"part"}


def vehicle_graph(out):
    """lanelet2's routing graph of the map for vehicles (Germany's rules)."""
    return out.joins.graph


def follows(out, source, target):
    """Whether lanelet2 follows the map's join of source to target: target's lanelet follows
    source's, or, across a lane the export leaves out, each lane after it each before it."""
    return out.joins.follows(source, target)


def road(id_, x, y, hdg, pieces, sections, junction="-1", links=""):
    """A road of one right driving lane 3.5 m wide: `pieces` (s, x, y, hdg, length, shape)
    and a lane section at each station of `sections`, their lanes linked in turn."""
    length = sum(piece[4] for piece in pieces)
    plan = "".join(f'<geometry s="{s}" x="{px}" y="{py}" hdg="{ph}" length="{pl}">{shape}</geometry>'
                   for s, px, py, ph, pl, shape in pieces)
    lanes = "".join(
        f'<laneSection s="{s}"><center><lane id="0" type="none"/></center><right>'
        f'<lane id="-1" type="driving"><link><predecessor id="-1"/><successor id="-1"/></link>'
        f'<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right></laneSection>'
        for s in sections)
    return (f'<road id="{id_}" length="{length}" junction="{junction}"><link>{links}</link>'
            f'<planView>{plan}</planView><lanes>{lanes}</lanes></road>')


def three_roads(middle_pieces, middle_sections, end):
    """Road 1 (50 m east from the origin) -> road 3 (`middle_pieces`) -> road 2 (50 m on from
    `end`, (x, y, hdg)) through junction 9, one lane each."""
    x, y, hdg = end
    roads = [
        road(1, 0, 0, 0, [(0, 0, 0, 0, 50, "<line/>")], [0],
             links='<successor elementType="junction" elementId="9"/>'),
        road(3, 50, 0, 0, middle_pieces, middle_sections, junction="9",
             links='<predecessor elementType="road" elementId="1" contactPoint="end"/>'
                   '<successor elementType="road" elementId="2" contactPoint="start"/>'),
        road(2, x, y, hdg, [(0, x, y, hdg, 50, "<line/>")], [0],
             links='<predecessor elementType="junction" elementId="9"/>'),
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" revMinor="7"/>'
            + "".join(roads)
            + '<junction id="9" name="j"><connection id="0" incomingRoad="1" connectingRoad="3" '
              'contactPoint="start"><laneLink from="-1" to="-1"/></connection></junction>'
              '</OpenDRIVE>')


# Road 3 ends 0.7 um short of road 2, so the two lanes' joined ends round to different
# micrometres; and 1.3 mm short.
MICROMETRE_GAP = three_roads([(0, 50, 0, 0, 9.9999993, "<line/>")], [0], (60, 0, 0))
GAP_1_3MM = three_roads([(0, 50, 0, 0, 9.9987, "<line/>")], [0], (60, 0, 0))
# Road 3's plan view starts its second piece 1.2 mm behind where its first ends, and a lane
# section 3 cm long starts there: its lane starts where that piece starts.
STEP_BACK = three_roads([(0, 50, 0, 0, 10, "<line/>"), (10, 59.9988, 0, 0, 0.03, "<line/>"),
                         (10.03, 60.0288, 0, 0, 10, "<line/>")], [0, 10, 10.03],
                        (70.0288, 0, 0))
# Road 3 turns right round a bend of 2 m radius, so its lane's right edge (3.5 m out) loops
# past the bend's centre and comes back across itself.
R = 2.0
TIGHT_TURN = three_roads([(0, 50, 0, 0, 5, "<line/>"),
                          (5, 55, 0, 0, math.pi * R / 2, f'<arc curvature="{-1 / R}"/>'),
                          (5 + math.pi * R / 2, 55 + R, -R, -math.pi / 2, 5, "<line/>")],
                         [0], (55 + R, -R - 5, -math.pi / 2))


# Road 3 turns right round a bend of 2 m radius straight from road 1's end, so its lane's right
# edge (3.5 m out) runs back round the bend past its centre, from (50, -3.5) to (48.5, -2), and
# then on south without coming back across itself.
FOLD = three_roads([(0, 50, 0, 0, math.pi * R / 2, f'<arc curvature="{-1 / R}"/>'),
                    (math.pi * R / 2, 50 + R, -R, -math.pi / 2, 5, "<line/>")],
                   [0], (50 + R, -R - 5, -math.pi / 2))


def sliver(jump):
    """Road 3 with a lane section 23 um long on a piece of its own, the next piece starting
    `jump` metres behind it: the sliver's lane, lane/3/1, runs back between lane/3/0 and
    lane/3/2 (as CARLA's Town04 has it in road 667); with a jump of -23 um, it runs on."""
    return three_roads([(0, 50, 0, 0, 10, "<line/>"), (10, 60, 0, 0, 2.3e-5, "<line/>"),
                        (10.000023, 60 - jump, 0, 0, 10, "<line/>")], [0, 10, 10.000023],
                       (70 - jump, 0, 0))


def zero_width_start():
    """One road bending left (radius 200 m) with lane sections at 0, 40 and 80 m: lane -1 of the
    second, lane/1/1, is 0 m wide for its first 30 m, then widens to 3.5 m, and goes on into
    lane -1 of the third, lane/1/3; lane -2 beside it carries the first section's lane on."""
    width = '<width sOffset="{}" a="{}" b="0" c="{}" d="{}"/>'.format
    c, d = 3 * 3.5 / 10 ** 2, -2 * 3.5 / 10 ** 3

    def lane(number, widths, link):
        return f'<lane id="{number}" type="driving"><link>{link}</link>{widths}</lane>'

    sections = [
        (0, lane(-1, width(0, 3.5, 0, 0), '<successor id="-2"/>')),
        (40, lane(-1, width(0, 0, 0, 0) + width(30, 0, c, d), '<successor id="-1"/>')
         + lane(-2, width(0, 3.5, 0, 0), '<predecessor id="-1"/><successor id="-2"/>')),
        (80, lane(-1, width(0, 3.5, 0, 0), '<predecessor id="-1"/>')
         + lane(-2, width(0, 3.5, 0, 0), '<predecessor id="-2"/>')),
    ]
    lanes = "".join(f'<laneSection s="{s}"><center><lane id="0" type="none"/></center>'
                    f'<right>{right}</right></laneSection>' for s, right in sections)
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" revMinor="7"/>'
            '<road id="1" length="120" junction="-1"><link/><planView>'
            '<geometry s="0" x="0" y="0" hdg="0" length="120"><arc curvature="0.005"/></geometry>'
            f'</planView><lanes>{lanes}</lanes></road></OpenDRIVE>')


def narrowing_mid_road():
    """One road bending left (radius 200 m), 120 m long: lane -1, lane/1/0, is 3.5 m wide up to
    20 m, narrows to 0 m by 45 m and stays so; lane -2, lane/1/1, beside it is 3.5 m wide."""
    c, d = -3 * 3.5 / 25 ** 2, 2 * 3.5 / 25 ** 3
    narrowing = (f'<width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
                 f'<width sOffset="20" a="3.5" b="0" c="{c}" d="{d}"/>'
                 f'<width sOffset="45" a="0" b="0" c="0" d="0"/>')
    lanes = (f'<lane id="-1" type="driving"><link/>{narrowing}</lane>'
             '<lane id="-2" type="driving"><link/><width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
             '</lane>')
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" revMinor="7"/>'
            '<road id="1" length="120" junction="-1"><link/><planView>'
            '<geometry s="0" x="0" y="0" hdg="0" length="120"><arc curvature="0.005"/></geometry>'
            '</planView><lanes><laneSection s="0"><center><lane id="0" type="none"/></center>'
            f'<right>{lanes}</right></laneSection></lanes></road></OpenDRIVE>')


def test_a_lane_narrowing_to_nothing_mid_road_is_read_the_way_it_runs(tmp_path):
    # Lane -1 has no width from 45 m to the end of its 120 m, where the middle points of its
    # bounds lie, from which lanelet2 tells which way each runs: a bound is given points where
    # the lane has width, on its own line, and holds no point twice in a row (the reader takes
    # no side of a segment of no length). lanelet2 reads both lanelets the way they run.
    path = tmp_path / "narrowing.xodr"
    path.write_text(narrowing_mid_road())
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    for lane in ("lane/1/0", "lane/1/1"):
        lanelet = out.lanelet_of(lane)
        assert not read_backwards(lanelet), lane
        for bound in (lanelet.leftBound, lanelet.rightBound):
            points = xyz(bound)
            assert [k for k in range(1, len(points)) if points[k] == points[k - 1]] == [], lane
    assert len(out.lanelet_of("lane/1/0").rightBound) > len(m.lane_centerline("lane/1/0"))


# A small file, or the repro file it stands for, and the joins lanelet2 must follow in it.
JOINS = {
    "micrometre_gap": (MICROMETRE_GAP, [("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")]),
    "micrometre_gap_join.xodr": (None, [("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")]),
    "gap_1_3mm": (GAP_1_3MM, [("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")]),
    "gap_1_3mm_join.xodr": (None, [("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")]),
    "sliver": (sliver(0.0009), [("lane/3/0", "lane/3/1"), ("lane/3/1", "lane/3/2")]),
    "town04_road667.xodr": (None, [("lane/667/5", "lane/667/3"), ("lane/667/3", "lane/47/3")]),
    "zero_width_start": (zero_width_start(), [("lane/1/1", "lane/1/3")]),
    "zero_width_start.xodr": (None, [("lane/19/7", "lane/19/16")]),
    # Road 44's width records start every metre, each a micrometre off where the one before
    # ends: a bound holding both points would step a micrometre across the lane opposite the
    # other bound's middle point, and lanelet2's reader turned lane/44/1's right bound round on it.
    "lanelet2_bound_turned_round.xodr": (None, [("lane/44/1", "lane/56/1"),
                                                ("lane/57/1", "lane/44/1")]),
}


@pytest.mark.parametrize("name", list(JOINS))
def test_joins_a_few_millimetres_apart_or_into_degenerate_lanes_are_followed(tmp_path, name):
    # Joined ends a micrometre or a millimetre apart are one point however they round; a lane on
    # a 23 um section that runs 0.9 mm back between the lanes before and after it is left out,
    # those lanes meeting across it; a lane zero wide for the first 30 of its 40 m has its
    # lanelet read the way it runs. lanelet2 follows each join, reads no driving lanelet
    # backwards, and nothing is named.
    text, joins = JOINS[name]
    if text is None:
        path = REPRO / "conversions" / name if REPRO else None
        if path is None or not path.is_file():
            pytest.skip("no repro files beside the checkout (../shared/repro)")
    else:
        path = tmp_path / "joins.xodr"
        path.write_text(text)
    m = korvane.read_opendrive(path)
    assert set(joins) <= set(m.connections())
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    assert [(a, b) for a, b in joins if not follows(out, a, b)] == []
    assert [lane for lane in written_driving(out) if read_backwards(out.lanelet_of(lane))] == []
    assert [w for w in m.format_warnings() if w.startswith(("connection ", "lane "))] == []


def ring(links="", lane_links=("", "")) -> str:
    """A ring of four quarter arcs (radius 40 m) whose end comes round to its start at the
    origin, a lane each way; with `links` (road links, then the left and the right lane's
    links), and, beside it, road 2 ending at the origin and road 3 starting there, heading east,
    a lane each way."""
    def lanes(left, right):
        return ('<lanes><laneSection s="0"><left><lane id="1" type="driving">'
                f'<link>{left}</link><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></left>'
                '<center><lane id="0" type="none"/></center><right><lane id="-1" type="driving">'
                f'<link>{right}</link><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>'
                '</right></laneSection></lanes>')

    quarter = 20 * math.pi
    arcs = "".join(f'<geometry s="{k * quarter}" x="{x}" y="{y}" hdg="{k * math.pi / 2}" '
                   f'length="{quarter}"><arc curvature="0.025"/></geometry>'
                   for k, (x, y) in enumerate([(0, 0), (40, 40), (0, 80), (-40, 40)]))
    roads = (f'<road id="1" length="{4 * quarter}" junction="-1"><link>{links}</link>'
             f'<planView>{arcs}</planView>{lanes(*lane_links)}</road>')
    if links:
        for id_, x, link, lane in ((2, -50, '<successor elementType="road" elementId="1" '
                                            'contactPoint="start"/>', "successor"),
                                   (3, 0, '<predecessor elementType="road" elementId="1" '
                                          'contactPoint="end"/>', "predecessor")):
            own = lanes(f'<{lane} id="1"/>', f'<{lane} id="-1"/>')
            roads += (f'<road id="{id_}" length="50" junction="-1"><link>{link}</link><planView>'
                      f'<geometry s="0" x="{x}" y="0" hdg="0" length="50"><line/></geometry>'
                      f'</planView>{own}</road>')
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" '
            f'revMinor="7"/>{roads}</OpenDRIVE>')


# A ring, as a small file or the repro file it stands for, and the movements of the map (the
# self-linked ring's lane/0/1 and lane/0/2 are borders, which lanelet2 is not given).
RINGS = {
    "ring": (ring(), []),
    "ring_road.xodr": (None, []),
    "ring_self_link_swapped_contacts.xodr": (
        None, [("lane/0/0", "lane/0/0"), ("lane/0/1", "lane/0/1"), ("lane/0/2", "lane/0/2")]),
    "ring_joined_at_its_close": (
        ring('<predecessor elementType="road" elementId="2" contactPoint="end"/>'
             '<successor elementType="road" elementId="3" contactPoint="start"/>',
             ('<predecessor id="1"/><successor id="1"/>',
              '<predecessor id="-1"/><successor id="-1"/>')),
        [("lane/1/0", "lane/3/0"), ("lane/1/1", "lane/2/1"), ("lane/2/0", "lane/1/0"),
         ("lane/3/1", "lane/1/1")]),
    # A turning loop at a road's end: its lane's inner side ends where it starts, where the road's
    # lanes lead into it and out of it (None: the map's movements, as read).
    "commonroad__reference_xodr_files__CulDeSac.xodr": (None, None),
}


@pytest.mark.parametrize("name", list(RINGS))
def test_a_ring_goes_round_only_where_the_map_says_so(tmp_path, name):
    # A ring's boundaries end where they start. lanelet2 follows a lanelet into any whose bounds
    # start on the points its bounds end on: the export shares those points only where the map
    # joins the ring's lanes round to themselves; where roads meet at the ring's close, the
    # ring's lanes lead into those joined to their end, and come from those joined to their
    # start. lanelet2's routing graph follows exactly the map's movements, and nothing is named.
    text, movements = RINGS[name]
    if text is None:
        found = [p for folder in (REPRO, FOLDER) if folder for p in folder.rglob(name)]
        if not found:
            pytest.skip("no repro or corpus files beside the checkout (../shared)")
        (path,) = found
    else:
        path = tmp_path / "ring.xodr"
        path.write_text(text)
    m = korvane.read_opendrive(path)
    if movements is None:
        movements = m.connections()
        assert movements
    assert sorted(m.connections()) == sorted(movements)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    lane_of = {ref: lane for lane, ref in out.joins.lanelet.items()}
    graph = vehicle_graph(out)
    followed = sorted({(lane_of[ll.id], lane_of[after.id]) for ll in out.lanelet_map.laneletLayer
                       for after in graph.following(ll)})
    assert followed == sorted((a, b) for a, b in movements if a in out.joins.lanelet)
    assert [w for w in m.format_warnings() if w.startswith(("connection ", "lane "))] == []


def written_driving(out):
    """The driving lanes that have a lanelet (the export leaves out those of no length)."""
    return sorted(lane for lane, record in out.lanes().items()
                  if record["type"] == "driving" and lane in out.joins.lanelet)


@pytest.mark.parametrize("jump, followed, left_out, named", [
    (-2.3e-5, True, False, []),
    (0.0009, True, True, []),
    (0.03, True, True, [("connection/9/3_0/3_1", 0.015), ("connection/9/3_1/3_2", 0.015)]),
    (0.3, False, False, [("lane/3/1", None)]),
])
def test_a_sliver_running_back_is_left_out_or_named(tmp_path, jump, followed, left_out, named):
    # A sliver's lane that runs on is a lanelet lanelet2 follows through, as the lane the lanes
    # before and after it form; one that runs back up to twice the join reach has no length to
    # be written the right way round: it is left out, the lanes before and after it meeting
    # across it (moved there, and named with the sliver, when more than a centimetre), and the
    # trace says it is merged into them; one running back further is named, and lanelet2
    # follows it nowhere.
    path = tmp_path / "sliver.xodr"
    path.write_text(sliver(jump))
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    graph = vehicle_graph(out)
    assert follows(out, "lane/3/0", "lane/3/1") == followed
    assert follows(out, "lane/3/1", "lane/3/2") == followed
    before, after = out.lanelet_of("lane/3/0"), out.lanelet_of("lane/3/2")
    assert [ll.id for ll in out.lanelet_map.laneletLayer
            if ll.id in {f.id for f in graph.following(ll)}] == []
    if left_out:
        assert [(l["ref"], l["rel"], l["role"]) for l in out.trace["links"]
                if l["ir"] == "lane/3/1"] == [(f"lanelet:{before.id}", "merged", "lanelet"),
                                              (f"lanelet:{after.id}", "merged", "lanelet")]
        assert [ll.id for ll in graph.following(before)] == [after.id]
    elif followed:
        # One lane: each lanelet followed by the next alone, none by itself.
        lanelet = out.lanelet_of("lane/3/1")
        assert [ll.id for ll in graph.following(before)] == [lanelet.id]
        assert [ll.id for ll in graph.following(lanelet)] == [after.id]
    if followed:
        assert graph.getRoute(before, after).numLanes() == 1
    warnings = [w for w in m.format_warnings() if w.startswith(("connection ", "lane "))]
    assert [w.split()[1] for w in warnings] == [item for item, _ in named]
    for warning, (item, moved) in zip(warnings, named):
        if moved is None:
            assert "runs back against the lanes it is joined to" in warning
        else:
            assert "would take lane lane/3/1 the wrong way round, so it is left out" in warning
            size = float(warning.rsplit("moved by up to ", 1)[1].split()[0])
            assert size == pytest.approx(moved, abs=1e-4)


def test_a_join_that_would_make_a_short_lane_one_point_is_left_apart_and_named(tmp_path):
    # Road 1 ends where road 3, 5 cm long, starts, and road 3 ends where roads 2 and 5 start;
    # the junction joins road 1 to road 3 and to road 5. Made one point, road 1's end and road
    # 5's start would make road 3's start and end one: lanelet2 would have it follow itself.
    # So that join is left apart, and named; 1 -> 3 -> 2 is one lane in lanelet2.
    roads = [
        road(1, 0, 0, 0, [(0, 0, 0, 0, 50, "<line/>")], [0],
             links='<successor elementType="junction" elementId="9"/>'),
        road(3, 50, 0, 0, [(0, 50, 0, 0, 0.05, "<line/>")], [0], junction="9",
             links='<predecessor elementType="road" elementId="1" contactPoint="end"/>'
                   '<successor elementType="road" elementId="2" contactPoint="start"/>'),
        road(5, 50.05, 0, 0, [(0, 50.05, 0, 0, 20, "<line/>")], [0], junction="9",
             links='<predecessor elementType="road" elementId="1" contactPoint="end"/>'),
        road(2, 50.05, 0, 0, [(0, 50.05, 0, 0, 50, "<line/>")], [0],
             links='<predecessor elementType="junction" elementId="9"/>'),
    ]
    links = "".join(f'<connection id="{i}" incomingRoad="1" connectingRoad="{r}" '
                    'contactPoint="start"><laneLink from="-1" to="-1"/></connection>'
                    for i, r in enumerate((3, 5)))
    path = tmp_path / "short.xodr"
    path.write_text('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" '
                    'revMinor="7"/>' + "".join(roads) + f'<junction id="9" name="j">{links}'
                    '</junction></OpenDRIVE>')
    m = korvane.read_opendrive(path)
    assert set(m.connections()) == {("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0"),
                                    ("lane/1/0", "lane/5/0")}
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    graph = vehicle_graph(out)
    first, short, after = (out.lanelet_of(lane) for lane in ("lane/1/0", "lane/3/0", "lane/2/0"))
    assert [ll.id for ll in graph.following(first)] == [short.id]
    assert short.id not in {ll.id for ll in graph.following(short)}
    assert after.id in {ll.id for ll in graph.following(short)}
    assert graph.getRoute(first, after).numLanes() == 1
    assert [w for w in m.format_warnings() if w.startswith("connection ")] == [
        "connection connection/9/1_0/5_0 joins boundaries that are 0.050000000 m apart; Lanelet2 "
        "expresses continuity through shared points, so the lanelets will not be continuous"]


@pytest.mark.parametrize("text", [STEP_BACK, TIGHT_TURN], ids=["step_back", "tight_turn"])
def test_lanes_that_step_back_or_fold_are_followed(tmp_path, text):
    # A lane that starts 1 mm back on a 3 cm section, and one whose edge loops round a bend
    # tighter than it is wide: lanelet2 takes each the way it runs and follows every join.
    path = tmp_path / "folds.xodr"
    path.write_text(text)
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    graph = vehicle_graph(out)
    driving = [lane for lane, record in out.lanes().items() if record["type"] == "driving"]
    assert [lane for lane in driving if read_backwards(out.lanelet_of(lane))] == []
    assert m.connections() and all(follows(out, a, b) for a, b in m.connections())
    assert graph.getRoute(out.lanelet_of("lane/1/0"), out.lanelet_of("lane/2/0"))
    assert [w for w in m.format_warnings() if w.startswith(("connection ", "lane "))] == []


def test_a_boundary_running_back_round_a_tight_turn_is_held_where_it_turns(tmp_path):
    # Road 3's lane's right edge runs back round the bend from (50, -3.5) to (48.5, -2) and then
    # south: it is written from where it turns back straight to where the road carries it on
    # past that point, (48.5, -7), the farthest point left out, (48.5, -2), 1.5 * sqrt(2) m
    # from the point it is held at. lanelet2 reads the lanelet the way it runs and follows both
    # joins; without the hold it took the bound the other way round and followed neither.
    path = tmp_path / "fold.xodr"
    path.write_text(FOLD)
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    lanelet = out.lanelet_of("lane/3/0")
    assert [(round(p.x, 6), round(p.y, 6)) for p in lanelet.rightBound] == [(50, -3.5),
                                                                            (48.5, -7)]
    assert [lane for lane in written_driving(out) if read_backwards(out.lanelet_of(lane))] == []
    centre = m.lane_centerline("lane/3/0")
    assert [runs_back(xyz(bound), centre) < 0.001
            for bound in (lanelet.leftBound, lanelet.rightBound)] == [True, True]
    assert [follows(out, a, b) for a, b in m.connections()] == [True, True]
    assert vehicle_graph(out).getRoute(out.lanelet_of("lane/1/0"), out.lanelet_of("lane/2/0"))
    (warning,) = [w for w in m.format_warnings() if w.startswith(("connection ", "lane "))]
    assert warning.startswith("lane lane/3/0 has a boundary that runs back against its road round "
                              "a turn tighter than the lane is wide, so it is written without the "
                              "stretch that runs back, held where it turns back until the road "
                              "carries it on, and moved by up to ")
    assert float(warning.rsplit(" ", 2)[1]) == pytest.approx(1.5 * math.sqrt(2), abs=1e-6)


def test_a_lane_reaching_past_the_centre_of_its_arc_keeps_its_centre_line(tmp_path):
    # lanes_fold_on_tight_arc.xodr: a 4 m arc of radius 1.25 m with a 3.5 m lane either side.
    # lane/1/0, outside the arc, is read the way it runs, its bounds along its centre line.
    # lane/1/1, inside it, reaches past the arc's centre, its centre line too: the lanelet
    # lanelet2 reads is not turned round, and its centre line runs from the lane's start to its
    # end; its bounds start and end where the lane's sides do, whose corners cross (the lane's
    # left side runs from north of the centre to south of it, its centre line and right side
    # from south to north), so no bound between them runs with its centre line, and the format
    # warnings say so.
    path = REPRO / "contradictions" / "lanes_fold_on_tight_arc.xodr" if REPRO else None
    if path is None or not path.is_file():
        pytest.skip("no repro files beside the checkout (../shared/repro)")
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    outside = out.lanelet_of("lane/1/0")
    assert not read_backwards(outside)
    assert [runs_back(xyz(bound), m.lane_centerline("lane/1/0")) < 0.001
            for bound in (outside.leftBound, outside.rightBound)] == [True, True]
    inside = out.lanelet_of("lane/1/1")
    assert not inside.inverted()
    centre, lane = xyz(inside.centerline), m.lane_centerline("lane/1/1")
    assert math.dist(centre[0], lane[0]) < 1e-5 and math.dist(centre[-1], lane[-1]) < 1e-5
    assert [w for w in m.format_warnings() if w.startswith("lane ")] == [
        "lane lane/1/1 reaches past the centre of a turn tighter than it is wide, so its centre "
        "line runs back round the turn against a boundary of it, whose ends lie the other way "
        "round from the centre line's, so that no boundary between them can run with the centre "
        "line; Lanelet2 may take its lanelet the wrong way round and follow no link into or out "
        "of it"]
    # As the warning says: lanelet2 reads its left bound from the lane's start to its end and
    # its right bound from its end to its start, both north to south, against its centre line.
    assert read_backwards(inside)


def read_backwards(lanelet) -> bool:
    """Whether lanelet2's reader takes a bound of the lanelet the other way round than the
    centre line written with it: the bound, as read, runs from its start to its end against
    the centre line's run from its start to its end."""
    centre = xyz(lanelet.centerline)
    run = [centre[-1][i] - centre[0][i] for i in (0, 1)]
    for bound in (lanelet.leftBound, lanelet.rightBound):
        points = xyz(bound)
        if (points[-1][0] - points[0][0]) * run[0] + (points[-1][1] - points[0][1]) * run[1] < 0:
            return True
    return False


def file_gaps(m, path, connections, tmp_path):
    """Each connection's id to how far apart, in plan, the ends it joins lie as the file puts
    them: the two lanes' borders at the ends it names, paired as they meet (as the nearer pairing
    has them), the farther pair."""
    trace = m.write_read_trace(tmp_path / "read.trace.json")
    numbers = lane_numbers(json.loads(trace.read_text())["links"])
    doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
    out = {}
    for c in connections:
        a = lane_end_borders(doc, numbers, c["from"]["lane"], c["from"]["end"])
        b = lane_end_borders(doc, numbers, c["to"]["lane"], c["to"]["end"])
        same = max(math.dist(a[0], b[0]), math.dist(a[1], b[1]))
        crossed = max(math.dist(a[0], b[1]), math.dist(a[1], b[0]))
        out[c["id"]] = min(same, crossed)
    return out


def runs_back(points, centre) -> float:
    """How far the points, in order, fall back along the centre line (the least distance in
    plan from each to it placing it there) behind the furthest any before them reached."""
    stations = [0.0]
    for a, b in zip(centre, centre[1:]):
        stations.append(stations[-1] + math.dist(a[:2], b[:2]))
    furthest, worst = -math.inf, 0.0
    for p in points:
        best = (math.inf, 0.0)
        for i, (a, b) in enumerate(zip(centre, centre[1:])):
            dx, dy = b[0] - a[0], b[1] - a[1]
            dd = dx * dx + dy * dy
            t = 0.0 if dd == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / dd))
            d = math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)
            if d < best[0]:
                best = (d, stations[i] + t * math.sqrt(dd))
        worst = max(worst, furthest - best[1])
        furthest = max(furthest, best[1])
    return worst


# A map of others' converted, and a lane of it whose inner boundary folds round a tight turn
# without coming back across itself: held where it turns back, or, where it comes back to the
# very point it starts from (the corner a turn of a netconvert junction pivots on), as it is;
# and whether the map joins it within 0.1 m at both its ends (DEU_Muehlhausen's lane/36/0 ends
# where no lane goes on, and 1.2 m from the lane before it).
TOWNS = {
    "carla__Town03": None,
    "carla__Town05": ("lane/942/0", True, True),
    "commonroad__reference_xodr_files__DEU_Muehlhausen-2_2_T-1": ("lane/36/0", True, False),
    "netconvert__grid": ("lane/209/1", False, True),
    "netconvert__rand": ("lane/821/0", False, True),
}


@pytest.mark.parametrize("town", list(TOWNS))
def test_converted_towns_route_across_their_junctions(town, tmp_path):
    # Every join of the map between driving lanes whose ends lie within 0.1 m in the file (less
    # a millimetre: the map lies within one of the file) is a following relation in lanelet2's
    # routing graph, through a lane whose boundary folds round a tight turn too, and across a
    # lane the export leaves out; no driving lanelet is read backwards; 50 pairs of driving
    # lanes drawn with a fixed seed among those these joins connect all route.
    path = FOLDER / f"{town}.xodr" if FOLDER else None
    if path is None or not path.is_file():
        pytest.skip(f"no {town}.xodr in a corpus beside the checkout (../shared/corpus/opendrive)")
    m = korvane.read_opendrive(path)
    out = Exported(m, tmp_path, origin=None)
    assert out.errors == []
    joins = out.joins
    driving = written_driving(out)
    assert [lane for lane in driving if read_backwards(out.lanelet_of(lane))] == []
    connections = joins.driving_joins()
    gaps = file_gaps(m, path, connections, tmp_path)
    held = [(c["from"]["lane"], c["to"]["lane"]) for c in connections if gaps[c["id"]] <= 0.099]
    assert [(a, b) for a, b in held if not follows(out, a, b)] == []
    if TOWNS[town]:
        # Followed into and out of; a bound held where it folds back runs along the lane's
        # centre line, as lanelet2 reads it, never more than a millimetre back.
        folded, held_bound, joined = TOWNS[town]
        assert (folded in {a for a, _ in held} and folded in {b for _, b in held}) == joined
        assert (f"lane {folded} has a boundary that runs back against its road"
                in " ".join(m.format_warnings())) == held_bound
        if held_bound:
            lanelet = out.lanelet_of(folded)
            centre = m.lane_centerline(folded)
            assert [runs_back(xyz(bound), centre) < 0.001
                    for bound in (lanelet.leftBound, lanelet.rightBound)] == [True, True]

    following = {}
    for a, b in held:
        for x in joins.written(a, joins.before):
            following.setdefault(x, set()).update(joins.written(b, joins.after))

    def reached(start):
        seen, todo = {start}, [start]
        while todo:
            for lane in following.get(todo.pop(), ()):
                if lane not in seen:
                    seen.add(lane)
                    todo.append(lane)
        return seen

    draw = random.Random(140)
    pairs = []
    while len(pairs) < 50:
        a, b = draw.sample(driving, 2)
        if b in reached(a):
            pairs.append((a, b))
    assert [(a, b) for a, b in pairs
            if not joins.graph.getRoute(out.lanelet_of(a), out.lanelet_of(b))] == []


def banked_steps(name: str, directory: pathlib.Path) -> Joins:
    """A converter's road (tests/data) read, exported and loaded back with lanelet2."""
    m = korvane.read_opendrive(HERE / "data" / f"{name}.xodr")
    directory.mkdir()
    return Joins.exported(m, directory)


def test_lanes_sampled_behind_their_ends_keep_their_movements(tmp_path):
    # The first lane sections of two converted roads whose banking and height records stand at
    # stations rounded a fraction of a millimetre before the sections start: their lanes may be
    # sampled with a point a millimetre or two behind their start. Their bounds still start and
    # end where the lanes do, so lanelet2 follows every movement through them: lane/1/10 ->
    # lane/1/4 (0.45 m long), and lane/1/12 -> lane/1/7 -> lane/1/2. Nothing is named lost or
    # taken the wrong way round that lanelet2 follows.
    us = banked_steps("banked_steps_us_two_sections", tmp_path / "us")
    assert us.follows("lane/1/10", "lane/1/4")
    jpn = banked_steps("banked_steps_jpn_three_sections", tmp_path / "jpn")
    assert jpn.follows("lane/1/12", "lane/1/7") and jpn.follows("lane/1/7", "lane/1/2")
    for joins in (us, jpn):
        assert {key: value for key, value in joins.problems().items() if value} == {}
        assert [c["id"] for c in joins.driving_joins()
                if not joins.follows(c["from"]["lane"], c["to"]["lane"])] == []
        assert [w for w in joins.map.format_warnings()
                if "wrong way round" in w or "lost to Lanelet2 routing" in w] == []


CONVERTED = (sorted(FOLDER.glob("*.xodr")) if FOLDER else []) + \
    (sorted(REPRO.rglob("*.xodr")) if REPRO else [])


def converted(path: pathlib.Path, directory: pathlib.Path) -> dict:
    """What lanelet2_joins.py finds wrong with the file's Lanelet2 map, in a process of its own."""
    directory.mkdir()
    done = subprocess.run([sys.executable, str(HERE / "lanelet2_joins.py"), str(path),
                           str(directory)], capture_output=True, text=True, timeout=600,
                          env=dict(os.environ, KORVANE_THREADS="1"))
    if done.returncode != 0:
        return {"exit": [done.returncode, done.stderr[-2000:]]}
    return json.loads(done.stdout)


@pytest.fixture(scope="module")
def converted_problems(tmp_path_factory) -> dict[str, dict]:
    """What went wrong with each file's Lanelet2 map, by its name; the files a few at once."""
    root = tmp_path_factory.mktemp("converted")
    with concurrent.futures.ThreadPoolExecutor(max(1, min(4, os.cpu_count() or 1))) as pool:
        runs = {f"{p.parent.name}/{p.stem}": pool.submit(converted, p, root / f"{k}_{p.stem}")
                for k, p in enumerate(CONVERTED)}
        return {name: run.result() for name, run in runs.items()}


@pytest.mark.skipif(not CONVERTED, reason="no OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive, ../shared/repro)")
@pytest.mark.parametrize("name", [f"{p.parent.name}/{p.stem}" for p in CONVERTED])
def test_every_driving_join_of_a_converted_file_is_followed_or_named(converted_problems, name):
    # Whatever the file: lanelet2 loads its map with no error; a join between driving lanes is a
    # following relation in lanelet2's routing graph (across a lane left out too), or a format
    # warning names it, or a lane it joins, as not followed; no lanelet follows itself unless the
    # map joins its lane to itself (a ring's lane ends where it starts, and goes round only where
    # the map says so), and every lanelet's bounds hold two distinct points or more.
    found = converted_problems[name]
    if "refused" in found:
        pytest.skip(f"the reader refuses the file: {found['refused'][0]}")
    assert {key: value for key, value in found.items() if value} == {}


def rules_of(out, kind):
    return [(position, rule) for position, rule in enumerate(out.ir["rules"])
            if rule["kind"] == kind]


def test_traffic_lights_govern_their_approaches(tmp_path):
    m = Map()
    maps.crossroads(m)
    out = Exported(m, tmp_path)
    light_rules = rules_of(out, "traffic_light")
    assert len(light_rules) == 4
    for position, rule in light_rules:
        light, stop = sorted(rule["objects"], key=lambda o: "stopline" in o)
        (element,) = out.refs(f"rule/{position}")
        for lane in rule["lanes"]:
            (regulatory,) = [re for re in out.lanelet_of(lane).regulatoryElements
                             if re.id == element]
            assert isinstance(regulatory, lanelet2.core.TrafficLight)
            assert [ls.id for ls in regulatory.trafficLights] == out.refs(light)
            assert [regulatory.stopLine.id] == out.refs(stop)
        (bulbs,) = out.refs(light, "light_bulbs")
        bulb_line = out.lanelet_map.lineStringLayer[bulbs]
        assert bulb_line.attributes["traffic_light_id"] == str(out.refs(light)[0])
        assert [p.attributes["color"] for p in bulb_line] == ["red", "yellow", "green"]


def furnished(m):
    """maps.t_junction, and an avenue with two speed limits, a sign, a guard rail, a crosswalk
    and a right of way whose only yielding lane, a shoulder, has no lanelet."""
    maps.t_junction(m)
    avenue = m.add_road([Lane(3.5), Lane(3.5, "backward"), Lane(1.0, type_="shoulder", side="right")],
                        start=(0, 100, 0), end=(100, 100, 0), name="avenue", type_="rural")
    ahead = avenue.lane(0)
    m.add_speed_limit([ahead], 30)
    m.add_speed_limit([ahead], 70)
    sign = m.add_traffic_sign(ahead, "274-70")
    rail = m.add_barrier(avenue.lane(2), kind="guard_rail", height=0.75)
    crosswalk = m.add_crosswalk(avenue, 0.5, 4.0)
    m.add_right_of_way([avenue.lane(1)], [avenue.lane(2)])
    return sign, rail, crosswalk


def test_rules_and_furniture(tmp_path):
    m = Map()
    sign, rail, crosswalk = furnished(m)
    out = Exported(m, tmp_path)
    assert out.errors == []
    # A strict load too: no element Lanelet2 would refuse.
    lanelet2.io.load(str(out.path), out.projector)

    # The t-junction's rule: the side road yields to both through lanes.
    (position, rule), (skipped, _) = rules_of(out, "right_of_way")
    (element,) = out.refs(f"rule/{position}")
    assert out.refs(f"rule/{skipped}") == []
    (regulatory,) = [re for re in out.lanelet_map.regulatoryElementLayer
                     if isinstance(re, lanelet2.core.RightOfWay)]
    assert regulatory.id == element
    lanelets = [out.lanelet_of(lane).id for lane in rule["lanes"]]
    assert [ll.id for ll in regulatory.rightOfWayLanelets()] == lanelets[:2]
    assert [ll.id for ll in regulatory.yieldLanelets()] == lanelets[2:]
    assert [regulatory.stopLine.id] == out.refs(rule["objects"][0])

    # The later speed limit holds.
    rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Vehicle)
    ahead = out.lanelet_of("lane/avenue/0")
    assert ahead.attributes["speed_limit"] == "70"
    assert rules.speedLimit(ahead).speedLimit == pytest.approx(70)
    limits = [f"rule/{p}" for p, _ in rules_of(out, "speed_limit")]
    assert [out.refs(r, "speed_limit") for r in limits] == [[ahead.id], [ahead.id]]

    line_strings = out.lanelet_map.lineStringLayer
    (sign_line,) = out.refs(sign)
    assert dict(line_strings[sign_line].attributes) == {"type": "traffic_sign", "subtype": "274-70"}
    rail_lines = out.refs(rail)  # a line, or a band's two edges
    assert rail_lines
    for line in rail_lines:
        assert dict(line_strings[line].attributes) == {
            "type": "road_border", "subtype": "guard_rail", "height": "0.750000"}
    edges = out.refs(crosswalk)
    assert len(edges) == 2
    for edge in edges:
        assert dict(line_strings[edge].attributes) == {"type": "pedestrian_marking"}
    (walk,) = out.refs(crosswalk, "crosswalk")
    assert out.lanelet_map.laneletLayer[walk].attributes["subtype"] == "crosswalk"
    assert {out.lanelet_map.laneletLayer[walk].leftBound.id,
            out.lanelet_map.laneletLayer[walk].rightBound.id} == set(edges)


def test_the_trace_leads_back_to_lanes_and_rules(tmp_path):
    m = Map()
    maps.crossroads(m)
    out = Exported(m, tmp_path)
    trace = Trace.load(out.ir_path, out.trace_path)
    lane = "lane/w0/1"
    (lanelet,) = out.refs(lane, "lanelet")
    assert [t["ir"] for t in trace.to_ir("lanelet2", lanelet)] == [lane]
    position, _ = rules_of(out, "traffic_light")[0]
    (element,) = out.refs(f"rule/{position}")
    assert [t["ir"] for t in trace.to_ir("lanelet2", f"regulatory_element:{element}")] == [
        f"rule/{position}"]
