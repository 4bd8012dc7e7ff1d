from collections.abc import Sequence
from os import PathLike
from typing import Any, final

__version__: str
__all__: list[str]

@final
class Map:
    """A road network under construction."""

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
        `alignment` of lines, bends and transitions, and returns its `Road` handle."""
    # Junctions and connections.
    def add_junction(self, name: str | None = None) -> Junction:
        """Adds a junction and returns its handle: "junction/<name>", or junction/j0,
        junction/j1, ... for an unnamed one."""
    def connect(
        self,
        a: Road,
        b: Road,
        junction: Junction | None = None,
        ends: tuple[str, str] = ...,
    ) -> list[tuple[str, str]]:
        """Joins two roads, pairing lanes across the joint. `ends` (a tuple, never a list) names
        the end of `a` then the end of `b`, ("end", "start") when left out; returns the
        movements created as `(from_lane_id, to_lane_id)` pairs."""
    def connect_lanes(
        self, from_lane: LaneRef, to_lane: LaneRef, junction: Junction | None = None
    ) -> str:
        """Connects one specific lane to one specific lane; returns the connection's
        identifier."""
    # Road furniture: each returns the object's identifier.
    def add_stop_line(self, lane: LaneRef, end: str = "end", setback: float = 0.0) -> str:
        """A stop line across a lane, `setback` metres back from the end named."""
    def add_traffic_light(
        self, lane: LaneRef, end: str = "end", height: float = 5.0, setback: float = 0.0
    ) -> str:
        """A traffic light over the middle of a lane, its head's bottom edge `height` metres
        above the road, `setback` metres back from the end named."""
    def add_traffic_sign(
        self,
        lane: LaneRef,
        code: str,
        end: str = "end",
        height: float = 2.5,
        setback: float = 0.0,
    ) -> str:
        """A traffic sign beside a lane; `code` becomes the sign's subtype."""
    def add_crosswalk(self, road: Road, fraction: float = 0.5, width: float = 4.0) -> str:
        """Adds a crosswalk across a road, `fraction` of the way along it."""
    # The parts of the land: checked when added, shaped when the map is built.
    def add_pit(
        self,
        name: str = "pit",
        centre: tuple[float, float, float] = ...,
        heading: float = 0.0,
        floor: tuple[float, float] = ...,
        benches: int = 6,
        bench_height: float = 12.0,
        bench_width: float = 10.0,
        face_angle: float = 70.0,
        site: str | None = None,
    ) -> Pit:
        """An open pit: an elliptical `floor` of `(length, width)` metres round `centre`, its
        long axis `heading` degrees from +x, and `benches` faces stepped up to a rim at the
        centre's height. Draw roads into it through `Pit.ramp()`."""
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
        """A heap of `kind`: a toe circle of `radius` metres, sides at `repose` degrees, a flat
        top `height` metres up; `name` defaults to the kind. Returns its land cover's
        identifier."""
    def add_pad(
        self,
        outline: Sequence[tuple[float, float, float]],
        buildings: str | None = None,
        seed: int = 0,
        name: str = "pad",
        site: str | None = None,
    ) -> str:
        """A yard levelled at the mean height of `outline`, with the buildings of a rule set
        (a built-in set's name or rules written out) on it. Returns its land cover's
        identifier."""
    def add_barrier(self, lane: LaneRef, kind: str = "berm", height: float = 1.5) -> str:
        """A barrier along the whole of `lane`: a berm (`berm`, `bund`, `windrow`), a wall
        (`wall`, `jersey`) or a guard rail (anything else), `height` metres high."""
    # Rules: nothing is looked up until the map is built.
    def add_traffic_light_rule(
        self, lights: Sequence[str], lanes: Sequence[LaneRef], stop_line: str | None = None
    ) -> None:
        """Records that `lanes` are controlled by the given traffic lights."""
    def add_right_of_way(
        self,
        right_of_way: Sequence[LaneRef],
        yielding: Sequence[LaneRef],
        stop_line: str | None = None,
    ) -> None:
        """Records that `yielding` gives way to `right_of_way`."""
    def add_speed_limit(self, lanes: Sequence[LaneRef], kph: float) -> None:
        """Applies a speed limit to a set of lanes."""
    # Buildings along the roads, generated when the map is built.
    def generate_buildings(
        self, enabled: bool = True, rules: str | None = None, seed: int = 0
    ) -> None:
        """Switches the town's buildings on or off, and says by what rules and seed:
        `rules` a built-in set's name ("town" when None) or a whole grammar."""
    # The land round the roads.
    def generate_land(
        self,
        enabled: bool = True,
        relief: float = 6.0,
        cell: float = 10.0,
        margin: float = 150.0,
        wavelength: float = 180.0,
        seed: int = 0,
    ) -> None:
        """Generates the land round the roads when the map is built; `enabled=False` drops the
        settings given here."""
    # The buildings the build generated.
    def building_ids(self) -> list[str]:
        """Identifiers of every building, in the order they were generated."""
    def building_frontage(self, building: str) -> tuple[str, str, float] | None:
        """The road a building faces, as `(road, side, station)`; None when it faces none."""
    def building_kind(self, building: str) -> str:
        """The word the rules emitted a building with, such as "house" or "retail"."""
    def building_parts(self, building: str) -> list[str]:
        """Identifiers of a building's parts, lowest first."""
    def building_footprint(self, part: str) -> list[tuple[float, float, float]]:
        """A part's footprint, anticlockwise seen from above and not closed."""
    def building_part_shape(self, part: str) -> tuple[float, float, str, float, float, int]:
        """`(base_height, wall_height, roof_shape, roof_height, roof_direction_radians,
        levels)`."""
    def building_part_kind(self, part: str) -> str | None:
        """A part's own kind when it is something its building is not; else None."""
    def building_shell(self, part: str) -> list[list[tuple[float, float, float]]]:
        """The faces of a part's solid: the base, one wall per footprint edge, the roof."""
    def validate(self) -> None:
        """Builds and validates the map, raising if anything is wrong."""
    def issues(self) -> list[str]:
        """Everything wrong with the map, as text. Empty when the map is valid."""
    def mgrs_grid(self) -> str | None:
        """The MGRS grid square the map's coordinates are reported in, or None when the map
        does not use the MGRS projection: the reference Autoware's map_projector_info needs
        alongside the map."""
    def read_warnings(self) -> list[str]:
        """What the file the map was read from said more exactly than the map does."""
    def format_warnings(self) -> list[str]:
        """Constraints OpenDRIVE and Lanelet2 impose beyond validation: the OpenDRIVE
        sentences, then the Lanelet2 ones."""
    def gpudrive_warnings(self, scenario: str | PathLike[str] | None = None) -> list[str]:
        """What a GPUDrive export loses and, given a scenario, what its agents, their routes
        and the simulator's reader run up against."""
    def export_ir(self, path: str | PathLike[str]) -> None:
        """Writes the map's IR dump to `path`: every road, lane, junction, connection, object,
        rule and building by its identifier, with what it belongs to and connects to, and
        none of its geometry."""
    def export_opendrive(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as OpenDRIVE; unless `trace` is false, `<path>.trace.json` beside
        it records the road, section and lane number each lane became."""
    def export_lanelet2(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as a Lanelet2 OSM file (Lanelet2's use of the OSM container; use
        export_osm for OSM routers and renderers); unless `trace` is false,
        `<path>.trace.json` beside it says which lanelet each lane became."""
    def export_gpudrive(self, path: str | PathLike[str],
                        scenario: str | PathLike[str] | None = None, name: str | None = None,
                        scenario_id: str | None = None, steps: int | None = None,
                        time_step: float | None = None, speed: float | None = None,
                        route: Sequence[str] | None = None, trace: bool = True) -> None:
        """Writes the map as a GPUDrive scene (the map as polylines, the agents of the YAML
        `scenario` as tracks, the other arguments overriding it); unless `trace` is false,
        `<path>.trace.json` beside it."""
    def to_gpudrive_json(self, scenario: str | PathLike[str] | None = None,
                         name: str | None = None, scenario_id: str | None = None,
                         steps: int | None = None, time_step: float | None = None,
                         speed: float | None = None,
                         route: Sequence[str] | None = None) -> str:
        """The GPUDrive scene as a JSON string, with the same arguments as
        `export_gpudrive`."""
    def to_opendrive_xml(self) -> str:
        """The OpenDRIVE document as a string."""
    def export_osm(self, path: str | PathLike[str], trace: bool = True) -> None:
        """Writes the map as a plain OpenStreetMap file: a `highway` way per road piece,
        junctions as shared nodes, furniture as tagged nodes, turn restrictions, and
        buildings, bridge decks and land covers as closed ways; unless `trace` is false,
        `<path>.trace.json` beside it records which way each road and which node each
        junction became."""
    def to_osm_xml(self) -> str:
        """The plain OpenStreetMap document as a string."""
    def osm_warnings(self) -> list[str]:
        """What a plain OpenStreetMap export loses."""
    def export_sumo(self, directory: str | PathLike[str], trace: bool = True,
                    curve_lateral_acceleration: float | None = None) -> str:
        """Writes the map as a SUMO network: a directory of plain-XML files, plus the
        `netconvert` configuration that builds them into a `.net.xml`; returns the prefix
        the files are named with. Unless `trace` is false, `{prefix}.sumo.trace.json` is
        written beside them; `curve_lateral_acceleration` (m/s^2) cuts edges into pieces of
        the speed their bends allow."""
    def sumo_warnings(self) -> list[str]:
        """What a SUMO export loses."""
    def sumo_lane_ids(self) -> list[tuple[str, str]]:
        """Where each lane of the map ended up in the SUMO network, as the
        `<edge>_<index>` identifier the built network gives it."""
    def to_lanelet2_osm(self) -> str:
        """The Lanelet2 map as OSM XML."""
    def generation_notes(self) -> list[str]:
        """Where generating the map's places last departed from a rule."""
    def road_pavement(self, road: str) -> list[tuple[float, str]]:
        """The road's pavement as `(station, surface)` pairs, each holding to the next; empty
        when nobody said."""
    def road_ids(self) -> list[str]:
        """Identifiers of every road, including generated junction connectors."""
    def lane_ids(self) -> list[str]:
        """Identifiers of every lane."""
    def connections(self) -> list[tuple[str, str]]:
        """Every movement in the map, as `(from_lane_id, to_lane_id)` pairs."""
    def successors(self, lane: str) -> list[str]:
        """Lanes reachable in one step from the given lane."""
    def lane_centerline(self, lane: str) -> list[tuple[float, float, float]]:
        """The vertices of a lane's centreline, in travel order."""
    def add_bridge(
        self,
        spans: Sequence[tuple[str, float, float]],
        form: str = "bridge",
        material: str = "concrete",
        deck_depth: float | None = None,
        pier_spacing: float = 40.0,
        name: str | None = None,
    ) -> None:
        """Puts a bridge under stretches of roads already on the map: `spans` of
        `(road, from, to)`; form "bridge", "viaduct" or "overpass"; material "concrete",
        "steel", "masonry" ("brick") or "timber" ("wood")."""
    def add_tunnel(
        self,
        spans: Sequence[tuple[str, float, float]],
        form: str = "bored",
        clear_height: float = 5.0,
        lining: float = 0.6,
        lighting: bool = True,
        name: str | None = None,
    ) -> None:
        """Puts a tunnel round stretches of roads already on the map: form "bored",
        "cut_and_cover" or "underpass"; twin bores are two tunnels."""
    def add_interchange(
        self, name: str, kind: str, junctions: Sequence[str], roads: Sequence[str] = ...
    ) -> str:
        """Gathers junctions and roads into one interchange; returns its identifier."""
    def add_hill(
        self,
        crest: Sequence[tuple[float, float, float]],
        width: float,
        height: float,
        name: str = "hill",
    ) -> None:
        """Swells the land along `crest` (one point for a round hill) by `height` metres over
        `width` metres from foot to foot."""
    def add_river(
        self,
        centre: Sequence[tuple[float, float, float]],
        width: float,
        depth: float,
        bank_slope: float = 2.0,
        name: str = "river",
        site: str | None = None,
    ) -> str:
        """A river cut along `centre` (bank-top points, in the direction of flow), `width`
        wide and `depth` deep, its banks running out `bank_slope` metres per metre of fall.
        Returns its land cover's identifier."""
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
        """Describes a motorway corridor along `centre` for `design_speed` km/h; nothing
        goes on the map until its `plan()` is added with `add_plan`."""
    def add_plan(self, plan: CorridorPlan) -> list[str]:
        """Puts a corridor's plan on the map; returns the roads' identifiers."""
    def structure_ids(self) -> list[str]:
        """Identifiers of every bridge and tunnel."""
    def structure(self, structure: str) -> dict[str, Any]:
        """One bridge or tunnel: "name", "kind", "form", "carries", "outline", then
        "material", "deck_depth", "supports" for a bridge or "clear_height", "lining",
        "lighting", "portals" for a tunnel."""
    def grade_separations(self) -> list[dict[str, Any]]:
        """Every road over a road or over water: "id", "over", "under", "via"."""
    def interchange_ids(self) -> list[str]:
        """Identifiers of every interchange."""
    def interchange(self, interchange: str) -> dict[str, Any]:
        """An interchange as `{"name", "kind", "junctions", "roads", "structures"}`."""
    def road_form(self, road: str) -> str:
        """What part a road plays in the network: `motorway`, `slip_road`, ..."""
    def road_structures(self, road: str) -> list[tuple[float, float, str]]:
        """The stretches of a road on a bridge or in a tunnel, as `(from, to, structure)`."""
    def site_ids(self) -> list[str]:
        """Identifiers of every site, in the byte order of their identifiers."""
    def site(self, site: str) -> dict[str, Any]:
        """A site as `{"name", "kind", "land_covers", "surfaces", "roads"}`; `kind` is
        "works", "open_pit_mine" or "motorway"."""
    def tin_surface_ids(self) -> list[str]:
        """Identifiers of every TIN surface: the land is "tin/land"."""
    def tin_mesh(
        self, surface: str
    ) -> tuple[list[tuple[float, float, float]], list[tuple[int, int, int]]]:
        """A TIN surface as `(nodes, triangles)`, the triangles anticlockwise node positions."""
    def tin_breaklines(
        self, surface: str
    ) -> list[tuple[str, str, list[tuple[float, float, float]]]]:
        """The lines a TIN surface folds along, as `(id, kind, points)`."""
    def terrain_height(self, x: float, y: float) -> float | None:
        """The height of the land at `(x, y)`; None where no TIN surface lies."""
    def land_cover_ids(self) -> list[str]:
        """Identifiers of every land cover, in the order they were made."""
    def land_cover(self, cover: str) -> dict[str, Any]:
        """A land cover as `{"kind", "site", "draped_on", "outline"}`."""

@final
class Lane:
    """One lane of a road's cross-section."""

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
        """The lane's width where it starts, in metres: the width at its first width knot,
        which holds before that knot. See `width_profile` for the whole of a tapering lane."""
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

    @property
    def id(self) -> str:
        """The road's identifier, such as "road/main"."""
    @property
    def lane_count(self) -> int:
        """The number of lanes of the road, over all its cross-sections."""
    def lane(self, index: int) -> LaneRef:
        """The lane at `index` in this road's cross-section."""
    def lanes(self) -> list[LaneRef]:
        """Every lane of this road, section by section."""

@final
class Junction:
    """A handle on a junction."""

    @property
    def id(self) -> str:
        """The junction's identifier, such as "junction/j0"."""

@final
class LaneRef:
    """A reference to one lane of one road."""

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

    def rim(self, spacing: float = 5.0) -> list[tuple[float, float, float]]:
        """The rim's crest: a ring of points at the rim's height, about `spacing` metres
        apart, the first not repeated."""
    def ramp(
        self,
        start: float = ...,
        grade: float = 0.1,
        clockwise: bool = True,
        width: float = 21.0,
        approach: float = 80.0,
    ) -> list[tuple[float, float, float]]:
        """The centre line of the usual haul ramp, from its approach outside the rim down to
        the floor; `start` is in degrees round the pit (-90 when left out)."""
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
    interchanges and slip roads along it."""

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
        """Adds an interchange of `kind` at centre-line station `at` on the crossroad
        drawn at ground level by `crossroad`."""
    def add_ramp(
        self,
        name: str,
        at: float,
        end: tuple[float, float, float],
        side: str = "right",
        on: bool = False,
    ) -> None:
        """Adds a lone slip road off (`on=False`) or onto a carriageway, its nose at
        centre-line station `at`, its open end at `end`."""
    def plan(self) -> CorridorPlan:
        """The roads, junctions, movements and structures the corridor asks for."""
    @property
    def name(self) -> str:
        """The corridor's name, as given."""
    @property
    def standard(self) -> dict[str, float]:
        """The design standard the corridor is drawn to, as a dict."""

@final
class CorridorPlan:
    """A first draft of a corridor's roads."""

    def set_points(self, name: str, points: Sequence[tuple[float, float, float]]) -> None:
        """Replaces one road's points, keeping its lanes and connections."""
    @property
    def roads(self) -> list[dict[str, Any]]:
        """Every road as `{"name", "points", "form", "type", "lanes", "corridor"}`."""
    @property
    def notes(self) -> list[str]:
        """Where the plan departs from its design standard."""
    @property
    def junctions(self) -> list[str]:
        """The names of the junctions the plan makes."""
    @property
    def structures(self) -> list[tuple[str, list[tuple[str, float, float]]]]:
        """The structures it asks for outright, as `(form, [(road, from, to), ...])`."""

@final
class Alignment:
    """A road alignment built one piece at a time."""

    def __init__(self, start: tuple[float, float, float], heading: float = 0.0) -> None: ...
    def line(self, length: float, rise: float = 0.0) -> None:
        """Appends `length` metres of straight, climbing `rise` metres."""
    def arc(self, length: float, curvature: float, rise: float = 0.0) -> None:
        """Appends `length` metres of bend at `curvature` per metre, positive turning left,
        climbing `rise` metres."""
    def spiral(self, length: float, curvature_end: float, rise: float = 0.0) -> None:
        """Appends `length` metres of transition, curving from wherever the alignment
        currently curves to `curvature_end`, climbing `rise` metres."""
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
    """The IR dump and trace files of one map, joined."""

    def __init__(self, check_files: bool = True) -> None: ...
    @staticmethod
    def load(*paths: str | PathLike[str], check_files: bool = True) -> Trace:
        """A trace of the files at `paths`: IR dumps, trace files, and a SUMO `.net.xml`
        built from an export, which has to come after the SUMO trace."""
    def add(self, path: str | PathLike[str]) -> None:
        """Adds one more file."""
    def add_sumo_net(self, path: str | PathLike[str]) -> tuple[int, int]:
        """Adds the network netconvert built from a SUMO export; returns how many internal
        lanes were traced, and how many connections netconvert added of its own."""
    def to_ir(self, format: str, element: str | int) -> list[dict[str, str | None]]:
        """The IR elements `element` of `format` was written from."""
    def from_ir(self, ir: str, format: str) -> list[dict[str, str | None]]:
        """What the IR element `ir` was written as in `format`."""
    def translate(self, format: str, element: str | int, to: str) -> list[dict[str, str | None]]:
        """The elements of format `to` that `element` of `format` corresponds to."""
    def neighbours(self, ir: str) -> list[str]:
        """The IR elements one step from `ir`, by the IR dump."""
    def formats(self) -> list[str]:
        """The formats loaded."""

def building_presets() -> list[str]:
    """The names of the built-in building rule sets."""

def building_rules(name: str | None = None) -> str:
    """A built-in rule set, as the CGA grammar it is.

    With no name it is the set generate_buildings() uses when none is named. The point is to
    start rules of one's own from a preset with a line changed, and pass the text as `rules`."""
