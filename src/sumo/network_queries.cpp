#include "sumo/network_queries.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <variant>

#include "export/grid_placement.hpp"
#include "export/map_projector.hpp"
#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/utf8.hpp"
#include "trace/ir_words.hpp"

namespace korvane::sumo {

namespace {

const EdgePiece& first_piece(const SumoEdge& edge) {
  KORVANE_ASSERT(!edge.pieces.empty(), "cut_curves gives every edge a piece");
  return edge.pieces.front();
}

const EdgePiece& last_piece(const SumoEdge& edge) {
  KORVANE_ASSERT(!edge.pieces.empty(), "cut_curves gives every edge a piece");
  return edge.pieces.back();
}

bool admits_passenger(const SumoLane& lane) {
  return lane.permission.kind == LanePermission::Kind::Unrestricted ||
         permits_class(lane.permission, "passenger");
}

}  // namespace

bool permits_class(const LanePermission& permission, std::string_view vehicle_class) {
  if (permission.kind == LanePermission::Kind::Unrestricted) return true;
  bool listed = false;
  const std::string_view text = permission.word;
  std::size_t pos = 0, word_start = 0;
  const auto end_word = [&](std::size_t end) {
    listed = listed || (end > word_start && text.substr(word_start, end - word_start) == vehicle_class);
  };
  while (pos < text.size()) {
    const std::size_t at = pos;
    if (support::is_white_space(support::decode_utf8(text, pos))) {
      end_word(at);
      word_start = pos;
    }
  }
  end_word(text.size());
  return permission.kind == LanePermission::Kind::Allow ? listed : !listed;
}

std::vector<CrossingRow> crossing_rows(const SumoNetwork& network) {
  std::vector<CrossingRow> rows;
  for (const auto& [key, crossing] : network.crossings) {
    CrossingRow row{key.node, {}, &crossing};
    for (const std::uint64_t i : key.edges) {
      const SumoEdge& edge = network.edges[i];
      row.edges.push_back(edge.to == key.node ? last_piece(edge).id : first_piece(edge).id);
    }
    std::sort(row.edges.begin(), row.edges.end());
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end(), [](const CrossingRow& a, const CrossingRow& b) {
    return std::tie(a.node, a.edges) < std::tie(b.node, b.edges);
  });
  return rows;
}

std::array<std::pair<std::string_view, std::string>, 4> connection_attributes(
    const std::vector<SumoEdge>& edges, const ConnectionKey& key) {
  KORVANE_ASSERT(key.from_edge < edges.size() && key.to_edge < edges.size(),
                 "a connection names existing edges");
  return {{{"from", last_piece(edges[key.from_edge]).id},
           {"to", edges[key.to_edge].id},
           {"fromLane", support::format("{}", key.from_lane)},
           {"toLane", support::format("{}", key.to_lane)}}};
}

std::vector<std::uint64_t> unconnected_edges(const SumoNetwork& network,
                                             const std::set<std::uint64_t>& from_edges) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t i = 0; i < network.edges.size(); ++i) {
    if (from_edges.contains(i)) continue;
    const SumoEdge& edge = network.edges[i];
    if (footway_edge(edge)) continue;
    // A dead end too: netconvert still joins an edge arriving there to one leaving it where it
    // does not take the two for a turnaround (the last piece of a cut edge, say).
    if (!network.nodes.contains(edge.to)) continue;
    out.push_back(i);
  }
  return out;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> passenger_edge_pairs(
    const SumoNetwork& network) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const auto& [key, sources] : network.connections) {
    if (admits_passenger(network.edges[key.from_edge].lanes[key.from_lane]) &&
        admits_passenger(network.edges[key.to_edge].lanes[key.to_lane])) {
      out.emplace_back(key.from_edge, key.to_edge);
    }
  }
  return out;
}

