"""The real tools that read our files, for the tests: for OpenDRIVE the 1.7 XSD (with lxml),
the asam-qc-opendrive checker and SUMO's netconvert (with sumolib); for Lanelet2 maps in OSM
XML lanelet2's reader; for plain OSM files osmium (pyosmium, and Debian's osmium-tool for
the order of the objects), with the checks every OSM reader relies on; for SUMO plain-XML
sets SUMO's own schemas and netconvert from the `eclipse-sumo` install of the test extra.
Each exporter's tests add the loader of their consumer here, so that every format is read
back by one shared helper. CARLA's own OpenDRIVE parser (the `carla` wheel, offline) runs in a
child process, so that a crash in it fails the test that asked instead of ending pytest.

    schema("nodes_file.xsd").assertValid(lxml.etree.parse(path))
    run = netconvert_config(directory, "town.netccfg")   # exit code, output, "Error:" lines

The checker pins versions of lxml and numpy that clash with ours, so it lives in a virtual
environment of its own, made on first use and kept in ~/.cache/korvane (KORVANE_QC_VENV
overrides the place). Its package also ships the XSD the schema test loads.
"""

from __future__ import annotations

import fcntl
import functools
import json
import math
import os
import pathlib
import re
import subprocess
import sys
import venv
from dataclasses import dataclass, field

import pytest
import sumo
import sumolib
from lxml import etree

CHECKER_PACKAGE = "asam-qc-opendrive==1.0.0"
HERE = pathlib.Path(__file__).resolve().parent


def _venv_dir() -> pathlib.Path:
    given = os.environ.get("KORVANE_QC_VENV")
    if given:
        return pathlib.Path(given)
    return pathlib.Path.home() / ".cache" / "korvane" / "qc-opendrive-1.0.0"


