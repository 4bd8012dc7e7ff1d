# The _korvane extension's type stubs, made by tools/make_stubs.py from the signature
# tables in src/module/: do not edit them by hand.

import pathlib
from collections.abc import Sequence
from os import PathLike
from typing import Literal, Never, NotRequired, TypedDict, final

__version__: str
__all__ = [
    "__doc__", "__version__", "Map", "Lane", "Road", "Junction", "LaneRef", "Pit", "Corridor",
    "CorridorPlan", "Alignment", "Trace", "read_opendrive", "render_opendrive", "render_sumo",
    "render_clipgt", "render_gpudrive", "render_carla", "building_presets", "building_rules",
]

class _TraceLink(TypedDict):
    ir: str
    ref: str
    rel: str
    role: str | None

class _TraceTranslation(TypedDict):
    ref: str
    ir: str
    rel: str
    role: str | None
    via: str | None

class _CarlaPackage(TypedDict):
    descriptor: str
    script: str
    obj: str
    fbx: str
    xodr: str
    props: str | None
    furniture: str | None
    map_logic: str | None
    lights: int
    signs: int
    meshes: int
    triangles: int
    labels: dict[str, int]
    textures: list[str]

class _PointCloudMap(TypedDict):
    directory: str
    metadata: str
    cells: int
    points: int

class _Structure(TypedDict):
    name: str | None
    kind: Literal["bridge", "tunnel"]
    form: str
    carries: list[tuple[str, float, float]]
    outline: list[tuple[float, float, float]]
    material: NotRequired[str]
    deck_depth: NotRequired[float]
    supports: NotRequired[list[_Support]]
    clear_height: NotRequired[float]
    lining: NotRequired[float]
    lighting: NotRequired[bool]
    portals: NotRequired[list[tuple[str, float, tuple[float, float, float], tuple[float, float, float]]]]

class _Support(TypedDict):
    kind: str
    footprint: list[tuple[float, float, float]]
    base: float | None

class _GradeSeparation(TypedDict):
    id: str
    over: tuple[str, float, float]
    under: tuple[str, float, float] | str
    via: str

class _Interchange(TypedDict):
    name: str | None
    kind: str
    junctions: list[str]
    roads: list[str]
    structures: list[str]

class _Site(TypedDict):
    name: str | None
    kind: str
    land_covers: list[str]
    surfaces: list[str]
    roads: list[str]

class _LandCover(TypedDict):
    kind: str
    site: str | None
    draped_on: str | None
    outline: list[tuple[float, float, float]]

class _DesignStandard(TypedDict):
    design_speed: float
    min_radius: float
    max_grade: float
    crest_radius: float
    sag_radius: float
    lane_width: float
    outer_shoulder: float
    inner_shoulder: float
    median: float
    deceleration: float
    acceleration: float
    taper: float

class _PlanRoad(TypedDict):
    name: str
    points: list[tuple[float, float, float]]
    form: str
    type: str
    lanes: int
    speed_limit_kph: float | None
    corridor: bool