std::vector<std::pair<core::LaneId, std::string>> sumo_lane_id_pairs(const SumoNetwork& network) {
  // Walked in edge and lane order rather than the table's hash order, so that the same map
  // gives the same sequence; a lane id written twice keeps the slot the table holds.
  std::vector<std::pair<core::LaneId, std::string>> out;
  out.reserve(network.lane_slots.size());
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    for (std::uint64_t l = 0; l < edge.lanes.size(); ++l) {
      const auto add = [&](const core::LaneId& lane) {
        const auto slot = network.lane_slots.find(lane);
        if (slot == network.lane_slots.end() || slot->second != LaneSlot{e, l}) return;
        out.emplace_back(lane, support::format("{}_{}", edge.id, l));
      };
      add(edge.lanes[l].lane);
      // The lanes of short sections written as this one (short_sections.hpp).
      for (const core::LaneId& merged : edge.lanes[l].merged) add(merged);
    }
  }
  return out;
}

std::vector<std::uint64_t> right_of_way_edges(const SumoNetwork& network,
                                              std::span<const core::LaneId> first,
                                              std::span<const core::LaneId> second) {
  std::vector<std::uint64_t> out;
  for (const auto lanes : {first, second}) {
    for (const core::LaneId& lane : lanes) {
      if (const auto slot = network.lane_slots.find(lane); slot != network.lane_slots.end()) {
        out.push_back(slot->second.edge);
      }
    }
  }
  return out;
}

std::vector<std::string> describe_rule_objects(const core::Map& map) {
  std::vector<std::string> out;
  for (const core::Rule& rule : map.rules) {
    const auto* light_rule = std::get_if<core::TrafficLightRule>(&rule);
    if (!light_rule) continue;
    for (const core::ObjectId& id : light_rule->lights) {
      const core::MapObject* object = map.objects.get(id);
      if (!object) {
        out.push_back(support::format("{} (missing)", id));
      } else if (!std::holds_alternative<core::TrafficLightObject>(object->kind)) {
        out.push_back(support::format("{} (a {})", id, trace::ir_word(object->kind)));
      }
    }
  }
  return out;
}

support::Result<ProjParameter, SumoError> proj_parameter(const core::Map& map) {
  // The network's coordinates are the file's, which the grid's text places with a header
  // `<offset>`'s move in its false origin: no offset (the turn it cannot hold: sumo_warnings
  // says how far). PROJ builds no projection of an axis order with a false origin, so with one
  // the move is netOffset's.
  if (map.metadata.grid) {
    // sumolib takes a datum name's ellipsoid but not its shift: the datum written out.
    core::GridFrame grid = *map.metadata.grid;
    if (grid.datum && !grid.datum->spelled_text.empty()) {
      grid.datum->proj_text = grid.datum->spelled_text;
    }
    if (!grid.placement.axis.empty()) {
      return ProjParameter{exports::grid_proj_text(grid), -grid.placement.x, -grid.placement.y};
    }
    return ProjParameter{exports::grid_proj_text(exports::offset_in_false_origin(grid)), 0, 0};
  }
  const core::GeoOrigin& origin = map.metadata.origin;
  if (map.metadata.projection == core::Projection::Utm) {
    const auto utm = geo::latlon_to_utm(origin.latitude, origin.longitude);
    if (!utm) return support::fail(SumoError::georeference(utm.error().message()));
    return ProjParameter{
        support::format("+proj=utm +zone={}{} +ellps=WGS84 +datum=WGS84 +units=m +no_defs",
                        utm->zone, utm->north ? "" : " +south"),
        -utm->easting, -utm->northing};
  }
  // The scale of the projector the location element projects with.
  const geo::TransverseMercatorProjector projector(
      {origin.latitude, origin.longitude, origin.altitude});
  return ProjParameter{
      support::format(
          "+proj=tmerc +lat_0={} +lon_0={} +k={} +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
          support::shortest(origin.latitude), support::shortest(origin.longitude),
          support::shortest(projector.params().k0)),
      0, 0};
}

}  // namespace korvane::sumo
