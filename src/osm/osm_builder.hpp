// The state of one plain OSM export while its document is built: the projector, the node
// table that makes every distinct point one node, the ways written for each road, the node
// of each junction, the document and the id counter. Ids count down from -1 over nodes, ways
// and relations alike, in the order the elements are made.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "geo/projection_error.hpp"
#include "geo/projector.hpp"
#include "lanelet2/osm_document.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::osm {

using lanelet2::OsmId;
using lanelet2::OsmTags;

// A point quantised to the micrometre in x, y and z: x / 1e-6 rounded half away from zero,
// saturated into 64 bits (NaN as 0), and so for y and z.
struct PositionKey {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;

  static PositionKey of(const core::Point3& p);

  friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

struct PositionKeyHash {
  std::size_t operator()(const PositionKey& k) const noexcept;
};

// Node id to the local point the node was made from.
using NodePositions = std::unordered_map<OsmId, core::Point3>;

// A projection that fails, as the export's georeference error: "the map cannot be projected:
// {the projection's message}".
exports::ExportError osm_projection_error(const geo::ProjectionError& error);

struct OsmBuilder {
  trace::ExportTrace trace;
  const core::Map& map;
  std::unique_ptr<geo::Projector> projector;
  std::unordered_map<PositionKey, OsmId, PositionKeyHash> position_index;
  NodePositions node_positions;
  // Roads outside junctions that got at least one way: their ways from start to end.
  std::unordered_map<core::RoadId, std::vector<OsmId>> road_ways;
  // Pairs of consecutive road-way nodes (in way order) whose segment does not run along the
  // road: where the line the lanes are laid out from jumps (a plan-view kink, a step of the
  // lane offset), and the steps between a junction's node and the road.
  std::set<std::pair<OsmId, OsmId>> road_jumps;
  std::unordered_map<core::JunctionId, OsmId> junction_nodes;
  lanelet2::OsmDocument document;
  OsmId next_id = -1;
  // The caller's stop check, asked on its thread as the document is built; none: never.
  support::Cancellation* cancellation = nullptr;

  OsmBuilder(const core::Map& map, std::unique_ptr<geo::Projector> projector,
             support::Cancellation* cancellation = nullptr);

  // Stopped when the caller's check says so.
  support::Result<void, exports::ExportError> stop_if_asked() const {
    return exports::stop_if_asked(cancellation);
  }

  // The id the next element takes; the counter moves on.
  OsmId take_id() { return next_id--; }

  // The node at the point: the one already made at its key (its own coordinates kept), else
  // a new one, untagged, at the projector's latitude and longitude with ele = z (plus a read
  // map's header `<offset>` z).
  // A georeference that fails (osm_projection_error) when the projector refuses the point.
  support::Result<OsmId, exports::ExportError> node_at(const core::Point3& point);

  // A closed way round an open ring (the first node repeated at the end), consecutive
  // repeated nodes dropped (and a last node that is the first); none, taking no id, when two
  // or fewer nodes remain.
  support::Result<std::optional<OsmId>, exports::ExportError> add_area_way(
      std::span<const core::Point3> ring, OsmTags tags);

  // A way of these nodes and tags under a new id.
  OsmId add_way(std::vector<OsmId> nodes, OsmTags tags);

  // The position of a node this builder made.
  const core::Point3& position_of(OsmId node) const;

  // "node:{}", "way:{}", "relation:{}".
  static std::string node_ref(OsmId id);
  static std::string way_ref(OsmId id);
  static std::string relation_ref(OsmId id);
};

// The ids with every run of one id cut to one.
void drop_repeated(std::vector<OsmId>& ids);

}  // namespace korvane::osm