def _checker_python() -> pathlib.Path:
    place = _venv_dir()
    python = place / "bin" / "python"
    ready = place / ".installed"
    # Test runs at once on one machine share the environment: one makes it while the others
    # wait on the lock beside it, rather than clear it under each other.
    place.parent.mkdir(parents=True, exist_ok=True)
    with open(place.parent / f"{place.name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not ready.exists():
            venv.EnvBuilder(with_pip=True, clear=True).create(place)
            subprocess.run([str(python), "-m", "pip", "install", "-q",
                            "--disable-pip-version-check", CHECKER_PACKAGE], check=True)
            ready.write_text(CHECKER_PACKAGE + "\n")
    return python


class OpenDriveChecker:
    """The checker bundle and the XSD of asam-qc-opendrive."""

    def __init__(self, python: pathlib.Path):
        self.python = python
        where = "import os, qc_opendrive; print(os.path.dirname(qc_opendrive.__file__))"
        package = subprocess.run([str(python), "-c", where], check=True, capture_output=True,
                                 text=True).stdout.strip()
        self.xsd = pathlib.Path(package) / "schema" / "1.7.0" / "opendrive_17_core.xsd"
        self._schema = None

    def schema_errors(self, path: pathlib.Path) -> list[str]:
        from lxml import etree
        if self._schema is None:
            self._schema = etree.XMLSchema(etree.parse(str(self.xsd)))
        document = etree.parse(str(path))
        if self._schema.validate(document):
            return []
        return [f"line {e.line}: {e.message}" for e in self._schema.error_log]

    def findings(self, path: pathlib.Path) -> list[dict]:
        """Every issue the checker bundle reports, as {"checker", "rule", "description"}."""
        out = subprocess.run([str(self.python), str(HERE / "opendrive_checker_run.py"), str(path)],
                             check=True, capture_output=True, text=True)
        return json.loads(out.stdout)


@pytest.fixture(scope="session")
def opendrive_checker() -> OpenDriveChecker:
    return OpenDriveChecker(_checker_python())


def netconvert(xodr: pathlib.Path) -> pathlib.Path:
    """The SUMO network netconvert builds from the file; fails the test on any error."""
    net = xodr.with_suffix(".net.xml")
    run = subprocess.run(
        ["netconvert", "--opendrive-files", str(xodr), "--offset.disable-normalization",
         "-o", str(net)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "Error" not in run.stderr, run.stderr
    return net


def read_net(net: pathlib.Path):
    return sumolib.net.readNet(str(net), withInternal=False)


def distance_to_polyline(p, line) -> float:
    """The plan distance from point `p` to the polyline `line` (x and y of each point)."""
    best = math.inf
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        dd = dx * dx + dy * dy
        u = 0.0 if dd == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / dd))
        best = min(best, math.hypot(p[0] - (a[0] + u * dx), p[1] - (a[1] + u * dy)))
    return best


def _resample(shape, step=1.0):
    out = []
    for a, b in zip(shape, shape[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n)]
    return out + [shape[-1][:2]]


def assert_lanes_follow_map(m, net, tolerance=0.05, end_margin=2.0, tapering=()):
    """Every SUMO lane lies, away from its ends, within `tolerance` of the map lane whose
    centre line it runs nearest. netconvert gives a lane one width, so the lanes named in
    `tapering` are left out: their SUMO shapes cannot follow a change of width."""
    centrelines = {lane: [p[:2] for p in m.lane_centerline(lane)] for lane in m.lane_ids()}
    checked = 0
    for edge in net.getEdges():
        for lane in edge.getLanes():
            points = _resample(lane.getShape())
            length = sum(math.dist(a, b) for a, b in zip(points, points[1:]))
            walked, inner = 0.0, []
            for a, b in zip(points, points[1:] + [points[-1]]):
                if end_margin <= walked <= length - end_margin:
                    inner.append(a)
                walked += math.dist(a, b)
            if not inner:
                continue
            nearest = min(centrelines, key=lambda name: sum(
                distance_to_polyline(p, centrelines[name]) for p in inner))
            if nearest in tapering:
                continue
            worst = max(distance_to_polyline(p, centrelines[nearest]) for p in inner)
            assert worst <= tolerance, (lane.getID(), nearest, worst)
            checked += 1
    assert checked > 0



# --- Lanelet2 maps in OSM XML: lanelet2's own reader ----------------------------------------

def lanelet2_projector(origin: tuple[float, float, float], projection: str = "local_cartesian"):
    """lanelet2's projector for a map exported with `projection` ("utm" or another) from
    `origin` (latitude, longitude, altitude)."""
    from lanelet2.io import Origin
    from lanelet2.projection import LocalCartesianProjector, UtmProjector
    make = UtmProjector if projection == "utm" else LocalCartesianProjector
    return make(Origin(*origin))


def load_lanelet2(path: pathlib.Path, projector):
    """The Lanelet2 map lanelet2's reader makes of the file, with its list of errors."""
    import lanelet2
    lanelet_map, errors = lanelet2.io.loadRobust(str(path), projector)
    return lanelet_map, list(errors)


# --- plain OSM files: osmium (pyosmium and osmium-tool) -------------------------------------

@dataclass
class OsmFile:
    nodes: dict[int, tuple[float, float, dict[str, str]]] = field(default_factory=dict)
    ways: dict[int, tuple[list[int], dict[str, str]]] = field(default_factory=dict)
    relations: dict[int, tuple[list[tuple[str, int, str]], dict[str, str]]] = field(
        default_factory=dict)

    def ways_tagged(self, key: str, value: str | None = None) -> dict[int, list[int]]:
        return {i: refs for i, (refs, tags) in self.ways.items()
                if key in tags and (value is None or tags[key] == value)}

    def nodes_tagged(self, key: str, value: str | None = None) -> list[int]:
        return [i for i, (_, _, tags) in self.nodes.items()
                if key in tags and (value is None or tags[key] == value)]


def read_osm(path) -> OsmFile:
    """Every node, way and relation osmium reads from the file."""
    import osmium
    out = OsmFile()
    for obj in osmium.FileProcessor(str(path)):
        tags = {t.k: t.v for t in obj.tags}
        if obj.is_node():
            out.nodes[obj.id] = (obj.location.lat, obj.location.lon, tags)
        elif obj.is_way():
            out.ways[obj.id] = ([n.ref for n in obj.nodes], tags)
        elif obj.is_relation():
            out.relations[obj.id] = ([(m.type, m.ref, m.role) for m in obj.members], tags)
    return out


AREA_KEYS = ("building", "building:part", "man_made", "landuse", "natural")


def check_references(osm: OsmFile) -> None:
    """Every way node and relation member is in the file; ids run -1, -2, ... without a gap
    over all three kinds; every way has two nodes or more, none twice in a row; area ways are
    closed with four references or more."""
    ids = sorted(list(osm.nodes) + list(osm.ways) + list(osm.relations), reverse=True)
    assert ids == list(range(-1, -len(ids) - 1, -1))
    for way, (refs, tags) in osm.ways.items():
        assert len(refs) >= 2, way
        assert all(r in osm.nodes for r in refs), way
        assert all(a != b for a, b in zip(refs, refs[1:])), way
        if any(k in tags for k in AREA_KEYS):
            assert refs[0] == refs[-1] and len(refs) >= 4, way
    known = {"n": osm.nodes, "w": osm.ways, "r": osm.relations}
    for relation, (members, _) in osm.relations.items():
        assert members, relation
        for kind, ref, _ in members:
            assert ref in known[kind], (relation, kind, ref)


def osmium_tool(path) -> tuple[int, int, int]:
    """The file as osmium-tool (Debian's `osmium`) takes it: `osmium check-refs -r` must pass
    (every node, way and relation each in osmium's id order, nothing referenced missing) and
    `osmium fileinfo -e` say the objects are ordered. Returns the nodes, ways and relations it
    counted."""
    refs = subprocess.run(["osmium", "check-refs", "-r", str(path)], capture_output=True,
                          text=True)
    assert refs.returncode == 0, refs.stdout + refs.stderr
    info = subprocess.run(["osmium", "fileinfo", "-e", str(path)], capture_output=True,
                          text=True)
    assert info.returncode == 0, info.stderr
    assert "Objects ordered (by type and id): yes" in info.stdout, info.stdout
    counted = re.search(r"There are (\d+) nodes, (\d+) ways, and (\d+) relations", refs.stderr)
    assert counted, refs.stderr
    return tuple(int(n) for n in counted.groups())


def exact_nodes(path) -> dict[int, tuple[float, float, float]]:
    """(latitude, longitude, ele) of every node as written: osmium keeps coordinates to 1e-7
    degrees only, about a centimetre."""
    import xml.etree.ElementTree as ET
    out = {}
    for node in ET.parse(str(path)).getroot().iter("node"):
        ele = next((float(t.get("v")) for t in node.iter("tag") if t.get("k") == "ele"), 0.0)
        out[int(node.get("id"))] = (float(node.get("lat")), float(node.get("lon")), ele)
    return out


# --- SUMO plain-XML sets: SUMO's schemas and netconvert, sumolib ----------------------------

SUMO_HOME = pathlib.Path(sumo.SUMO_HOME)
NETCONVERT = SUMO_HOME / "bin" / "netconvert"


@functools.cache
def schema(name: str) -> etree.XMLSchema:
    """SUMO's schema of that file name, as its own installation holds it."""
    return etree.XMLSchema(etree.parse(str(SUMO_HOME / "data" / "xsd" / name)))


@dataclass
class NetconvertRun:
    returncode: int
    output: str

    @property
    def errors(self) -> list[str]:
        return [line for line in self.output.splitlines() if "Error:" in line]

    def warnings(self, *needles: str) -> list[str]:
        return [line for line in self.output.splitlines()
                if "Warning:" in line and any(n in line for n in needles)]


def netconvert_config(directory: pathlib.Path, config: str, *extra: str,
                      validate: bool = True) -> NetconvertRun:
    """`netconvert -c config` run in the directory, SUMO's own schemas checking every input
    file: the configuration has netconvert read them unchecked, and the command line wins over
    it. ("always" would fetch the schemas from their web address, which this machine cannot
    reach, and refuses even netconvert's own files here; "local" checks against the copies the
    install ships.) With `validate` false, netconvert runs as the configuration says."""
    check = ["--xml-validation", "local"] if validate else []
    done = subprocess.run([str(NETCONVERT), "-c", config, *check, *extra],
                          cwd=directory, capture_output=True, text=True, timeout=120,
                          env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin",
                               "PROJ_DATA": str(SUMO_HOME / "data" / "proj"),
                               "PROJ_LIB": str(SUMO_HOME / "data" / "proj")})
    return NetconvertRun(done.returncode, done.stdout + done.stderr)