@final
class Map:
    """A road network under construction.

    The map builds itself the first time something asks for a result (exporting,
    validating or inspecting) and rebuilds after any further change.

    `name` names the map (None for none); the exports name their files and scenes after
    it. `origin` is the (latitude, longitude, altitude) of the map's (0, 0, 0): degrees
    within [-90, 90] and [-180, 180], and metres; (0, 0, 0) when left out. `projection`
    says how the exports place the map on the earth: "local_cartesian" (also "local" or
    "localcartesian"), metres east, north and up of the origin; "utm", metres east and
    north on the UTM grid of the origin's zone, counted from the origin; "mgrs", as
    local_cartesian, with Lanelet2's coordinates within the MGRS square of the origin
    (`mgrs_grid()`). `handedness` is "rht" (also "right", "right_hand",
    "right-hand") for traffic on the right, "lht" (also "left", "left_hand",
    "left-hand") for traffic on the left. Letter case does not count in either.
    `sampling` is the longest piece, in metres and greater than zero, a curve is cut into.

    Every number argument of the classes and functions of `_korvane` (this class's
    included) but a count or a seed is finite and within ±1000000000, metres, degrees,
    radians and the rest; one that is not is refused with ValueError naming it."""

    def __init__(
        self,
        name: str | None = None,
        origin: tuple[float, float, float] | None = None,
        projection: str = "local_cartesian",
        handedness: str = "rht",
        sampling: float = 2.0,
    ) -> None: ...
    def add_road(
        self,
        lanes: Sequence[Lane],
        start: tuple[float, float, float] | None = None,
        end: tuple[float, float, float] | None = None,
        points: Sequence[tuple[float, float, float]] | None = None,
        alignment: Alignment | None = None,
        name: str | None = None,
        type_: str = "town",
        speed_limit_kph: float | None = None,
        superelevation: Sequence[tuple[float, float]] | None = None,
        cross_sections: Sequence[tuple[float, Sequence[Lane]]] | None = None,
        pavement: Sequence[tuple[float, str]] | None = None,
        site: str | None = None,
        form: str | None = None,
        corridor: str | None = None,
        structures: str | None = None,
    ) -> Road:
        """Adds a road straight from `start` to `end`, along `points`, or following an
        `alignment` of lines, bends and transitions, and returns its `Road` handle.

        Exactly one of the three is given: `start` and `end` are `(x, y, z)` points in metres,
        apart in plan; `points` is a sequence of them, two distinct ones at least, whose
        corners are rounded with arcs; `alignment` is an `Alignment` with a piece at least.
        `lanes` is the road's first cross-section, a sequence of `Lane`s; `cross_sections` of
        `(station, lanes)` pairs add later ones, each with a lane at least, taking over at its
        station in metres along the road. `name` becomes the identifier "road/<name>" as
        given; an unnamed road is numbered road/0, road/1, ... `type_` is "town" (also
        "urban"), "rural", "motorway" (also "highway"), "lowSpeed" (also
        "low_speed") or "pedestrian". `speed_limit_kph` is the road's limit in km/h, at
        least 1; None for none. `superelevation` is `(station, radians)` pairs, the banking,
        linear between them; None for a road that is not banked. `pavement` is
        `(station, surface)` pairs, stations ascending, each surface holding to the next:
        "asphalt", "concrete", "cobblestone" (also "sett"), "gravel", "dirt" (also
        "earth", "ground"), "sand" or "rock". `form` is the form of way:
        "unspecified" (the default), "motorway", "multiple_carriageway" (also
        "dual_carriageway"), "single_carriageway", "slip_road" (also "ramp"),
        "parallel_road", "service_road" or "roundabout". Letter case does not count in
        these words. `site` and `corridor` tie the road to a site or a corridor by name;
        `structures` is None or "auto", which lets the build choose the road's bridges and
        tunnels (not for a corridor's road). Nothing is laid out until a result is asked for."""
    def add_junction(self, name: str | None = None) -> Junction:
        """Adds a junction and returns its handle.

        A junction named `name` is "junction/<name>", the name as given; an unnamed one
        (`name` None) is junction/j0, junction/j1, ... Adding a junction that is already there
        returns it again."""
    def connect(
        self,
        a: Road,
        b: Road,
        junction: Junction | None = None,
        ends: tuple[str, str] = ("end", "start"),
    ) -> list[tuple[str, str]]:
        """Joins two roads, pairing lanes across the joint.

        `ends` is a tuple of two words, the end of `a` then the end of `b`, each "start" or
        "end"; left out, the end of `a` meets the start of `b`. A junction whose approaches
        all point at the centre meets roads end to end, which only `ends` can say. Through a
        `junction` only driving and biking lanes are paired, and each movement is built as a
        connecting lane that runs forward from end to end, bends nowhere tighter than half
        its width and runs no longer than 4 times the distance between its ends and 60 m
        besides; where none can (lane ends too close for the turn with a lane that wide, or
        one behind the other), the map's next build (its validation, an inspection or an
        export) raises ValueError naming both roads, their ends and the lanes. Returns the
        movements created, as (from_lane_id, to_lane_id) pairs in the order of `a`'s lanes."""
    def connect_lanes(
        self, from_lane: LaneRef, to_lane: LaneRef, junction: Junction | None = None
    ) -> str:
        """Connects one specific lane to one specific lane.

        For the movements a junction needs that `connect` cannot pair (turns, merges). Traffic
        leaves `from_lane` (a `LaneRef`) where it ends in its direction of travel and enters
        `to_lane` where it starts; the two roads are linked there, directly or, with a
        `junction` (a `Junction`; None for none), each to it. Through a junction the movement
        is built and refused as `connect` builds and refuses its movements. Returns the
        connection's identifier."""
    def add_stop_line(self, lane: LaneRef, end: str = "end", setback: float = 0.0) -> str:
        """Adds a stop line across a lane, `setback` metres back from the end named (before the
        crosswalk at a junction mouth, say), and returns its identifier.

        `lane` is a `LaneRef`; `end` is "end" or "start" of the lane, letter case not
        counting; a `setback` below 0 is taken as 0."""
    def add_traffic_light(
        self, lane: LaneRef, end: str = "end", height: float = 5.0, setback: float = 0.0
    ) -> str:
        """Adds a traffic light over the middle of a lane, `setback` metres back from the end
        named: a standard three-lamp head whose housing's bottom edge is `height` metres above
        the road. Returns its identifier.

        `lane` is a `LaneRef`; `end` is "end" or "start" of the lane, letter case not
        counting; a `setback` below 0 is taken as 0."""
    def add_traffic_sign(
        self, lane: LaneRef, code: str, end: str = "end", height: float = 2.5, setback: float = 0.0
    ) -> str:
        """Adds a traffic sign beside a lane, `setback` metres back from the end named; `code`
        becomes the sign's subtype. Returns its identifier.

        `lane` is a `LaneRef`; `end` is "end" or "start" of the lane, letter case not
        counting; the sign's plate stands `height` metres above the road; a `setback` below 0
        is taken as 0."""
    def add_crosswalk(self, road: Road, fraction: float = 0.5, width: float = 4.0) -> str:
        """Adds a crosswalk across a road, `fraction` of the way along it.

        It spans every lane of `road` (a `Road`) and is `width` metres wide, greater than zero;
        a fraction below 0 or above 1 puts it at the road's start or end. Returns its
        identifier."""
    def add_traffic_light_rule(
        self,
        lights: list[str] | tuple[str, ...],
        lanes: Sequence[LaneRef],
        stop_line: str | None = None,
    ) -> None:
        """Records that `lanes` (`LaneRef`s) are controlled by the given traffic lights.

        `lights` and `stop_line` (None for none) are identifiers as add_traffic_light and
        add_stop_line returned them. They are not looked up here, so a light may be added
        after its rule; a map whose rule names a light or stop line it does not have, or an
        object of another kind in its place, fails validation."""
    def add_right_of_way(
        self,
        right_of_way: Sequence[LaneRef],
        yielding: Sequence[LaneRef],
        stop_line: str | None = None,
    ) -> None:
        """Records that `yielding` gives way to `right_of_way`, both sequences of `LaneRef`s.

        `stop_line` is where the yielding lanes wait, as add_stop_line returned it, or None for
        none; like a traffic-light rule's, it is looked up when the map is validated."""
    def add_speed_limit(self, lanes: Sequence[LaneRef], kph: float) -> None:
        """Applies a speed limit to a set of lanes.

        `lanes` is a sequence of `LaneRef`s; `kph` is in km/h, at least 1 (the slowest limit
        every export writes)."""
    def generate_buildings(
        self, enabled: bool = True, rules: str | None = None, seed: int = 0
    ) -> None:
        """Switches the town's buildings on or off, and says by what rules and seed.

        With `enabled`, every road outside a junction that no site or corridor claims gets
        lots along both sides when the map is built, and the rules decide what stands on
        each; `enabled=False` switches them off. `rules` is a built-in set's name (see
        building_presets(); "town" when None) or a whole grammar; it is checked now, so a
        faulty grammar raises ValueError here and the earlier settings stay. `seed`, a whole
        number from 0 to 2**64 - 1, draws every lot's choices: the same map, rules and seed
        give the same town. Allowed on a map read from a file."""
    def generate_land(
        self,
        enabled: bool = True,
        relief: float = 6.0,
        cell: float = 10.0,
        margin: float = 150.0,
        wavelength: float = 180.0,
        seed: int = 0,
    ) -> None:
        """Generates the land round the roads when the map is built: at the roads' height near
        them, rolling up and down by `relief` metres away from them, out to `margin` metres,
        its nodes `cell` metres apart, its rolls `wavelength` metres long and drawn from `seed`.

        `cell` and `wavelength` are greater than zero, `relief` and `margin` zero or more;
        `seed` is a whole number from 0 to 2**64 - 1. A pit, heap or pad states the land by
        itself, with these defaults; with `enabled` false the settings given here are dropped
        (and the other arguments not checked)."""
    def building_ids(self) -> list[str]:
        """Identifiers of every building, in the order they were generated."""
    def building_frontage(self, building: str) -> tuple[str, str, float] | None:
        """The road a building faces, as `(road, side, station)`; None when it faces none.

        `building` is its identifier, with or without the "building/" prefix; `side` is
        "left" or "right" and `station` is in metres along the road."""
    def building_kind(self, building: str) -> str:
        """The word the rules emitted a building with, such as "house" or "retail".

        `building` is its identifier, with or without the "building/" prefix."""
    def building_parts(self, building: str) -> list[str]:
        """Identifiers of a building's parts, lowest first.

        `building` is its identifier, with or without the "building/" prefix."""
    def building_footprint(self, part: str) -> list[tuple[float, float, float]]:
        """A part's footprint as `(x, y, z)` tuples, anticlockwise seen from above and not
        closed.

        `part` is its identifier, with or without the "part/" prefix. Each vertex has its
        own height: a part that starts partway up its building is outlined up there."""
    def building_part_shape(self, part: str) -> tuple[float, float, str, float, float, int]:
        """A part as `(base_height, wall_height, roof_shape, roof_height,
        roof_direction_radians, levels)`.

        `part` is its identifier, with or without the "part/" prefix. `base_height` is the
        lowest height of its footprint; `roof_shape` is "flat", "skillion", "gabled",
        "hipped" or "pyramidal"; lengths are in metres."""
    def building_part_kind(self, part: str) -> str | None:
        """A part's own kind, when it is something its building as a whole is not (offices
        over a shopping podium); None otherwise.

        `part` is its identifier, with or without the "part/" prefix."""
    def building_shell(self, part: str) -> list[list[tuple[float, float, float]]]:
        """A part as the faces of its closed solid, each a list of `(x, y, z)` tuples running
        anticlockwise seen from outside: the base, one wall per footprint edge, then the roof.

        `part` is its identifier, with or without the "part/" prefix."""
    def validate(self) -> None:
        """Builds and validates the map, raising if anything is wrong.

        Returns None for a valid map; otherwise raises ValueError listing every issue."""
    def issues(self) -> list[str]:
        """Everything wrong with the map, as text. Empty when the map is valid.

        Builds the map afresh each time, without keeping the result; raises ValueError
        when the map does not build at all."""
    def mgrs_grid(self) -> str | None:
        """The MGRS grid square the map's coordinates are reported in, or None when the map does
        not use the MGRS projection.

        This is the reference Autoware's map_projector_info needs alongside the map."""
    def read_warnings(self) -> list[str]:
        """What the file the map was read from said more exactly than the map does.

        Empty for a map made here (and for a file written from a map the IR could hold);
        otherwise one line per thing the map could not keep. Builds nothing."""
    def write_read_trace(self, path: str | PathLike[str] | None = None) -> pathlib.Path:
        """Writes the trace of the file this map was read from: which element of the map each
        road, lane, junction, signal, object and controller of the file became, in the kinds
        the OpenDRIVE export's own trace uses (`road:12`, `lane:12/0/-1`, `signal:949`,
        `controller:964`). To `<file>.read.trace.json` beside the file unless `path` says
        otherwise -- not `<file>.trace.json`, which is what an export of the same file is
        traced by -- and returns where it went.

        Its format is `opendrive`, as an export's is, so a `Trace` holds one of the two.

        With the IR dump and an export's trace, it follows a signal of the file into the
        export — a CARLA traffic light to the SUMO links it switches:

        ```text
        m = korvane.read_opendrive("town.xodr")
        m.export_ir("town.ir.json")
        m.write_read_trace()
        m.export_sumo("sumo/")
        t = korvane.Trace.load("town.ir.json", "town.xodr.read.trace.json",
                               "sumo/town.sumo.trace.json")
        t.translate("opendrive", "signal:949", to="sumo")
        ```"""
    def format_warnings(self) -> list[str]:
        """Constraints OpenDRIVE and Lanelet2 impose beyond validation.

        What an export of this valid map leaves out or flattens: the OpenDRIVE sentences, then
        the Lanelet2 ones. Warnings never stop an export."""
    def clipgt_warnings(self, scenario: str | PathLike[str] | None = None) -> list[str]:
        """What a ClipGT export loses, and what its scenario leaves out.

        Kept apart from `format_warnings` because these are properties of the format rather
        than of the map: ClipGT carries no topology, so any map with a connection reports it,
        and folding that into the general warnings would make them noise for a caller who
        never touches ClipGT. Pass the path of the `scenario` file to have its route and rig
        checked too: a file the export would refuse (a camera value out of its range, two
        cameras sharing one frame list) is refused here alike, with the same ValueError. Last
        come the steps in height the ego route climbs (the scenario's, or the one the export
        finds), each with its size and place, and, where the map's geometry gives the ego no
        track, that the export will refuse the map, naming the lane, its road and the station."""
    def gpudrive_warnings(self, scenario: str | PathLike[str] | None = None) -> list[str]:
        """What a GPUDrive export loses, and what its scene runs up against.

        Kept apart from `format_warnings` for the same reason as the ClipGT ones: these are
        properties of the format — GPUDrive is a plane, and carries no topology — so
        every map reports them, and folding them into the general warnings would make them
        noise for a caller who never touches GPUDrive. Without a `scenario`, the scene an
        export without one writes is checked against what GPUDrive's reader keeps; pass the
        path of the scenario file to have its agents, their routes and their scene checked
        instead."""
    def export_ir(self, path: str | PathLike[str]) -> None:
        """Writes the map's IR dump to `path`.

        The dump holds every road, lane, junction, connection, object, rule and building by
        its identifier, with what it belongs to and connects to, and none of its geometry.
        It is the other half of the trace files the exports write: the `Trace` class joins
        them, and uses the dump to step to a neighbour when a format has nothing for an
        element itself."""
    def export_opendrive(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as OpenDRIVE.

        The file goes to `path`, a str or an os.PathLike whose folder exists. Unless `trace` is
        false, `<path>.trace.json` is written beside the file: it records which map element
        each OpenDRIVE record came from, among them the road, section and lane number each
        lane became."""
    def export_lanelet2(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as a Lanelet2 OSM file.

        The file goes to `path`, a str or an os.PathLike whose folder exists. It is Lanelet2's
        use of the OSM container: ways are lane boundaries and other line strings, relations
        are lanelets and regulatory elements. For OSM routers and renderers use export_osm
        instead. Unless `trace` is false, `<path>.trace.json` is written beside the file: it
        says which lanelet each lane became."""
    def export_osm(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as a plain OpenStreetMap file.

        One `highway` way per road (a road is cut where a bridge or tunnel begins and ends),
        junctions as shared nodes, signals, signs, stop lines and crossings as tagged nodes,
        turn restrictions for the movements the map does not permit, and buildings, bridge
        decks and land covers as closed ways: the file for OSM routers and renderers. Both
        this and export_lanelet2 write `.osm`, but the two files are not interchangeable. The
        file goes to `path`, a str or an os.PathLike whose folder exists.

        Unless `trace` is false, `<path>.trace.json` is written beside the file: it records
        which way each road and which node each junction became."""
    def osm_warnings(self) -> list[str]:
        """What a plain OpenStreetMap export loses.

        One sentence per kind of loss that applies to this map, with the counts and element
        ids that make it concrete; the first, on lane geometry, always applies."""
    def export_sumo(
        self,
        directory: str | PathLike[str],
        trace: bool = True,
        curve_lateral_acceleration: float | None = None,
    ) -> str:
        """Writes the map as a SUMO network: a directory of plain-XML files, plus the
        `netconvert` configuration that builds them into a `.net.xml`.

        Returns the prefix every file is named with: the map's name with white space and
        the characters SUMO and file names cannot hold replaced by '_', or "network" for a
        map without one. In `directory` (a str or an os.PathLike, created with its parents
        when missing), `netconvert -c {prefix}.netccfg` builds `{prefix}.net.xml`; the export
        does not write the `.net.xml` itself, since building it (junction shapes, the
        right-of-way matrix) is netconvert's job. The configuration has netconvert read the
        files without checking them against SUMO's schemas, which on long lane shapes takes
        many times the build; `--xml-validation local` on its command line checks them.
        A map none of whose roads outside a junction has a driving, shoulder, sidewalk or
        biking lane (every road a junction's connecting road, say) gives no edge, and
        netconvert builds nothing from files without a node: it is refused with RuntimeError
        saying so, and nothing is written.

        Each junction's node carries the junction's outline as its `shape`, which netconvert
        takes as it is instead of drawing one from the lines of the roads that meet there
        (that one can reach tens of metres along a road another's end points along, and
        build its lanes short): the mouths of the junction's roads across their lanes, each
        set 5 cm into its road, joined in turn round it. Every other node (a joint between
        two roads or two lane sections, a dead end, a ring's own node, the node between two
        pieces of an edge) carries a strip across its mouths, from 5 cm into each road to 5 cm
        past its lanes' ends, those of the road ends that meet there taken together, so that
        netconvert draws none of its own (that one reached metres along the roads where a lane
        section adds a lane, and built every lane short by as much). Every outline written is
        a simple polygon (no side crossing or touching another, none run back along itself),
        where the mouths make none the mouths' convex hull. Each connection's shape begins
        where netconvert ends its incoming lane at its node's outline and ends where it starts
        the outgoing one, so that the internal lane does not step back to a lane's end. A
        junction whose roads end at places too far apart for one node (no movement of it
        joining them; a road whose two ends meet it, as a loop, never parts it) is a node per
        place, signalised under one program, "j_<junction>" for the place with the most road ends and "j_<junction>.1",
        "j_<junction>.2", ... for the others; a road end that names a junction none of whose
        movements reaches it, 15 m or more from its connecting roads, ends as if it named
        none; and two junctions' nodes that a movement leads between are one node, unless a
        road runs between them, which one node would swallow: that movement is left out.
        sumo_warnings() names each of these.

        A signalised junction gets a fixed-time program of the export's own in `{prefix}.tll.xml`
        with the link index of every movement it controls; netconvert appends the links and
        clearances of pedestrian crossings, while the vehicle links and their indices stay the
        export's. The three edge-weight files serve randomTrips.py (its weights prefix set to
        the directory and "{prefix}.safe"), so that no car trip starts on an edge running into
        a dead end, ends on one no car can reach, or uses a footway. SUMO routes by edges,
        blind to lines that may not be crossed to change lanes, so a no-change line that would
        keep traffic entering one side of it from an edge only the other side leads to, where
        the router may send it, is written crossable from that side, and sumo_warnings()
        names the lanes.

        Unless `trace` is false, `{prefix}.sumo.trace.json` records the edge, lane, node and
        connection each road, lane, junction and movement became and the program and link
        indices of each traffic light, but not the internal lanes netconvert draws across
        junctions (Trace.add_sumo_net reads those from the built network).

        `curve_lateral_acceleration`, in m/s^2 and above zero, cuts an edge where its
        curvature changes and gives each piece the speed sqrt(a / curvature) of its sharpest
        point where that is below the limit; the first piece keeps the edge's id, the others
        are named "<edge>.p1", "<edge>.p2" and so on, and netconvert is asked for the same
        on the internal lanes of junctions (junctions.limit-turn-speed). Left at None, every
        edge is written whole at its limit, but for a road that winds round over itself (a car
        park's helix, whose lanes netconvert would cut where they pass over their end nodes in
        plan) or whose edge starts and ends at one node (a ring): whatever
        `curve_lateral_acceleration` is, such an edge is cut where it has turned through each
        half turn, into two pieces at least, named as above ("<edge>", "<edge>.p1",
        "<edge>.p2", ...). So is an edge, or a piece of one, any one of whose lanes goes 2 m
        or more from the outline netconvert draws for a node it starts or ends at and comes
        back to pass over or within 0.2 m of it (a road whose end comes back beside its start,
        or winds back across its junction): that outline is the one written for the node where
        it has one, else the ends of the node's edges across their width and, at a node where
        traffic goes on (a junction's node without an outline of its own), the edge's own end
        drawn on past either side by the edge's width. netconvert would cut the lane there and
        build it a fraction of its length, so the edge is cut midway between the pass and that
        node, no piece shorter than 3 m. sumo_warnings() names each road so cut and its
        pieces, and sumo_lane_ids() names its lanes on the first piece."""
    def sumo_warnings(self) -> list[str]:
        """What a SUMO export loses.

        One sentence per kind of loss that applies to this map, with the counts and element
        ids that make it concrete; the first, on lane markings, always applies. Each road
        whose edges are cut into pieces whatever the curve lateral acceleration (one that winds
        round over itself, a ring, one any lane of which passes over or close beside a node it
        starts or ends at) is named with its edges and their pieces; each junction written as a
        node per place with its nodes; each road end written as a dead end apart from the
        junction it names, with how far that junction's connecting roads lie; and each
        movement no connection carries, with the two nodes its lanes end and start at. The
        traffic lights a fixed-time program carries are counted; each one that governs no
        movement of the network is named with why. So is each lane whose no-change line is
        written crossable lest traffic routed on from it be stranded."""
    def sumo_lane_ids(self) -> list[tuple[str, str]]:
        """Where each lane of the map ended up in the SUMO network, as the
        `<edge>_<index>` identifier the built network gives it.

        SUMO counts lanes from the outside of the carriageway (the right of the direction of
        travel, the left on a left-hand map) and a two-way road is two edges, so this is the
        only way back from a lane of the map to a lane of the network. Sorted by the map's lane
        identifier. No curve lateral acceleration is applied here, so an edge is cut only where
        its road winds round over itself, it starts and ends at one node (a car park's helix,
        a ring) or any of its lanes passes over or close beside a node it starts or ends at: it
        is then written in pieces "<edge>", "<edge>.p1", "<edge>.p2", ...
        (sumo_warnings() names them), and a lane of such a road is named on the first piece,
        "<edge>_<index>", where its traffic enters; the later pieces carry it on at the same
        index, "<edge>.p1_<index>" and so on."""
    def export_clipgt(
        self,
        directory: str | PathLike[str],
        scenario: str | PathLike[str] | None = None,
        clip_id: str | None = None,
        frame_rate: float | None = None,
        speed: float | None = None,
        route: list[str] | tuple[str, ...] | None = None,
        trace: bool = True,
    ) -> str:
        """Writes the map as a ClipGT clip: a directory of per-layer parquet files.

        Returns the clip id, which names every file of the clip in `directory` (a str or an
        os.PathLike, created with its parents when missing): `clip_id` when given, ASCII
        letters, digits, "-" and "_" only, otherwise the map's own name reduced to
        something a file name can hold ("clip" for a map without one); either at most 226
        bytes.

        `scenario` is the path to a YAML file naming the ego route and the camera rig — the
        two parts of a clip that are not the map. Every argument after it overrides what the
        file says, and everything left as `None` keeps it, so a scenario can be used as
        written or nudged in one place. `frame_rate` is the clip's, in Hz, at least 0.00001
        (30 without a scenario); `speed` is the ego vehicle's, in m/s, at least 0.000001 (10);
        `route` is the lanes it drives, in order, each a lane identifier with or without its
        "lane/" prefix, given as a list or a tuple (found when no one gives it).

        Also writes `<clip id>.clipgt.trace.json` — which row of which layer each lane,
        object and junction became — unless `trace` is false. The parquet files are
        written through pyarrow, which installs with the package."""
    def export_gpudrive(
        self,
        path: str | PathLike[str],
        scenario: str | PathLike[str] | None = None,
        name: str | None = None,
        scenario_id: str | None = None,
        steps: int | None = None,
        time_step: float | None = None,
        speed: float | None = None,
        route: list[str] | tuple[str, ...] | None = None,
        trace: bool = True,
    ) -> None:
        """Writes the map as a GPUDrive scene: one JSON file holding the map as polylines and
        the agents driving it as tracks.

        The file goes to `path`, a str or an os.PathLike whose folder exists. `scenario` is the
        path to a YAML file naming the agents — the part of a scene that is not the map.
        Everything after it overrides what the file says, and everything left as `None` keeps
        it, so a scenario can be used as written or nudged in one place. Without a scenario,
        one vehicle drives a route found for it.

        `name` and `scenario_id` are the scene's texts (the map's name, or "korvane"). `steps`
        is the number of timesteps (91), from 1 to as many as keep the scene within 10000000
        samples over its agents; `time_step` is the seconds between two, greater than zero
        (0.1). `speed` and `route` apply to the first agent, which is the scene's self-driving
        car: its speed in m/s, zero or more (10), and the lanes it drives, in order, each a
        lane identifier with or without its "lane/" prefix, given as a list or a tuple.

        Also writes `<path>.trace.json` — which road element each lane and object became,
        and which lanes each agent drives — unless `trace` is false."""
    def export_carla(
        self,
        directory: str | PathLike[str],
        name: str | None = None,
        package: str | None = None,
        buildings: str | None = None,
        use_carla_materials: bool | None = None,
        kerb_height: float | None = None,
        verge_width: float | None = None,
        ground_extent: float | None = None,
        furniture: bool | None = None,
        carla_root: str | None = None,
        engine: str | None = None,
        sun_altitude: float | None = None,
        sun_azimuth: float | None = None,
        trace: bool = True,
    ) -> _CarlaPackage:
        """Writes the map as a CARLA UE5 asset package.

        `directory` (a str or an os.PathLike, created with its parents when missing) gets the
        descriptor CARLA's `Import.py` reads and, under it, a folder with the `.fbx`, the
        `.xodr` of the same name and the manifest that fetches the textures; CARLA's importer
        is pointed at `directory`. The result says what was written: the paths of the
        descriptor, the script, the `.obj`, the `.fbx`, the `.xodr`, the props, the furniture
        manifest and the map logic (None where there is none), the lights, signs, meshes and
        triangles built, the meshes per semantic label and the textures still to fetch.

        `name` decides how the whole map segments: CARLA gives each mesh its semantic class
        by matching its name, and every mesh is named after the map (`carla_warnings` says
        when that would go wrong). Left at None it is the map's name, or "korvane"; it is made
        CARLA-safe (ASCII letters, digits and "_"). `package` names the package,
        "<name>Package" when None, made CARLA-safe likewise. `buildings` is `in_map` (they
        stand in the level, tagged Terrain; the default), `props` (tagged Buildings, stood in
        the level by the package's script) or `omitted` (also "in-map" or "map", "prop",
        "none" or "off", letter case not counting); CARLA's import pipeline will not do
        both of the first two. `use_carla_materials` (True when None) lets CARLA replace the
        package's materials with its own, as its documentation recommends; turned off, the
        Poly Haven textures the package ships show.

        `kerb_height` is how high a sidewalk stands above the road where its lane gives no
        height of its own (0.15 m), `verge_width` the width of the verge beside a road's outer
        edge (8 m) and `ground_extent` how far the ground reaches beyond the roads (150 m; 0
        for no ground): metres, zero or more. `sun_altitude` is the sun's height above the
        horizon, from -90 to 90 degrees (45), and `sun_azimuth` its direction in degrees
        anticlockwise from the map's +x (-50); the package's script gives the level that sky.
        `carla_root` (the CARLA checkout) and `engine` (the Unreal Engine folder) are written
        into the script as where it finds CARLA's importer and the editor when neither its
        --carla and --engine nor the environment it runs in say otherwise; left at None they
        are taken from the environment's CARLA_ROOT and CARLA_UNREAL_ENGINE_PATH now.

        `furniture` (True when None) builds each traffic light and sign as a pole on the
        pavement, a mast arm reaching over the lanes it governs and a head over each, as props
        placed from the package's manifest, with the `map_logic` that makes CARLA adopt them as
        its own lights; with it off CARLA spawns its own blueprints at the signals, which the
        `.xodr` places over the middle of the lane.

        Also writes `<name>.carla.trace.json` in `directory`, unless `trace` is false: the
        `.xodr`'s identifiers as the OpenDRIVE export's, and the actor each light and sign
        became. Meshes are not traced."""
    def export_pointcloud_map(
        self,
        directory: str | PathLike[str],
        name: str | None = None,
        buildings: str | None = None,
        kerb_height: float | None = None,
        verge_width: float | None = None,
        ground_extent: float | None = None,
        spacing: float | None = None,
        cell_size: float | None = None,
    ) -> _PointCloudMap:
        """Writes Autoware's point-cloud map of the surface a CARLA package is built of.

        Autoware localises by matching its LiDAR against a point-cloud map, and the meshes
        CARLA's level is built from are what the simulated LiDAR sees. They are sampled
        every `spacing` metres (0.5 when None; greater than zero, and coarse enough that the
        surface gives no more points than a point-cloud map may take), one point per voxel
        of that size, and written as Autoware's map loader reads a divided map:
        `pointcloud_map/` with one `.pcd` file per square cell of `cell_size` metres (20
        when None) and `pointcloud_map_metadata.yaml`. `cell_size` is a whole number above
        zero because that loader reads a cell's corner as an integer. `directory` (a str or
        an os.PathLike, created with its parents when missing) is the Autoware map
        directory, next to `lanelet2_map.osm`; points are in the Lanelet2 map's frame
        (`local_x`, `local_y`, `ele`), MGRS included. `name`, `buildings`, `kerb_height`,
        `verge_width` and `ground_extent` mean what they mean to `export_carla` and should
        be given the same values: the town is in the cloud wherever it goes, the lights and
        signs are not. Returns the cell directory, the metadata file, and the cells and
        points written."""
    def carla_warnings(
        self,
        name: str | None = None,
        package: str | None = None,
        buildings: str | None = None,
        use_carla_materials: bool | None = None,
        kerb_height: float | None = None,
        verge_width: float | None = None,
        ground_extent: float | None = None,
        furniture: bool | None = None,
    ) -> list[str]:
        """What a CARLA package cannot carry, and what its import will get wrong quietly.

        Kept apart from `format_warnings` because most are properties of CARLA's import,
        which classifies a mesh by its name and cannot report a wrong classification. Takes
        the arguments of `export_carla` that decide what the package holds (`name`, `package`,
        `buildings`, `use_carla_materials`, `kerb_height`, `verge_width`, `ground_extent` and
        `furniture`, meaning the same), not where it goes, where CARLA and its engine lie
        (`carla_root`, `engine`), its sun or its trace, and writes nothing."""
    def to_gpudrive_json(
        self,
        scenario: str | PathLike[str] | None = None,
        name: str | None = None,
        scenario_id: str | None = None,
        steps: int | None = None,
        time_step: float | None = None,
        speed: float | None = None,
        route: list[str] | tuple[str, ...] | None = None,
    ) -> str:
        """The GPUDrive scene as a JSON string, with the same arguments as `export_gpudrive`.

        `scenario`, `name`, `scenario_id`, `steps`, `time_step`, `speed` and `route` mean what
        they mean there; nothing is written."""
    def to_opendrive_xml(self) -> str:
        """The OpenDRIVE document as a string.

        The same text export_opendrive writes."""
    def to_osm_xml(self) -> str:
        """The plain OpenStreetMap document as a string.

        The same text export_osm writes."""
    def to_lanelet2_osm(self) -> str:
        """The Lanelet2 map as OSM XML.

        The same text export_lanelet2 writes."""
    def add_pit(
        self,
        name: str = "pit",
        centre: tuple[float, float, float] = (0.0, 0.0, 0.0),
        heading: float = 0.0,
        floor: tuple[float, float] = (220.0, 140.0),
        benches: int = 6,
        bench_height: float = 12.0,
        bench_width: float = 10.0,
        face_angle: float = 70.0,
        site: str | None = None,
    ) -> Pit:
        """Adds an open pit: an elliptical floor `floor` = `(length, width)` metres round `centre`,
        its long axis `heading` degrees anticlockwise from +x, and `benches` faces of
        `bench_height` metres at `face_angle` degrees stepped up from it with `bench_width`
        metre steps between them, to a rim at the centre's height.

        `floor`, `bench_height` and `bench_width` are greater than zero, `benches` is 1 or
        more and `face_angle` from 10 to below 89. `name` holds a letter or digit at least;
        the pit's land cover is named after it, as its `land_cover` says. The pit lays out no
        road: draw roads into it through `Pit.ramp()`. `site` names the site it belongs to (its
        own name when left out). Returns the `Pit`."""
    def add_heap(
        self,
        kind: str,
        centre: tuple[float, float, float],
        radius: float,
        height: float,
        repose: float = 37.0,
        name: str | None = None,
        site: str | None = None,
    ) -> str:
        """Adds a heap of `kind` (a stockpile, a waste dump ...): a toe circle of `radius` metres
        round `centre`, sides at `repose` degrees and a flat top `height` metres up.

        `radius` and `height` are greater than zero, and `repose` from 5 to below 80, with the
        toe wide enough for the height at that slope. `name` is the kind when left out, so two
        heaps of one kind need names of their own; it holds a letter or digit at least. `site`
        names the site the heap belongs to (its own name when left out). Returns the identifier
        of the land cover the heap becomes once the map is built."""
    def add_pad(
        self,
        outline: Sequence[tuple[float, float, float]],
        buildings: str | None = None,
        seed: int = 0,
        name: str = "pad",
        site: str | None = None,
    ) -> str:
        """Adds a pad: a yard levelled at the mean height of its `outline` (anticlockwise points,
        three at least).

        `buildings` is a built-in rule set's name (see `building_presets()`) or rules written
        out, checked at once; None for a pad without buildings. The buildings are generated
        with `seed` (a whole number from 0 to 2**64 - 1) on lots inside the pad. `name` holds a
        letter or digit at least; `site` names the site the pad belongs to (its own name when
        left out). Returns the identifier of the land cover the pad becomes once the map is
        built."""
    def add_barrier(self, lane: LaneRef, kind: str = "berm", height: float = 1.5) -> str:
        """Adds a barrier along the whole of `lane` (a `LaneRef`). `kind` says what it is: a berm
        of broken rock on a haul road's shoulder ("berm", "bund", "windrow"), a wall
        ("wall", "jersey"), a guard rail (any other word); `height` is how far its top
        stands above the lane, in metres, greater than zero. Returns its identifier."""
    def add_bridge(
        self,
        spans: Sequence[tuple[str, float, float]],
        form: str = "bridge",
        material: str = "concrete",
        deck_depth: float | None = None,
        pier_spacing: float = 40.0,
        name: str | None = None,
    ) -> None:
        """Puts a bridge under stretches of roads already on the map.

        `spans` is a sequence of `(road, from, to)` tuples, the road by its identifier or its
        name and the stretch by stations in metres, at least 1 m of it from 0 to the road's
        length; several spans side by side share one deck.
        `form` is "bridge", "viaduct" or "overpass"; `material` is "concrete", "steel",
        "masonry" (or "brick") or "timber" (or "wood"). `deck_depth` defaults to 2.5 m,
        1.8 m for an overpass; `pier_spacing` is the most the piers stand apart, in metres; the
        build refuses either unless it is greater than zero. `name` names the structure
        "structure/<name>", the name normalised; an unnamed one is named after its first
        span's road (structure/main/bridge/0, ...). The abutments and piers are laid out when
        the map is built, off every road below."""
    def add_tunnel(
        self,
        spans: Sequence[tuple[str, float, float]],
        form: str = "bored",
        clear_height: float = 5.0,
        lining: float = 0.6,
        lighting: bool = True,
        name: str | None = None,
    ) -> None:
        """Puts a tunnel round stretches of roads already on the map.

        `spans` is as for `add_bridge`; several spans side by side share one tube, and twin
        bores are two tunnels. `form` is "bored", "cut_and_cover" or "underpass".
        `clear_height` (the headroom over the road) and `lining` (the tube's wall) are in
        metres, each greater than zero; `lighting` says whether the tunnel is lit. `name` names
        the structure as for `add_bridge`. The portals are laid out when the map is built."""
    def add_interchange(
        self,
        name: str,
        kind: str,
        junctions: list[str] | tuple[str, ...],
        roads: list[str] | tuple[str, ...] = (),
    ) -> str:
        """Gathers junctions and roads into one interchange. The movements through its
        junctions, and the structures its roads are on, are added when it is built.

        `kind` is a label such as "diamond" or "trumpet", kept as given; `junctions` and
        `roads` name what is already on the map, with or without their "junction/" and
        "road/" prefixes (`roads` is empty when left out). `name` holds a letter or digit at
        least. Returns the interchange's identifier, "interchange/" and the name in lower
        case with "_" between its words."""
    def add_hill(
        self,
        crest: Sequence[tuple[float, float, float]],
        width: float,
        height: float,
        name: str = "hill",
    ) -> None:
        """Swells the land along `crest` (one point for a round hill) by `height` metres, over
        `width` metres from foot to foot, both greater than zero. `name` says which hill a
        refusal is about."""
    def add_river(
        self,
        centre: Sequence[tuple[float, float, float]],
        width: float,
        depth: float,
        bank_slope: float = 2.0,
        name: str = "river",
        site: str | None = None,
    ) -> str:
        """Cuts a river along `centre` (points at the bank tops, in the direction of flow):
        `width` metres from bank top to bank top, `depth` metres deep, its banks running out
        `bank_slope` metres for each metre they fall (zero or more), leaving a bed more than
        1 m wide. `centre` has two points at least. `name` holds a letter or digit at least;
        `site` names the site the river belongs to (its own name when left out). Returns the
        identifier of the land cover the river becomes once the map is built."""
    def add_corridor(
        self,
        name: str,
        centre: Sequence[tuple[float, float, float]],
        design_speed: float = 100.0,
        profile: Sequence[tuple[float, float]] | None = None,
        lanes: int = 2,
        structures: str = "auto",
        elevated: Sequence[tuple[float, float]] | None = None,
        elevated_height: float = 9.0,
        sunken: Sequence[tuple[float, float]] | None = None,
        sunken_depth: float = 10.0,
        end_transition: float | None = None,
        shared_deck: bool = False,
        urban: str | None = None,
    ) -> Corridor:
        """Describes a motorway corridor along the points of `centre`, drawn to the design
        standard of `design_speed` km/h, and returns its `Corridor`.

        `profile` is its vertical alignment as `[(station, height), ...]`, `lanes`
        the driving lanes each way. `elevated` and `sunken` are centre-line
        stretches lifted onto a viaduct or dropped into a cut-and-cover tunnel.
        They rise by `elevated_height` and sink by `sunken_depth` metres. `structures`
        is "auto" (the bridges and tunnels are chosen from the land) or "explicit";
        `end_transition` is the length in metres of the transition at the corridor's end,
        over which its speed steps down (None for none).

        `name` names the corridor's roads and holds a letter or digit at least; `centre` has
        two points at least, `design_speed` is 30 or more, `lanes` from 1 to 6, and
        `elevated` and `sunken` are `(from, to)` pairs of centre-line stations in metres.

        `shared_deck` puts both carriageways on one deck, its piers down the median,
        wherever both are on a bridge or a viaduct over the same stretch; otherwise each
        carriageway has a deck of its own. `urban`, "elevated" or "sunken", has the
        corridor find the stretches through the town itself, near the streets on the map
        now and the pads with buildings, with the climb or descent at its grade either
        side, and lift or drop them as well as any given by hand; streets added after
        the corridor are not seen.

        Nothing goes on the map until its `plan()` is added with `add_plan`."""
    def add_plan(self, plan: CorridorPlan) -> list[str]:
        """Puts a corridor's plan on the map: its roads, junctions, movements,
        signals, structures and interchanges. Returns the roads' identifiers.

        `plan` is a `CorridorPlan` from `Corridor.plan()`; it is not used up, and a map takes
        one corridor of a name."""
    def generation_notes(self) -> list[str]:
        """Where generating the map's places last departed from a rule.

        One line per departure of the last build: a structure that could not be laid out,
        a crossing with too little clearance. Builds the map first when it is not built."""
    def structure_ids(self) -> list[str]:
        """Identifiers of every bridge and tunnel."""
    def structure(self, structure: str) -> _Structure:
        """One bridge or tunnel of the built map, as a dict.

        `structure` is its identifier, with or without the "structure/" prefix. The keys are
        "name", "kind", "form", "carries" and "outline", then for a bridge "material",
        "deck_depth" and "supports", for a tunnel "clear_height", "lining", "lighting" and
        "portals"."""
    def grade_separations(self) -> list[_GradeSeparation]:
        """Every place where a road passes over another road or over water.

        Each is a dict of "id", "over" (the upper road's `(road, from, to)`), "under"
        (the lower road's `(road, from, to)`, or the land cover's identifier for water) and
        "via" (the structure that carries the crossing)."""
    def interchange_ids(self) -> list[str]:
        """Identifiers of every interchange."""
    def interchange(self, interchange: str) -> _Interchange:
        """An interchange as `{"name", "kind", "junctions", "roads", "structures"}`.

        `interchange` is its identifier, with or without the "interchange/" prefix; the
        text is not normalised."""
    def road_form(self, road: str) -> str:
        """What part a road plays in the network: `motorway`, `slip_road`, ...

        `road` is the road's identifier, with or without its "road/" prefix."""
    def road_structures(self, road: str) -> list[tuple[float, float, str]]:
        """The stretches of a road on a bridge or in a tunnel, as `(from, to, structure)` tuples.

        `road` is the road's identifier, with or without its "road/" prefix; a road on no
        structure gives an empty list."""
    def site_ids(self) -> list[str]:
        """Identifiers of every site, in the byte order of their identifiers."""
    def site(self, site: str) -> _Site:
        """A site as `{"name", "kind", "land_covers", "surfaces", "roads"}`.

        `site` is its identifier, with or without the "site/" prefix; `kind` is "works",
        "open_pit_mine" or "motorway", and the three lists hold identifiers."""
    def tin_surface_ids(self) -> list[str]:
        """Identifiers of every TIN surface: the land is "tin/land"."""
    def tin_mesh(
        self, surface: str
    ) -> tuple[list[tuple[float, float, float]], list[tuple[int, int, int]]]:
        """A TIN surface as `(nodes, triangles)`: `(x, y, z)` tuples, and `(i, j, k)` tuples of
        node positions running anticlockwise seen from above.

        `surface` is its identifier, with or without the "tin/" prefix."""
    def tin_breaklines(
        self, surface: str
    ) -> list[tuple[str, str, list[tuple[float, float, float]]]]:
        """The lines a TIN surface folds along, as `(id, kind, points)` tuples in the surface's
        order, the points `(x, y, z)` tuples.

        `surface` is its identifier, with or without the "tin/" prefix."""
    def terrain_height(self, x: float, y: float) -> float | None:
        """The height of the land at `(x, y)`, interpolated within the triangle under it; None
        where no TIN surface lies. Where surfaces overlap, the one made first answers.

        `x` and `y` are in metres in the map's frame."""
    def land_cover_ids(self) -> list[str]:
        """Identifiers of every land cover, in the order they were made."""
    def land_cover(self, cover: str) -> _LandCover:
        """A land cover as `{"kind", "site", "draped_on", "outline"}`: what covers the land
        ("pit", "pad", "water", a heap's kind, "cutting", "embankment"), the site and the
        TIN surface it belongs to (None for none) and its area as `(x, y, z)` tuples,
        anticlockwise seen from above.

        `cover` is its identifier, with or without the "landcover/" prefix: a pit's is
        "landcover/land/pit"."""
    def road_pavement(self, road: str) -> list[tuple[float, str]]:
        """The road's pavement as `(station, surface)` pairs, each holding to the next; empty
        when nobody said.

        `road` is the road's identifier, with or without its "road/" prefix."""
    def road_ids(self) -> list[str]:
        """Identifiers of every road, including generated junction connectors."""
    def lane_ids(self) -> list[str]:
        """Identifiers of every lane."""
    def connections(self) -> list[tuple[str, str]]:
        """Every movement in the map, as `(from_lane_id, to_lane_id)` pairs."""
    def successors(self, lane: str) -> list[str]:
        """Lanes reachable in one step from the given lane.

        `lane` is a lane identifier such as "lane/main/0" (from `lane_ids`, `connections` or
        a `LaneRef`'s `id`), compared exactly; a lane nothing leaves gives an empty list."""
    def lane_centerline(self, lane: str) -> list[tuple[float, float, float]]:
        """The vertices of a lane's centreline, in travel order.

        `lane` is a lane identifier as for `successors`; the points are `(x, y, z)` in metres,
        sampled at the map's `sampling` step, the first where traffic enters the lane."""

@final
class Lane:
    """One lane of a road's cross-section.

    `width` is in metres, greater than zero; `width_profile` of `(station, width)` pairs
    makes it vary along the road (`width` is then not used), joined by a `taper` of
    "linear" or "smooth" (also "ease"). `direction` is the way traffic runs along the
    road, "forward" or "backward". `type_` is "driving", "shoulder", "border",
    "sidewalk" (also "walking"), "biking" (also "bicycle"), "parking",
    "restricted" or "none". `speed_limit_kph` is in km/h, at least 1; None for none.
    `side` is "left" or "right" of the road's reference line; None puts the lane on the
    side its direction drives on.

    `left_marking` and `right_marking` are the markings on the lane's two edges: "none",
    "solid", "broken" (also "dashed"), "solid_solid", "broken_solid",
    "solid_broken" ("_" or a space between the two) or "curb" (also "kerb",
    "curbstone"). `marking_color` is both markings' colour, "white" or "yellow".
    Letter case does not count in any of these words.

    `height` of `(inner, outer)` metres, or `height_profile` of `(station, inner, outer)`,
    lifts the lane's edges off the road surface; not both. Stations are metres along the
    road. A lane never changes once made."""

    def __init__(
        self,
        width: float,
        direction: str = "forward",
        type_: str = "driving",
        speed_limit_kph: float | None = None,
        side: str | None = None,
        left_marking: str = "solid",
        right_marking: str = "solid",
        marking_color: str = "white",
        width_profile: Sequence[tuple[float, float]] | None = None,
        taper: str = "linear",
        height: tuple[float, float] | None = None,
        height_profile: Sequence[tuple[float, float, float]] | None = None,
    ) -> None: ...
    @property
    def width(self) -> float:
        """The lane's width where it starts, in metres: the width at its first width knot, which
        holds before that knot. See `width_profile` for the whole of a tapering lane."""
    @property
    def height_profile(self) -> list[tuple[float, float, float]]:
        """The heights of the lane's inner and outer edges above the road surface as
        `(station, inner, outer)` triples; empty for a lane on the surface."""
    @property
    def width_profile(self) -> list[tuple[float, float]]:
        """The lane's width as `(station, metres)` pairs."""
    @property
    def direction(self) -> str:
        """The direction of travel: "forward" or "backward"."""
    @property
    def type_(self) -> str:
        """The lane type: "driving", "shoulder", "border", "sidewalk", "biking",
        "parking", "restricted" or "none"."""

@final
class Road:
    """A handle on a road that has been added to a map."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    def lane(self, index: int) -> LaneRef:
        """The lane at `index` in this road's cross-section."""
    def lanes(self) -> list[LaneRef]:
        """Every lane of this road, section by section."""
    @property
    def id(self) -> str:
        """The road's identifier, such as "road/main"."""
    @property
    def lane_count(self) -> int:
        """The number of lanes of the road, over all its cross-sections."""

@final
class Junction:
    """A handle on a junction."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    @property
    def id(self) -> str:
        """The junction's identifier, such as "junction/j0"."""

@final
class LaneRef:
    """A reference to one lane of one road."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    @property
    def road(self) -> str:
        """The identifier of the lane's road."""
    @property
    def index(self) -> int:
        """The lane's index, counted over the road's cross-sections in order."""
    @property
    def id(self) -> str:
        """The lane's identifier, such as "lane/main/2": what `lane_ids`, `connections`,
        `successors` and `lane_centerline` know the lane by."""

@final
class Pit:
    """An open pit on the map, for drawing the roads into it."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    def rim(self, spacing: float = 5.0) -> list[tuple[float, float, float]]:
        """The crest of the rim: a closed ring of `(x, y, z)` points at the rim's height, a vertex
        about every `spacing` metres (never fewer than 12), the first not repeated at the end."""
    def ramp(
        self,
        start: float = -90.0,
        grade: float = 0.1,
        clockwise: bool = True,
        width: float = 21.0,
        approach: float = 80.0,
    ) -> list[tuple[float, float, float]]:
        """The centre line of the usual haul ramp into the pit, as `(x, y, z)` points for
        `Map.add_road(points=...)`.

        An approach `approach` metres long curves in from clear of the rim to where the ramp
        starts, `start` degrees round the pit (-90 by default); from there the ramp winds down
        the pit wall, `clockwise` or not, falling `grade` metres per metre until it reaches the
        floor. `width` is the road's full width, kept off the rim and the wall."""
    @property
    def name(self) -> str:
        """The pit's name, as given."""
    @property
    def land_cover(self) -> str:
        """The land cover the pit is, once the map is built."""
    @property
    def rim_height(self) -> float:
        """The height of the rim: the centre's z, metres."""
    @property
    def floor_height(self) -> float:
        """The height of the floor: the rim's, less every bench, metres."""

@final
class Corridor:
    """A motorway corridor: its line, its design speed and profile, and the
    interchanges and slip roads along it. It puts nothing on the map itself;
    `plan()` draws the roads, and `Map.add_plan()` puts them there."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    def add_interchange(
        self,
        name: str,
        at: float,
        crossroad: Sequence[tuple[float, float, float]],
        crossroad_lanes: Sequence[Lane],
        kind: str = "diamond",
        side: str | None = None,
        over: bool = True,
        control: str = "signal",
        terminal: float = 80.0,
        reach: float = 320.0,
    ) -> None:
        """Adds an interchange at centre-line station `at` with the crossroad drawn by
        `crossroad` at ground level, its lanes `crossroad_lanes`. `name` names the
        interchange and its roads.

        `kind` is one of:
        - "diamond": a slip road off and on each carriageway, meeting the crossroad at
          a terminal either side, `terminal` metres out;
        - "half_diamond": the slip roads of one carriageway only, `side` saying whose;
        - "parclo": a diamond whose turns on across the crossroad are loops;
        - "trumpet": the crossroad stops on the `side` given, beyond the motorway, every
          movement free-flowing round one loop;
        - "cloverleaf": a loop in each quadrant and a collector–distributor road beside
          each carriageway;
        - "directional": another motorway, drawn by `crossroad`, comes from `side` to end
          at this one on stacked flyovers;
        - "stack": another motorway drawn by `crossroad` crosses right through on a viaduct
          and every turn has a slip road of its own, four levels high.

        `side`, "left" or "right", is needed by the three kinds that name it and ignored by
        the others. `over` carries the crossroad over the motorway (under it when false);
        `control` ("signal" or "yield") rules the terminals; `reach` is the room along the
        motorway, in metres, the slip roads may take either side. The words are written as
        shown, in lower case."""
    def add_ramp(
        self,
        name: str,
        at: float,
        end: tuple[float, float, float],
        side: str = "right",
        on: bool = False,
    ) -> None:
        """Adds a lone slip road off (`on=False`) or onto a carriageway, its nose at
        centre-line station `at`, its open end at `end` for a street to be joined to.

        `on` is False for a slip road off the carriageway, True for one onto it; `name` names
        the slip road; `side` is the carriageway's, "right" or "left", written so."""
    def plan(self) -> CorridorPlan:
        """The roads, junctions, movements and structures the corridor asks for."""
    @property
    def name(self) -> str:
        """The corridor's name, as given."""
    @property
    def standard(self) -> _DesignStandard:
        """The design standard the corridor is drawn to, as a dict."""

@final
class CorridorPlan:
    """A first draft of a corridor's roads. Look at it, move its points with
    `set_points`, and put it on the map with `Map.add_plan`."""

    def __init__(self, *, made_by_korvane_only: Never) -> None: ...
    def set_points(self, name: str, points: Sequence[tuple[float, float, float]]) -> None:
        """Replaces one road's points, keeping its lanes and connections.

        `name` is the road's name in the plan, as `roads` gives it; `points` are its new
        `(x, y, z)` points in metres, two at least."""
    @property
    def roads(self) -> list[_PlanRoad]:
        """Every road as `{"name", "points", "form", "type", "lanes", "corridor"}`."""
    @property
    def notes(self) -> list[str]:
        """Where the plan departs from its design standard."""
    @property
    def junctions(self) -> list[str]:
        """The names of the junctions the plan makes."""
    @property
    def structures(self) -> list[tuple[str, list[tuple[str, float, float]]]]:
        """The structures it asks for outright, as `(form, [(road, from, to), ...])`;
        the rest are chosen from the land when the map is built."""

@final
class Alignment:
    """A road alignment built one piece at a time.

    Each call appends a piece that starts where the last one ended, pointing and curving
    the way it was, so the chain is continuous and smooth without the caller restating
    any of it. `start` is a point `(x, y, z)` in metres, `heading` in radians
    anticlockwise from +x.

    ```python
    a = korvane.Alignment((0.0, 0.0, 0.0), heading=0.0)
    a.line(80.0, rise=1.0)
    a.spiral(60.0, 1 / 120, rise=1.0)
    a.arc(140.0, 1 / 120, rise=2.0)
    a.spiral(60.0, 0.0, rise=1.0)
    m.add_road([korvane.Lane(3.5)], alignment=a)
    ```"""

    def __init__(self, start: tuple[float, float, float], heading: float = 0.0) -> None: ...
    def line(self, length: float, rise: float = 0.0) -> None:
        """Appends `length` metres of straight, climbing `rise` metres."""
    def arc(self, length: float, curvature: float, rise: float = 0.0) -> None:
        """Appends `length` metres of bend at `curvature` per metre, positive turning left,
        climbing `rise` metres."""
    def spiral(self, length: float, curvature_end: float, rise: float = 0.0) -> None:
        """Appends `length` metres of transition, curving from wherever the alignment currently
        curves to `curvature_end`, climbing `rise` metres."""
    @property
    def point(self) -> tuple[float, float, float]:
        """Where the alignment has reached."""
    @property
    def heading(self) -> float:
        """The heading it is pointing in, radians."""
    @property
    def curvature(self) -> float:
        """The curvature it is turning at, per metre."""

@final
class Trace:
    """The IR dump and trace files of one map, joined.

    ```text
    t = korvane.Trace.load("out/map.ir.json",
                           "out/lanelet2_map.osm.trace.json",
                           "out/sumo/demo_town.sumo.trace.json")
    t.translate("lanelet2", 1000123, to="sumo")
    ```

    Every file has to come from the same map, and every file a trace describes has to be
    unchanged since it was written; loading says so otherwise, rather than answering with
    numbers that now mean something else. With `check_files` false the files a trace
    describes are not read again, and may have changed."""

    def __init__(self, check_files: bool = True) -> None: ...
    @staticmethod
    def load(*paths: str | PathLike[str], check_files: bool = True) -> Trace:
        """A trace of the files at `paths`: IR dumps, trace files, and a SUMO `.net.xml`
        built from an export — which has to come after the SUMO trace.

        Each path is a str or an os.PathLike. `check_files`, given by keyword, is as for
        `Trace`: true has every file a trace describes read again and checked unchanged."""
    def add(self, path: str | PathLike[str]) -> None:
        """Adds one more file.

        `path` is an IR dump, a trace file or a SUMO `.net.xml`, as for `load`."""
    def add_sumo_net(self, path: str | PathLike[str]) -> tuple[int, int]:
        """Adds the network netconvert built from a SUMO export, so that the internal lanes it
        drew across each junction trace back too. Returns how many were traced, and how
        many connections netconvert added of its own.

        `path` is the `.net.xml`, whatever its name; the SUMO trace comes first."""
    def to_ir(self, format: str, element: str | int) -> list[_TraceLink]:
        """The IR elements `element` of `format` was written from.

        `element` may be bare — `1000123` in Lanelet2 is a lanelet, `"north.fwd_0"` in
        SUMO a lane — or carry its kind, `"linestring:1000124"`."""
    def from_ir(self, ir: str, format: str) -> list[_TraceLink]:
        """What the IR element `ir` was written as in `format`."""
    def translate(self, format: str, element: str | int, to: str) -> list[_TraceTranslation]:
        """The elements of format `to` that `element` of `format` corresponds to.

        Each answer names the IR element it went through; `via` is set when that is a
        neighbour of what `element` came from, because `to` has nothing for the element
        itself."""
    def neighbours(self, ir: str) -> list[str]:
        """The IR elements one step from `ir`, by the IR dump."""
    def formats(self) -> list[str]:
        """The formats loaded."""

def read_opendrive(
    path: str | PathLike[str],
    sampling: float = 2.0,
    origin: tuple[float, float, float] | None = None,
    projection: str = "local_cartesian",
) -> Map:
    """Reads an OpenDRIVE file as a map.

    The one way into a `Map` that is not `add_road`: the file's reference lines, lanes,
    movements, furniture and rules become the map's, and its lane boundaries are laid out
    from them the way the builder lays out a road it generated. What comes back exports
    like any other map and cannot be added to. `path` is the file, a str or an
    os.PathLike, read as UTF-8 text. `sampling` is how finely the boundaries are sampled,
    metres, greater than zero, since the file does not say; `origin` is `(latitude,
    longitude, altitude)` (degrees within [-90, 90] and [-180, 180], and metres) for a
    file whose `<geoReference>` is missing or not understood, with `projection` naming
    which of the map's projections it is in ("local_cartesian", "utm" or "mgrs", as
    for `Map`); without an `origin`, `projection` is not looked at.

    `Map.read_warnings()` says what the file stated that the map could not keep."""

def render_opendrive(path: str | PathLike[str]) -> str:
    """Draws the OpenDRIVE file at `path` — the one `export_opendrive` wrote, or any other.

    Lanes, centre lines, edges and road marks are evaluated from the file's own reference
    lines and width polynomials, so the picture shows what a reader of the file finds."""

def render_sumo(directory: str | PathLike[str]) -> str:
    """Draws the SUMO plain-XML network in `directory` — the one `export_sumo` wrote."""

def render_clipgt(directory: str | PathLike[str]) -> str:
    """Draws the ClipGT clip in `directory` — the one `export_clipgt` wrote."""

def render_gpudrive(path: str | PathLike[str]) -> str:
    """Draws the GPUDrive scene at `path` — the one `export_gpudrive` wrote."""

def render_carla(path: str | PathLike[str]) -> str:
    """Draws the FBX at `path` — the one `export_carla` wrote.

    Coloured by the semantic class CARLA will give each mesh, worked out from the
    mesh's *name* by the same substring match CARLA's own import uses. So a mesh drawn
    in the wrong colour is one that will segment wrongly in the simulator, and the
    picture is the only place that is visible before the map is loaded."""

def building_presets() -> list[str]:
    """The names of the built-in building rule sets."""

def building_rules(name: str | None = None) -> str:
    """A built-in rule set, as the CGA grammar it is.

    `name` is one of building_presets(), letter case not counting; with no name it is the
    set generate_buildings() uses when none is named. The point is to start rules of one's
    own from a preset with a line changed, and pass the text as `rules`."""
