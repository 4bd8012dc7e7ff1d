/*
 * Makes the nodes and ways of the OSM document and keeps the indexes that let positions be shared.
 * node_at is the way in for points: it rounds a position to a key, returns the node already there,
 * or projects the point and records a new one. add_area_way builds on it to close rings, and
 * add_way stores the result. Nodes and ways draw their ids from the same take_id.
 */
#include "osm/osm_builder.hpp"

#include <algorithm>
#include <cmath>

#include "support/fault.hpp"
#include "support/number.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::osm {

namespace {

constexpr double kQuantum = 1e-6;

std::int64_t quantised(double v) {
  // With a step of 1e-6, 1.0000004 and 1.0 both become 1000000 and share a node, while 1.0000006
  // becomes 1000001.
  return support::saturating_cast<std::int64_t>(std::round(v / kQuantum));
}

std::string reference(std::string_view kind, OsmId id) {
  std::string out(kind);
  out += ':';
  support::append_int(out, id);
  return out;
}

}  // namespace

PositionKey PositionKey::of(const core::Point3& p) {
  return {quantised(p.x), quantised(p.y), quantised(p.z)};
}

std::size_t PositionKeyHash::operator()(const PositionKey& k) const noexcept {
  // The shifts make the result depend on order, so swapped coordinates do not simply cancel out
  // into the same hash.
  auto mix = [](std::uint64_t h, std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
  };
  return static_cast<std::size_t>(mix(mix(mix(0, k.x), k.y), k.z));
}

exports::ExportError osm_projection_error(const geo::ProjectionError& error) {
  return exports::ExportError::georeference("the map cannot be projected", error.message());
}

OsmBuilder::OsmBuilder(const core::Map& map, std::unique_ptr<geo::Projector> projector,
                       support::Cancellation* cancellation)
    : map(map), projector(std::move(projector)), cancellation(cancellation) {
  trace.format = "osm";
}

support::Result<OsmId, exports::ExportError> OsmBuilder::node_at(const core::Point3& point) {
  // Height is part of the key, so a point on a bridge does not merge with the one below it.
  const PositionKey key = PositionKey::of(point);
  if (const auto found = position_index.find(key); found != position_index.end()) {
    return found->second;
  }
  // Projected before an id is taken, so a failure uses up no id and leaves no record.
  auto geo = projector->reverse(geo::LocalPoint{point.x, point.y, point.z});
  if (!geo) return support::fail(osm_projection_error(geo.error()));
  const OsmId id = take_id();
  // A read map's header `<offset>` raises the file's heights by its z, as it does the grid's.
  const double raised = map.metadata.grid ? map.metadata.grid->placement.z : 0.0;
  document.insert(lanelet2::OsmNode{id, geo->latitude, geo->longitude, point.z + raised, {}});
  position_index.emplace(key, id);
  // Keeps the map's own point, without the raise, for later geometry in map coordinates. The three
  // inserts belong together: a node missing here would trip the assertion in position_of.
  node_positions.emplace(id, point);
  return id;
}

support::Result<std::optional<OsmId>, exports::ExportError> OsmBuilder::add_area_way(
    std::span<const core::Point3> ring, OsmTags tags) {
  std::vector<OsmId> nodes;
  nodes.reserve(ring.size() + 1);
  for (const core::Point3& point : ring) {
    auto node = node_at(point);
    if (!node) return support::fail(std::move(node).error());
    nodes.push_back(*node);
  }
  drop_repeated(nodes);
  // A ring that comes back to its first node is closed once, not twice in a row.
  if (nodes.size() > 1 && nodes.back() == nodes.front()) nodes.pop_back();
  // Ids 1, 2, 3, 1 are cut to 1, 2, 3 and closed again below. Ids 1, 2, 2, 1 come down to 1, 2,
  // which enclose nothing, so no way is made; the nodes already inserted are not taken out here.
  if (nodes.size() <= 2) return std::optional<OsmId>();
  nodes.push_back(nodes.front());
  return std::optional<OsmId>(add_way(std::move(nodes), std::move(tags)));
}

OsmId OsmBuilder::add_way(std::vector<OsmId> nodes, OsmTags tags) {
  const OsmId id = take_id();
  document.insert(lanelet2::OsmWay{id, std::move(nodes), std::move(tags)});
  return id;
}

const core::Point3& OsmBuilder::position_of(OsmId node) const {
  const auto found = node_positions.find(node);
  KORVANE_ASSERT(found != node_positions.end(), "every node of the export has its position");
  return found->second;
}

std::string OsmBuilder::node_ref(OsmId id) { return reference("node", id); }
std::string OsmBuilder::way_ref(OsmId id) { return reference("way", id); }
std::string OsmBuilder::relation_ref(OsmId id) { return reference("relation", id); }

void drop_repeated(std::vector<OsmId>& ids) {
  // Only neighbours are merged: 1, 1, 2, 1 becomes 1, 2, 1, so a way may still come back to a
  // node.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace korvane::osm
