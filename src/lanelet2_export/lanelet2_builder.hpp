// What every stage of one Lanelet2 export shares: the frame, the built map, the Lanelet2 map
// under construction, the two id counters and the lookups one stage leaves for the next.
// Made afresh for each export, so the same map always gives the same ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "export/export_output.hpp"
#include "lanelet2/lanelet.hpp"
#include "lanelet2/lanelet_map.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/primitive.hpp"
#include "lanelet2/primitive_id.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"

namespace korvane::lanelet2_export {

using lanelet2::Lanelet;
using lanelet2::LaneletPoint;
using lanelet2::LineString;
using lanelet2::PrimitiveId;

inline constexpr PrimitiveId kFirstPointId = 1000;
inline constexpr PrimitiveId kFirstOtherId = 1001000;

// A map position to the micrometre.
struct PositionKey {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;

  friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

// One boundary position of one lane section.
struct SectionEdgeKey {
  core::RoadId road;
  std::uint64_t section = 0;
  std::int32_t edge = 0;

  friend bool operator==(const SectionEdgeKey&, const SectionEdgeKey&) = default;
};

// A lane's own boundary where it differs from its section's.
struct LaneEdgeKey {
  core::LaneId lane;
  std::int32_t edge = 0;

  friend bool operator==(const LaneEdgeKey&, const LaneEdgeKey&) = default;
};

struct KeyHash {
  static std::size_t mix(std::size_t seed, std::size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
  }
  std::size_t operator()(const PositionKey& k) const {
    const std::hash<std::int64_t> h;
    return mix(mix(h(k.x), h(k.y)), h(k.z));
  }
  std::size_t operator()(const SectionEdgeKey& k) const {
    return mix(mix(std::hash<core::RoadId>{}(k.road), k.section),
               std::hash<std::int32_t>{}(k.edge));
  }
  std::size_t operator()(const LaneEdgeKey& k) const {
    return mix(std::hash<core::LaneId>{}(k.lane), std::hash<std::int32_t>{}(k.edge));
  }
};

// Line strings and lanelets are held by handles, which carry their inverted flag.
struct Lanelet2Builder {
  Lanelet2Frame frame;
  std::unordered_map<PositionKey, LaneletPoint, KeyHash> points_by_position;
  PrimitiveId next_point_id = kFirstPointId;
  const core::Map& map;
  std::unique_ptr<lanelet2::LaneletMap> lanelet_map = std::make_unique<lanelet2::LaneletMap>();
  std::unordered_map<SectionEdgeKey, LineString, KeyHash> section_edges;
  std::unordered_map<LaneEdgeKey, LineString, KeyHash> lane_edges;
  std::unordered_map<core::LaneId, Lanelet> lanelets_by_lane;
  std::unordered_map<core::ObjectId, std::vector<LineString>> line_strings_by_object;
  std::unordered_map<core::ObjectId, PrimitiveId> crosswalk_lanelets;
  std::unordered_map<core::ObjectId, LineString> bulbs_by_light;
  PrimitiveId next_id = kFirstOtherId;
  // Rule position to what the rule became, in ascending position.
  std::map<std::uint64_t, std::vector<PrimitiveId>> rule_elements;
  std::map<std::uint64_t, std::vector<PrimitiveId>> rule_speed_lanelets;

  // The caller's stop check, asked on its thread as each stage walks the map; none: never.
  support::Cancellation* cancellation = nullptr;

  Lanelet2Builder(Lanelet2Frame frame, const core::Map& map,
                  support::Cancellation* cancellation = nullptr)
      : frame(std::move(frame)), map(map), cancellation(cancellation) {}

  // Each hands out the counter's value and advances it.
  PrimitiveId take_point_id() { return next_point_id++; }
  PrimitiveId take_id() { return next_id++; }

  // Stopped when the caller's check says so.
  support::Result<void, exports::ExportError> stop_if_asked() const {
    return exports::stop_if_asked(cancellation);
  }

  // The primitive and its parts into the Lanelet2 map. Every primitive of the export carries
  // its id, so the map never has to hand one out and the addition cannot fail.
  void add(const lanelet2::Primitive& primitive);
};

}  // namespace korvane::lanelet2_export
