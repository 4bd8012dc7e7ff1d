#include "sumo/export/build_sumo_export.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <string>
#include <utility>

#include "export/export_output.hpp"
#include "sumo/assemble.hpp"
#include "sumo/build_sumo_edges.hpp"
#include "sumo/inner_roads.hpp"
#include "sumo/network_queries.hpp"
#include "sumo/sumo_names.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

std::string sumo_file_prefix(const core::Map& map) {
  if (!map.metadata.name) return "network";
  std::string prefix = sumo_safe_text(*map.metadata.name);
  // One file-name component, so that the files land in the export's directory.
  for (char& c : prefix) {
    if (c == '/') c = '_';
  }
  if (prefix.empty() || prefix == "." || prefix == "..") return "network";
  return prefix;
}

support::Result<SumoNetwork, SumoError> build_sumo_network(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation) {
  if (curve_lateral_acceleration) {
    const double a = *curve_lateral_acceleration;
    if (!(a > 0) || !std::isfinite(a)) return support::fail(SumoError::lateral_acceleration(a));
  }
  // The roads the junctions' nodes take in show once their outlines are drawn (inner_roads.hpp);
  // each time some are found, the network is built again with them taken in, which redraws
  // the outlines, until no more are (each pass takes in one road at least, so the roads bound
  // the passes).
  std::map<core::RoadId, std::string> inner;
  for (;;) {
    SumoNetwork network = assemble_sumo_network(map, curve_lateral_acceleration);
    network.inner_roads = inner;
    KORVANE_TRY(exports::stop_if_asked(cancellation));
    KORVANE_TRY(build_sumo_edges(network, cancellation));
    const std::map<core::RoadId, std::string> found = roads_inside_junctions(network);
    if (found.empty()) return network;
    inner.insert(found.begin(), found.end());
  }
}

namespace {

std::string joined_ids(const std::vector<core::LaneId>& lanes) {
  std::string out;
  for (const core::LaneId& lane : lanes) {
    if (!out.empty()) out += ", ";
    out += lane.text();
  }
  return out;
}

}  // namespace

support::Result<SumoNetwork, SumoError> build_exported_network(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation) {
  KORVANE_TRY_ASSIGN(SumoNetwork network,
                     build_sumo_network(map, curve_lateral_acceleration, cancellation));
  if (network.edges.empty()) {
    // The map gives edges, but the geometry kernel could make none: the first one's failure
    // says why, where "nothing to carry" would not be true.
    for (const EdgeNote& note : network.edge_notes) {
      if (note.kind == EdgeNote::Kind::LeftOut) {
        return support::fail(said_at(note.error, left_out_place(note)));
      }
      if (note.kind == EdgeNote::Kind::Folded) {
        std::vector<core::LaneId> lanes = note.lanes;
        std::sort(lanes.begin(), lanes.end());
        return support::fail(SumoError(exports::ExportError::format(support::format(
            "{}: where its plan view turns more tightly than its lanes lie from its reference "
            "line, the lines of its lanes {} fold round onto themselves at every turn, and "
            "netconvert can build none of them, nor any other edge of the map",
            note.road, joined_ids(lanes)))));
      }
    }
    return support::fail(SumoError::no_edge());
  }
  return network;
}

support::Result<std::map<core::LaneId, std::string>, exports::ExportError> build_sumo_lane_ids(
    const core::Map& map) {
  KORVANE_TRY_ASSIGN(const SumoNetwork network, build_exported_network(map, std::nullopt));
  std::map<core::LaneId, std::string> ids;
  for (auto& [lane, id] : sumo_lane_id_pairs(network)) ids.emplace(lane, std::move(id));
  return ids;
}

support::Result<exports::ExportOutput, exports::ExportError> build_sumo_export_output(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation) {
  KORVANE_TRY_ASSIGN(SumoNetwork network,
                     build_exported_network(map, curve_lateral_acceleration, cancellation));
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  return sumo_export_output(std::make_shared<const SumoNetwork>(std::move(network)),
                            sumo_file_prefix(map));
}

}  // namespace korvane::sumo
