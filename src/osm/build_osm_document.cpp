/*
 * Runs the stages of the OSM export in order on one shared builder, and holds the two that deal
 * with junctions. The first of these makes a node per junction centre and records it in
 * `junction_nodes`; the later one looks it up there to tag motorway exits, so it must run second.
 * Stages that can fail pass their error straight up, and checks for a stop request stand between
 * the longer steps.
 */
#include "osm/build_osm_document.hpp"

#include <algorithm>

#include "core/map/queries.hpp"
#include "osm/area_ways.hpp"
#include "osm/geometry_queries.hpp"
#include "osm/road_furniture.hpp"
#include "osm/road_ways.hpp"
#include "osm/turn_restrictions.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

// Either the form or the road type is enough.
bool is_motorway(const core::Road& road) {
  return road.form == core::RoadForm::Motorway || road.road_type == core::RoadType::Motorway;
}

}  // namespace

support::Result<void, exports::ExportError> add_junction_nodes(OsmBuilder& builder) {
  const auto centres = core::junction_centres(builder.map.roads);
  for (const core::Junction& junction : builder.map.junctions) {
    const auto centre = centres.find(junction.id);
    // A junction skipped here has no entry in `junction_nodes`, which is how the tagging stage
    // knows to pass it over.
    if (centre == centres.end() || !centre->second) continue;
    // Two junctions whose centres round to the same position share one node.
    KORVANE_TRY_ASSIGN(const OsmId node, builder.node_at(*centre->second));
    builder.junction_nodes.emplace(junction.id, node);
    builder.trace.link(junction.id, OsmBuilder::node_ref(node), trace::LinkRel::Exact);
  }
  return {};
}

void add_motorway_junction_tags(OsmBuilder& builder) {
  const core::Map& map = builder.map;
  for (const core::Junction& junction : map.junctions) {
    const auto node = builder.junction_nodes.find(junction.id);
    if (node == builder.junction_nodes.end()) continue;
    // The two conditions may be met by different incoming roads, so both are gathered over the
    // whole list before deciding.
    bool motorway = false;
    bool slip_road_starts = false;
    for (const core::RoadId& id : junction.incoming_roads) {
      const core::Road* road = map.roads.get(id);
      if (road == nullptr) continue;
      motorway = motorway || is_motorway(*road);
      slip_road_starts = slip_road_starts ||
                         (road->form == core::RoadForm::SlipRoad &&
                          road_end_at_junction(*road, junction.id) == core::End::Start);
    }
    if (!motorway || !slip_road_starts) continue;
    OsmTags& tags = builder.document.nodes.at(node->second).tags;
    // Junctions sharing a node come here more than once; the first to tag it also decides the
    // name.
    if (tags.contains("highway")) continue;
    tags.emplace("highway", "motorway_junction");
    // From here on only the name is at stake: the highway tag stays even when there is no
    // interchange or it has no name.
    if (!junction.interchange) continue;
    const core::Interchange* interchange = map.interchanges.get(*junction.interchange);
    if (interchange == nullptr || !interchange->name) continue;
    tags.emplace("name", *interchange->name);
    builder.trace.link(interchange->id, OsmBuilder::node_ref(node->second),
                       trace::LinkRel::Merged, "motorway_junction");
  }
}

support::Result<void, exports::ExportError> build_osm_document(OsmBuilder& builder) {
  KORVANE_TRY(add_junction_nodes(builder));
  KORVANE_TRY(add_road_ways(builder));
  add_motorway_junction_tags(builder);
  KORVANE_TRY(add_road_furniture(builder));
  KORVANE_TRY(builder.stop_if_asked());
  add_turn_restrictions(builder);
  KORVANE_TRY(builder.stop_if_asked());
  KORVANE_TRY(add_building_ways(builder));
  KORVANE_TRY(add_bridge_deck_ways(builder));
  KORVANE_TRY(add_land_cover_ways(builder));
  return builder.stop_if_asked();
}

}  // namespace korvane::osm
