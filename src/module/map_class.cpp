// The Map class: a road network under construction. This file is the class's table; each
// group of members is implemented in a map_<group>.cpp of its own.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

// map_construct.cpp
extern const bind::Constructor map_constructor;
extern const reprfunc map_repr;
// map_build.cpp
extern const bind::Method map_validate;
extern const bind::Method map_issues;
extern const bind::Method map_read_warnings;
extern const bind::Method map_generation_notes;
// map_export_ir.cpp
extern const bind::Method map_export_ir;
// map_junctions.cpp
extern const bind::Method map_add_junction;
extern const bind::Method map_connect;
extern const bind::Method map_connect_lanes;
// map_furniture.cpp
extern const bind::Method map_add_stop_line;
extern const bind::Method map_add_traffic_light;
extern const bind::Method map_add_traffic_sign;
extern const bind::Method map_add_crosswalk;
extern const bind::Method map_add_barrier;
// map_rules.cpp
extern const bind::Method map_add_traffic_light_rule;
extern const bind::Method map_add_right_of_way;
extern const bind::Method map_add_speed_limit;
// map_land.cpp
extern const bind::Method map_generate_land;
// map_buildings.cpp
extern const bind::Method map_generate_buildings;
extern const bind::Method map_building_ids;
extern const bind::Method map_building_frontage;
extern const bind::Method map_building_kind;
extern const bind::Method map_building_parts;
extern const bind::Method map_building_footprint;
extern const bind::Method map_building_part_shape;
extern const bind::Method map_building_part_kind;
extern const bind::Method map_building_shell;
// map_roads.cpp
extern const bind::Method map_add_road;
// map_road_queries.cpp
extern const bind::Method map_road_pavement;
extern const bind::Method map_road_ids;
extern const bind::Method map_lane_ids;
extern const bind::Method map_connections;
extern const bind::Method map_successors;
extern const bind::Method map_lane_centerline;
// map_structures.cpp
extern const bind::Method map_add_bridge;
extern const bind::Method map_add_tunnel;
extern const bind::Method map_structure_ids;
extern const bind::Method map_structure;
extern const bind::Method map_grade_separations;
extern const bind::Method map_road_form;
extern const bind::Method map_road_structures;
// map_sites.cpp
extern const bind::Method map_add_pit;
extern const bind::Method map_add_heap;
extern const bind::Method map_add_pad;
extern const bind::Method map_add_hill;
extern const bind::Method map_add_river;
// map_land_queries.cpp
extern const bind::Method map_site_ids;
extern const bind::Method map_site;
extern const bind::Method map_tin_surface_ids;
extern const bind::Method map_tin_mesh;
extern const bind::Method map_tin_breaklines;
extern const bind::Method map_terrain_height;
extern const bind::Method map_land_cover_ids;
extern const bind::Method map_land_cover;
// map_opendrive.cpp
extern const bind::Method map_format_warnings;
extern const bind::Method map_to_opendrive_xml;
extern const bind::Method map_export_opendrive;
// map_lanelet2.cpp
extern const bind::Method map_mgrs_grid;
extern const bind::Method map_export_lanelet2;
extern const bind::Method map_to_lanelet2_osm;
// map_osm.cpp
extern const bind::Method map_export_osm;
extern const bind::Method map_osm_warnings;
extern const bind::Method map_to_osm_xml;
// map_sumo.cpp
extern const bind::Method map_export_sumo;
extern const bind::Method map_sumo_warnings;
extern const bind::Method map_sumo_lane_ids;
// map_gpudrive.cpp
extern const bind::Method map_gpudrive_warnings;
extern const bind::Method map_export_gpudrive;
extern const bind::Method map_to_gpudrive_json;
// map_interchanges.cpp
extern const bind::Method map_add_interchange;
extern const bind::Method map_interchange_ids;
extern const bind::Method map_interchange;
// map_corridors.cpp
extern const bind::Method map_add_corridor;
extern const bind::Method map_add_plan;