_CARLA_WAYPOINTS = """
import json, sys
import carla
found = carla.Map(sys.argv[1], open(sys.argv[2], encoding="utf-8").read())
at = [w.transform.location for w in found.generate_waypoints(float(sys.argv[3]))]
print(json.dumps([[p.x, p.y, p.z] for p in at]))
"""


@dataclass
class CarlaWaypoints:
    returncode: int  # negative: the signal that ended the parser (-11 a segmentation fault)
    waypoints: list[tuple[float, float, float]]
    output: str


def carla_waypoints(path: pathlib.Path, distance: float = 2.0) -> CarlaWaypoints:
    """CARLA's parser on the file, in a process of its own: the waypoints it generates
    `distance` apart along every driving lane, (x, y, z) in CARLA's frame (its y axis points
    the other way). Skips the test when the wheel is not installed."""
    pytest.importorskip("carla")
    done = subprocess.run([sys.executable, "-c", _CARLA_WAYPOINTS, path.stem, str(path),
                           repr(distance)], capture_output=True, text=True, timeout=600)
    lines = done.stdout.splitlines()
    waypoints = ([tuple(p) for p in json.loads(lines[-1])]
                 if done.returncode == 0 and lines else [])
    return CarlaWaypoints(done.returncode, waypoints, done.stdout[-2000:] + done.stderr[-2000:])


