#include "osm/road_furniture.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/overload.hpp"
#include "osm/geometry_queries.hpp"
#include "osm/land_tags.hpp"
#include "osm/structure_tags.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

// A way node closer than this (3D) to the foot point carries the object.
constexpr double kReuseDistance = 0.5;
// A barrier on a structure that carries no road stands at layer 0.
constexpr std::int64_t kBarrierLayerAlone = 0;

// The highway value a piece of furniture gives its node, or the sign's code.
struct FurnitureTag {
  std::string_view key;    // "highway" or "traffic_sign"
  std::string value;
  bool crosswalk = false;
};

std::optional<FurnitureTag> furniture_tag(const core::ObjectKind& kind) {
  return std::visit(
      core::Overload{
          [](const core::TrafficLightObject&) -> std::optional<FurnitureTag> {
            return FurnitureTag{"highway", "traffic_signals"};
          },
          [](const core::TrafficSignObject& sign) -> std::optional<FurnitureTag> {
            return FurnitureTag{"traffic_sign", sign.code};
          },
          [](const core::StopLineObject&) -> std::optional<FurnitureTag> {
            return FurnitureTag{"highway", "stop"};
          },
          [](const core::CrosswalkObject&) -> std::optional<FurnitureTag> {
            return FurnitureTag{"highway", "crossing", true};
          },
          [](const core::BarrierObject&) -> std::optional<FurnitureTag> { return std::nullopt; },
      },
      kind);
}

// Where the object's anchor falls on its road's ways: the nearest segment (the earlier on a
// tie) and the foot point on it.
struct Foot {
  std::vector<OsmId>* nodes = nullptr;  // the way's node list
  std::size_t segment = 0;              // between nodes[segment] and nodes[segment + 1]
  core::Point3 point;
};

std::optional<Foot> foot_on_ways(OsmBuilder& builder, const std::vector<OsmId>& ways,
                                 const core::Point3& anchor, bool over_jumps) {
  std::optional<Foot> best;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const OsmId way_id : ways) {
    std::vector<OsmId>& nodes = builder.document.ways.at(way_id).node_refs;
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
      if (!over_jumps && builder.road_jumps.contains({nodes[k], nodes[k + 1]})) continue;
      const core::Point3& a = builder.position_of(nodes[k]);
      const core::Point3& b = builder.position_of(nodes[k + 1]);
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length2 = dx * dx + dy * dy;
      double t = 0;
      if (length2 != 0) {
        t = std::clamp((dx * (anchor.x - a.x) + dy * (anchor.y - a.y)) / length2, 0.0, 1.0);
      }
      const core::Point3 foot{a.x + t * dx, a.y + t * dy, a.z + t * (b.z - a.z)};
      const double distance = std::hypot(anchor.x - foot.x, anchor.y - foot.y);
      if (distance < best_distance) {
        best_distance = distance;
        best = Foot{&nodes, k, foot};
      }
    }
  }
  return best;
}

// The foot on the segments that run along the road; a segment across a jump of the road's
// line lies beside the road, so it carries nothing while the road has another segment.
std::optional<Foot> foot_on_road(OsmBuilder& builder, const std::vector<OsmId>& ways,
                                 const core::Point3& anchor) {
  if (std::optional<Foot> foot = foot_on_ways(builder, ways, anchor, false)) return foot;
  return foot_on_ways(builder, ways, anchor, true);
}

const std::string* highway_of(const OsmBuilder& builder, OsmId node) {
  const OsmTags& tags = builder.document.nodes.at(node).tags;
  const auto found = tags.find("highway");
  return found == tags.end() ? nullptr : &found->second;
}

// A node carries a crosswalk only when it is a crossing or untagged, and any other object
// only when it is not a crossing.
bool compatible(const OsmBuilder& builder, OsmId node, bool crosswalk) {
  const std::string* highway = highway_of(builder, node);
  if (highway == nullptr) return true;
  return crosswalk == (*highway == "crossing");
}

// The node that carries the object: a or b of its segment when near the foot point and
// compatible, else the node at the foot point, put between them unless it is one of them.
support::Result<OsmId, exports::ExportError> carrying_node(OsmBuilder& builder, const Foot& foot,
                                                           bool crosswalk) {
  std::vector<OsmId>& nodes = *foot.nodes;
  for (const std::size_t k : {foot.segment, foot.segment + 1}) {
    const OsmId node = nodes[k];
    if (core::distance(builder.position_of(node), foot.point) < kReuseDistance &&
        compatible(builder, node, crosswalk)) {
      return node;
    }
  }
  KORVANE_TRY_ASSIGN(const OsmId node, builder.node_at(foot.point));
  // The foot point may fall on a or b themselves (at a segment's end): a node is never put
  // beside itself.
  if (node != nodes[foot.segment] && node != nodes[foot.segment + 1]) {
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(foot.segment) + 1, node);
  }
  return node;
}

// The value the node keeps: the new one unless the node's own ranks as high.
void tag_node(OsmBuilder& builder, OsmId node, const FurnitureTag& tag) {
  OsmTags& tags = builder.document.nodes.at(node).tags;
  if (tag.key == "highway") {
    const auto found = tags.find("highway");
    if (found != tags.end() && highway_rank(found->second) >= highway_rank(tag.value)) return;
  }
  tags.insert_or_assign(std::string(tag.key), tag.value);
}