namespace {

constexpr const char* kMapDoc =
    "A road network under construction.\n\n"
    "The map builds itself the first time something asks for a result (exporting,\n"
    "validating or inspecting) and rebuilds after any further change.";

bind::ClassDef define_map() {
  bind::ClassDef def;
  def.doc = kMapDoc;
  def.constructor = map_constructor;
  def.repr = map_repr;
  // The methods, in the order the class presents them: add_road, add_junction, connect,
  // connect_lanes, add_stop_line, add_traffic_light, add_traffic_sign, add_crosswalk,
  // add_traffic_light_rule, add_right_of_way, add_speed_limit, generate_buildings,
  // generate_land, building_ids, building_frontage, building_kind, building_parts,
  // building_footprint, building_part_shape, building_part_kind, building_shell, validate,
  // issues, mgrs_grid, read_warnings, write_read_trace, format_warnings, clipgt_warnings,
  // gpudrive_warnings, export_ir, export_opendrive, export_lanelet2, export_osm,
  // osm_warnings, export_sumo, sumo_warnings, sumo_lane_ids, export_clipgt, export_gpudrive,
  // export_carla, export_pointcloud_map, carla_warnings, to_gpudrive_json, to_opendrive_xml,
  // to_osm_xml, to_lanelet2_osm, add_pit, add_heap, add_pad, add_barrier, add_bridge,
  // add_tunnel, add_interchange, add_hill, add_river, add_corridor, add_plan,
  // generation_notes, structure_ids, structure, grade_separations, interchange_ids,
  // interchange, road_form, road_structures, site_ids, site, tin_surface_ids, tin_mesh,
  // tin_breaklines, terrain_height, land_cover_ids, land_cover, road_pavement, road_ids,
  // lane_ids, connections, successors, lane_centerline.
  def.methods = {
      &map_add_road,
      &map_add_junction,
      &map_connect,
      &map_connect_lanes,
      &map_add_stop_line,
      &map_add_traffic_light,
      &map_add_traffic_sign,
      &map_add_crosswalk,
      &map_add_traffic_light_rule,
      &map_add_right_of_way,
      &map_add_speed_limit,
      &map_generate_buildings,
      &map_generate_land,
      &map_building_ids,
      &map_building_frontage,
      &map_building_kind,
      &map_building_parts,
      &map_building_footprint,
      &map_building_part_shape,
      &map_building_part_kind,
      &map_building_shell,
      &map_validate,
      &map_issues,
      &map_mgrs_grid,
      &map_read_warnings,
      &map_format_warnings,
      &map_gpudrive_warnings,
      &map_export_ir,
      &map_export_opendrive,
      &map_export_lanelet2,
      &map_export_osm,
      &map_osm_warnings,
      &map_export_sumo,
      &map_sumo_warnings,
      &map_sumo_lane_ids,
      &map_export_gpudrive,
      &map_to_gpudrive_json,
      &map_to_opendrive_xml,
      &map_to_osm_xml,
      &map_to_lanelet2_osm,
      &map_add_pit,
      &map_add_heap,
      &map_add_pad,
      &map_add_barrier,
      &map_add_bridge,
      &map_add_tunnel,
      &map_add_interchange,
      &map_add_hill,
      &map_add_river,
      &map_add_corridor,
      &map_add_plan,
      &map_generation_notes,
      &map_structure_ids,
      &map_structure,
      &map_grade_separations,
      &map_interchange_ids,
      &map_interchange,
      &map_road_form,
      &map_road_structures,
      &map_site_ids,
      &map_site,
      &map_tin_surface_ids,
      &map_tin_mesh,
      &map_tin_breaklines,
      &map_terrain_height,
      &map_land_cover_ids,
      &map_land_cover,
      &map_road_pavement,
      &map_road_ids,
      &map_lane_ids,
      &map_connections,
      &map_successors,
      &map_lane_centerline,
  };
  return def;
}

}  // namespace

constinit bind::Class<MapState> map_class("Map", &define_map);

}  // namespace korvane::module