def carla_farthest_off_lanes(path: pathlib.Path, m) -> float:
    """CARLA's parser on the file, which must take it and find waypoints: the plan distance of
    the farthest of them from the centre lines of the map's lanes (CARLA's y turned back)."""
    found = carla_waypoints(path)
    assert found.returncode == 0, found.output
    assert found.waypoints
    lines = [[p[:2] for p in m.lane_centerline(lane)] for lane in m.lane_ids()]
    return max(min(distance_to_polyline((x, -y), line) for line in lines)
               for x, y, _ in found.waypoints)


_CARLA_GEOLOCATION = """
import json, sys
import carla
found = carla.Map(sys.argv[1], open(sys.argv[2], encoding="utf-8").read())
at = found.transform_to_geolocation(carla.Location(float(sys.argv[3]), -float(sys.argv[4]), 0))
print(json.dumps([at.longitude, at.latitude]))
"""


def carla_geolocation(path: pathlib.Path, x: float, y: float) -> tuple[float, float]:
    """(longitude, latitude) CARLA's parser gives the file's point (x, y), in a process of its
    own. Skips the test when the wheel is not installed."""
    pytest.importorskip("carla")
    done = subprocess.run([sys.executable, "-c", _CARLA_GEOLOCATION, path.stem, str(path),
                           repr(x), repr(y)], capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stdout[-2000:] + done.stderr[-2000:]
    return tuple(json.loads(done.stdout.splitlines()[-1]))


_CARLA_TOPOLOGY = """
import json, sys
import carla
found = carla.Map(sys.argv[1], open(sys.argv[2], encoding="utf-8").read())
def ends(w):
    # Followed 0.5 m at a time to its last point on its road, then 0.1 m and 0.02 m at a time
    # to within 2 cm of its end (a lane may leap across a joint in its last half metre, as a
    # plan view turning there lays it; next_until_lane_end can crash the parser where a lane
    # ends inside a road); in plan, y as OpenDRIVE has it.
    e = w
    for step in (0.5, 0.1, 0.02):
        for _ in range(100000):
            ahead = [n for n in e.next(step) if n.road_id == w.road_id]
            if not ahead:
                break
            e = ahead[0]
    return [[p.transform.location.x, -p.transform.location.y] for p in (w, e)]
pairs = [(a, b) for a, b in found.get_topology() if a.road_id != b.road_id]
lane = lambda w: f"{w.road_id}/{w.section_id}/{w.lane_id}"
# A lane led into a lane of its own road where that lane begins (a ring), not into its own last
# point (a lane with no way on).
round_ = [(a, b) for a, b in found.get_topology()
          if a.road_id == b.road_id and a.section_id == b.section_id and abs(a.s - b.s) < 1e-6]
walked = sys.argv[3:] != ["unwalked"]
print(json.dumps({"roads": sorted({(a.road_id, b.road_id) for a, b in pairs}),
                  "lanes": [ends(a) + ends(b) for a, b in pairs] if walked else [],
                  "followed": sorted({(lane(a), lane(b)) for a, b in pairs}),
                  "round": sorted({(lane(a), lane(b)) for a, b in round_}),
                  "driven": sorted({lane(w) for w in found.generate_waypoints(2.0)})}))
"""


@dataclass
class CarlaTopology:
    roads: set[tuple[str, str]]  # the pairs of roads (OpenDRIVE ids) a lane end leads between
    # Each such pair of lanes as four points in plan: where the first lane starts and ends,
    # where the second starts and ends.
    lanes: list[tuple[tuple[float, float], ...]]
    # The same pairs by the lanes' OpenDRIVE numbers, "road/section/lane" each, and every lane
    # CARLA's parser drives (a waypoint of it every 2 m).
    followed: set[tuple[str, str]]
    driven: set[str]
    # The pairs that lead a lane round into a lane of its own road where that one begins (a
    # ring's link to itself).
    round: set[tuple[str, str]]


def carla_lanes(path: pathlib.Path, walked: bool = True) -> tuple[CarlaTopology | None, str]:
    """CARLA's parser's topology of the file, in a process of its own, or None when it does
    not read the file (or the wheel is not installed); and the parser's output. Without
    `walked`, its `lanes` are left empty (walking every lane to its end takes as long as
    reading the file)."""
    done = subprocess.run([sys.executable, "-c", _CARLA_TOPOLOGY, path.stem, str(path)]
                          + ([] if walked else ["unwalked"]),
                          capture_output=True, text=True, timeout=600)
    output = done.stdout[-2000:] + done.stderr[-2000:]
    lines = done.stdout.splitlines()
    if done.returncode != 0 or not lines:
        return None, output
    found = json.loads(lines[-1])
    return CarlaTopology({(str(a), str(b)) for a, b in found["roads"]},
                         [tuple(tuple(p) for p in pair) for pair in found["lanes"]],
                         {tuple(pair) for pair in found["followed"]}, set(found["driven"]),
                         {tuple(pair) for pair in found["round"]}), output


def carla_topology(path: pathlib.Path) -> tuple[set[tuple[str, str]] | None, str]:
    """The pairs of roads (their OpenDRIVE ids) that CARLA's parser joins in its topology, a
    lane end of the first leading into a lane of the second, or None when the parser does not
    read the file (or the wheel is not installed); and the parser's output."""
    found, output = carla_lanes(path)
    return (found.roads if found else None), output


def lane_pairs_lost(original: CarlaTopology, again: CarlaTopology,
                    tolerance: float = 0.5) -> list[tuple[tuple[float, float], ...]]:
    """The pairs of lanes CARLA's parser joins in `original` whose lanes meet (the first's end
    within `tolerance` of the second's start) and that `again` has nowhere: no pair of it with
    all four points within `tolerance`. Roads are never matched by id."""
    cells: dict[tuple[int, int], list[tuple[tuple[float, float], ...]]] = {}
    for pair in again.lanes:
        cells.setdefault((math.floor(pair[1][0]), math.floor(pair[1][1])), []).append(pair)

    def held(pair) -> bool:
        cx, cy = math.floor(pair[1][0]), math.floor(pair[1][1])
        return any(all(math.dist(p, q) < tolerance for p, q in zip(pair, other))
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   for other in cells.get((cx + dx, cy + dy), []))

    return [pair for pair in original.lanes
            if math.dist(pair[1], pair[2]) < tolerance and not held(pair)]


def lane_pairs_far(again: CarlaTopology, farthest: float = 10.0) -> list[tuple[float, float]]:
    """Where CARLA's parser leads a lane into another whose start lies more than `farthest`
    from its end: the first lane's end, for each such pair."""
    return [pair[1] for pair in again.lanes if math.dist(pair[1], pair[2]) > farthest]


def movements_unfollowed(m, export: pathlib.Path, again: CarlaTopology, tolerance: float = 0.5,
                         named_pass: bool = True) -> list[tuple[str, str]]:
    """The movements of the map between the lanes of two roads whose ends meet (within
    `tolerance`), both lanes CARLA's parser drives on the OpenDRIVE export `export`, that it
    does not follow there, save (with `named_pass`) those the export's format warnings name.
    Lanes are paired with the export's by its trace."""
    written = written_lanes(export)
    said = "\n".join(m.format_warnings()) if named_pass else ""
    road_of = lambda lane: lane[len("lane/"):].rsplit("/", 1)[0]
    named = lambda lane: lane[len("lane/"):].replace("/", "_")
    out = []
    for a, b in m.connections():
        if road_of(a) == road_of(b) or a not in written or b not in written:
            continue
        if not {written[a], written[b]} <= again.driven or f"{named(a)}/{named(b)}" in said:
            continue
        if math.dist(m.lane_centerline(a)[-1][:2], m.lane_centerline(b)[0][:2]) > tolerance:
            continue
        if (written[a], written[b]) not in again.followed:
            out.append((a, b))
    return out


def written_lanes(export: pathlib.Path) -> dict[str, str]:
    """From the OpenDRIVE export's trace, each lane's "road/section/number" there."""
    links = json.loads(pathlib.Path(f"{export}.trace.json").read_text(encoding="utf-8"))["links"]
    return {link["ir"]: link["ref"][len("lane:"):] for link in links
            if link["ir"].startswith("lane/") and link["ref"].startswith("lane:")}


def pairs_not_held(m, export: pathlib.Path, again: CarlaTopology) -> list[tuple[str, str]]:
    """The pairs of lanes of two roads that CARLA's parser follows on the OpenDRIVE export
    `export` and that no movement of the map joins (lanes paired with the map's by the
    export's trace), however near their ends lie."""
    of_map = {ref: lane for lane, ref in written_lanes(export).items()}
    held = set(m.connections())
    return sorted((a, b) for a, b in again.followed
                  if a in of_map and b in of_map and (of_map[a], of_map[b]) not in held)


def carla_joined_roads(path: pathlib.Path) -> set[tuple[str, str]]:
    """carla_topology's pairs. Skips the test when the wheel is not installed; fails when the
    parser does not read the file."""
    pytest.importorskip("carla")
    joined, output = carla_topology(path)
    assert joined is not None, output
    return joined


def read_xml(path: pathlib.Path) -> etree._Element:
    return etree.parse(str(path)).getroot()


def check_network(directory: pathlib.Path, prefix: str):
    """Reads `{prefix}.net.xml` with sumolib and checks it holds what the plain files say:
    every written edge with its lanes' count, widths, speeds, permissions, lane-change
    restrictions and stop offsets; no connection a `delete` row forbids; every crossing at its
    node with its width; every traffic-light row as a connection with that `tl` and
    `linkIndex`. Returns the sumolib network."""
    net = sumolib.net.readNet(str(directory / f"{prefix}.net.xml"), withInternal=True,
                              withPedestrianConnections=True)
    net_xml = read_xml(directory / f"{prefix}.net.xml")
    net_lanes = {lane.get("id"): lane for lane in net_xml.iter("lane")}

    for edge in read_xml(directory / f"{prefix}.edg.xml").findall("edge"):
        ours = edge.findall("lane")
        theirs = net.getEdge(edge.get("id")).getLanes()
        assert len(theirs) == int(edge.get("numLanes")) == len(ours), edge.get("id")
        assert net.getEdge(edge.get("id")).getPriority() == int(edge.get("priority"))
        for lane, built_lane in zip(ours, theirs):
            assert built_lane.getWidth() == pytest.approx(float(lane.get("width")))
            assert built_lane.getSpeed() == pytest.approx(
                float(lane.get("speed", edge.get("speed"))), abs=0.006)
            if lane.get("allow"):
                assert built_lane.getPermissions() == set(lane.get("allow").split())
            if lane.get("disallow"):
                assert not set(lane.get("disallow").split()) & built_lane.getPermissions()
            in_net = net_lanes[built_lane.getID()]
            for side in ("changeLeft", "changeRight"):
                assert in_net.get(side) == lane.get(side), (built_lane.getID(), side)
            ours_stop = lane.find("stopOffset")
            theirs_stop = in_net.find("stopOffset")
            assert (theirs_stop is None) == (ours_stop is None), built_lane.getID()
            if ours_stop is not None:
                assert float(theirs_stop.get("value")) == pytest.approx(
                    float(ours_stop.get("value")), abs=0.006)

    connections = read_xml(directory / f"{prefix}.con.xml")
    for delete in connections.findall("delete"):
        start = net.getEdge(delete.get("from"))
        assert net.getEdge(delete.get("to")) not in start.getOutgoing()
    for crossing in connections.findall("crossing"):
        crossed = set(crossing.get("edges").split())
        # netconvert names a node's crossings ":{node}_c{n}" (sumolib leaves their crossed
        # edges empty, so they are read off the file).
        found = [e for e in net_xml.iter("edge")
                 if e.get("function") == "crossing"
                 and e.get("id").startswith(f":{crossing.get('node')}_c")
                 and set(e.get("crossingEdges").split()) == crossed]
        assert len(found) == 1, crossing.attrib
        assert net.getEdge(found[0].get("id")).getLanes()[0].getWidth() == pytest.approx(
            float(crossing.get("width")))

    lights = directory / f"{prefix}.tll.xml"
    if lights.is_file():
        rows = read_xml(lights).findall("connection")
        assert rows
        for row in rows:
            link = net.getEdge(row.get("from")).getLanes()[int(row.get("fromLane"))].getConnection(
                net.getEdge(row.get("to")).getLanes()[int(row.get("toLane"))])
            assert (link.getTLSID(), link.getTLLinkIndex()) == (row.get("tl"),
                                                               int(row.get("linkIndex")))
    return net