core::Point3 midpoint(const core::Point3& a, const core::Point3& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The nodes at the midpoints of the band's sides, pairwise up to the shorter side, with
// consecutive repeats dropped.
support::Result<std::vector<OsmId>, exports::ExportError> band_middle_nodes(
    OsmBuilder& builder, const std::vector<core::Point3>& left,
    const std::vector<core::Point3>& right) {
  const std::size_t n = std::min(left.size(), right.size());
  std::vector<OsmId> ids;
  ids.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    KORVANE_TRY_ASSIGN(const OsmId node, builder.node_at(midpoint(left[i], right[i])));
    ids.push_back(node);
  }
  drop_repeated(ids);
  return ids;
}

struct BandSides {
  std::vector<core::Point3> left;
  std::vector<core::Point3> right;
};

support::Result<BandSides, exports::ExportError> band_sides(const OsmBuilder& builder,
                                                            const core::BandGeometry& band) {
  const double step = builder.map.metadata.sampling.max_segment_length;
  KORVANE_TRY_ASSIGN(core::Polyline3 left, core::Curve::to_polyline(band.left, step));
  KORVANE_TRY_ASSIGN(core::Polyline3 right, core::Curve::to_polyline(band.right, step));
  return BandSides{std::move(left.points), std::move(right.points)};
}

// The footway across the road through a band crosswalk's node, in order from one side to
// the other; none when the sides sample to different counts or fall on one node.
support::Result<void, exports::ExportError> add_crossing_footway(OsmBuilder& builder,
                                                                 const core::MapObject& object,
                                                                 const core::BandGeometry& band,
                                                                 OsmId crossing) {
  KORVANE_TRY_ASSIGN(const BandSides sides, band_sides(builder, band));
  if (sides.left.size() != sides.right.size()) return {};
  KORVANE_TRY_ASSIGN(std::vector<OsmId> ids, band_middle_nodes(builder, sides.left, sides.right));
  if (ids.size() < 2) return {};
  if (std::find(ids.begin(), ids.end(), crossing) == ids.end()) {
    const core::Point3 a = builder.position_of(ids.front());
    const core::Point3 b = builder.position_of(ids.back());
    const core::Point3& c = builder.position_of(crossing);
    const double limit = (c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y);
    const std::size_t at = count_nodes_before(ids, builder.node_positions, a, b, limit);
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), crossing);
  }
  const OsmId way =
      builder.add_way(std::move(ids), OsmTags{{"footway", "crossing"}, {"highway", "footway"}});
  builder.trace.link(object.id, OsmBuilder::way_ref(way), trace::LinkRel::Exact, "crossing");
  return {};
}

support::Result<void, exports::ExportError> add_furniture(OsmBuilder& builder,
                                                          const core::MapObject& object,
                                                          const FurnitureTag& tag) {
  if (object.lanes.empty()) return {};
  const core::Lane* lane = builder.map.lanes.get(object.lanes.front());
  if (lane == nullptr) return {};
  const auto ways = builder.road_ways.find(lane->road);
  if (ways == builder.road_ways.end()) return {};
  const std::optional<Foot> foot = foot_on_road(builder, ways->second, object_anchor(object));
  if (!foot) return {};
  KORVANE_TRY_ASSIGN(const OsmId node, carrying_node(builder, *foot, tag.crosswalk));
  tag_node(builder, node, tag);
  builder.trace.link(object.id, OsmBuilder::node_ref(node), trace::LinkRel::Merged,
                     tag.key == "highway" ? tag.value : std::string(tag.key));
  if (!tag.crosswalk) return {};
  if (const auto* band = std::get_if<core::BandGeometry>(&object.geometry)) {
    KORVANE_TRY(add_crossing_footway(builder, object, *band, node));
  }
  return {};
}

support::Result<void, exports::ExportError> add_barrier(OsmBuilder& builder,
                                                        const core::MapObject& object,
                                                        const core::BarrierObject& barrier) {
  const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
  if (band == nullptr) return {};
  OsmTags tags = barrier_tags(barrier.kind, barrier.height);
  if (barrier.structure) {
    if (const core::Structure* structure = builder.map.structures.get(*barrier.structure)) {
      add_structure_tags(tags, *structure,
                         structure_layer(builder.map, *structure, kBarrierLayerAlone));
    }
  }
  KORVANE_TRY_ASSIGN(const BandSides sides, band_sides(builder, *band));
  KORVANE_TRY_ASSIGN(std::vector<OsmId> ids, band_middle_nodes(builder, sides.left, sides.right));
  if (ids.size() < 2) return {};
  const OsmId way = builder.add_way(std::move(ids), std::move(tags));
  builder.trace.link(object.id, OsmBuilder::way_ref(way), trace::LinkRel::Exact);
  return {};
}

}  // namespace

int highway_rank(std::string_view value) {
  if (value == "traffic_signals") return 3;
  if (value == "stop") return 2;
  if (value == "give_way") return 1;
  return 0;
}

support::Result<void, exports::ExportError> add_road_furniture(OsmBuilder& builder) {
  for (const core::MapObject& object : builder.map.objects) {
    KORVANE_TRY(builder.stop_if_asked());
    if (const auto* barrier = std::get_if<core::BarrierObject>(&object.kind)) {
      KORVANE_TRY(add_barrier(builder, object, *barrier));
    } else if (const std::optional<FurnitureTag> tag = furniture_tag(object.kind)) {
      KORVANE_TRY(add_furniture(builder, object, *tag));
    }
  }
  return {};
}

}  // namespace korvane::osm
