// The Map class: a road network under construction. This file is the class's table; each
// group of members is implemented in a map_<group>.cpp of its own.
#include <string_view>

#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

// map_construct.cpp
extern const bind::Constructor map_constructor;
// A const at namespace scope is private to its source file by default; extern makes this name
// refer to the one definition elsewhere. reprfunc is CPython's type for the function behind
// repr().
extern const reprfunc map_repr;

namespace {

// The methods in the order the class presents them, those still to come included. Each
// map_<group>.cpp registers its own (bind/method_list.hpp); a method finds its place here.
constexpr std::string_view kMapMethodOrder[] = {
    "add_road", "add_junction", "connect", "connect_lanes", "add_stop_line", "add_traffic_light",
    "add_traffic_sign", "add_crosswalk", "add_traffic_light_rule", "add_right_of_way",
    "add_speed_limit", "generate_buildings", "generate_land", "building_ids", "building_frontage",
    "building_kind", "building_parts", "building_footprint", "building_part_shape",
    "building_part_kind", "building_shell", "validate", "issues", "mgrs_grid", "read_warnings",
    "write_read_trace", "format_warnings", "clipgt_warnings", "gpudrive_warnings", "export_ir",
    "export_opendrive", "export_lanelet2", "export_osm", "osm_warnings", "export_sumo",
    "sumo_warnings", "sumo_lane_ids", "export_clipgt", "export_gpudrive", "export_carla",
    "export_pointcloud_map", "carla_warnings", "to_gpudrive_json", "to_opendrive_xml",
    "to_osm_xml", "to_lanelet2_osm", "add_pit", "add_heap", "add_pad", "add_barrier", "add_bridge",
    "add_tunnel", "add_interchange", "add_hill", "add_river", "add_corridor", "add_plan",
    "generation_notes", "structure_ids", "structure", "grade_separations", "interchange_ids",
    "interchange", "road_form", "road_structures", "site_ids", "site", "tin_surface_ids",
    "tin_mesh", "tin_breaklines", "terrain_height", "land_cover_ids", "land_cover",
    "road_pavement", "road_ids", "lane_ids", "connections", "successors", "lane_centerline",
};

// The adjacent literals join into one string with nothing between them, so each piece needs its
// own closing space or \n. The accepted spellings and the number limit are stated here only as
// text; the checks are made elsewhere and have to be kept in step.
constexpr const char* kMapDoc =
    "A road network under construction.\n\n"
    "The map builds itself the first time something asks for a result (exporting,\n"
    "validating or inspecting) and rebuilds after any further change.\n\n"
    "`name` names the map (None for none); the exports name their files and scenes after\n"
    "it. `origin` is the (latitude, longitude, altitude) of the map's (0, 0, 0): degrees\n"
    "within [-90, 90] and [-180, 180], and metres; (0, 0, 0) when left out. `projection`\n"
    "says how the exports place the map on the earth: \"local_cartesian\" (also \"local\" or\n"
    "\"localcartesian\"), metres east, north and up of the origin; \"utm\", metres east and\n"
    "north on the UTM grid of the origin's zone, counted from the origin; \"mgrs\", as\n"
    "local_cartesian, with Lanelet2's coordinates within the MGRS square of the origin\n"
    "(`mgrs_grid()`). `handedness` is \"rht\" (also \"right\", \"right_hand\",\n"
    "\"right-hand\") for traffic on the right, \"lht\" (also \"left\", \"left_hand\",\n"
    "\"left-hand\") for traffic on the left. Letter case does not count in either.\n"
    "`sampling` is the longest piece, in metres and greater than zero, a curve is cut into.\n\n"
    "Every number argument of the classes and functions of `_korvane` (this class's\n"
    "included) but a count or a seed is finite and within ±1000000000, metres, degrees,\n"
    "radians and the rest; one that is not is refused with ValueError naming it.";

// Passed by address to map_class and not run during static initialisation of this file. That
// matters because map_methods is filled by the MethodGroup objects of the other source files,
// whose initialisation order is not fixed; in_order then arranges what they registered by
// kMapMethodOrder, not by the order they arrived in.
bind::ClassDef define_map() {
  bind::ClassDef def;
  def.doc = kMapDoc;
  def.constructor = map_constructor;
  def.repr = map_repr;
  def.methods = map_methods.in_order(kMapMethodOrder);
  return def;
}

}  // namespace

// constinit makes the list ready before any dynamic initialisation runs, so a `registered` object
// in another source file can add to it no matter which file is initialised first. A constructor
// that had to run at start-up could come after some of those additions.
constinit bind::MethodList map_methods;
// Holds the Python name and the address of define_map, both constants, so this object too needs no
// start-up code of its own.
constinit bind::Class<MapState> map_class("Map", &define_map);

}  // namespace korvane::module
