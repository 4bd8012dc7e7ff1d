// What every stage of one Lanelet2 export shares: the frame, the built map, the point-sharing
// index, the two id counters, what the stages made that is not written yet and the lookups one
// stage leaves for the next. Made afresh for each export, so the same map always gives the
// same ids.
//
// The export's document is written as it is made: each point is handed on the moment it is
// made (its node comes first in the file) and dropped, so that points are shared through the
// index of their ids, not held; a line string's way is kept until the nodes are all written,
// and lanelets and regulatory elements until the last stage, which changes lanelets, is done.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "export/export_output.hpp"
#include "lanelet2/lanelet.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/osm_document.hpp"
#include "lanelet2/primitive_id.hpp"
#include "lanelet2/regulatory_element.hpp"
#include "lanelet2_export/joined_ends.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "lanelet2_export/point_index.hpp"
#include "lanelet2_export/walkway_cuts.hpp"

namespace korvane::lanelet2_export {

using lanelet2::Lanelet;
using lanelet2::LaneletPoint;
using lanelet2::LineString;
using lanelet2::PrimitiveId;
using lanelet2::RegulatoryElement;

inline constexpr PrimitiveId kFirstPointId = 1000;
inline constexpr PrimitiveId kFirstOtherId = 1001000;

// A point as it is made, what its node is written from: its id, its map coordinates and its
// attributes in byte order of their keys (held by the maker only for the call).
struct MadePoint {
  PrimitiveId id = 0;
  core::Point3 position;
  lanelet2::OsmTagView attributes;
};

// The Lanelet2 point of a made point: its id, coordinates and attributes.
LaneletPoint lanelet_point(const MadePoint& made);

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
  std::size_t operator()(const SectionEdgeKey& k) const {
    return mix(mix(std::hash<core::RoadId>{}(k.road), k.section),
               std::hash<std::int32_t>{}(k.edge));
  }
  std::size_t operator()(const LaneEdgeKey& k) const {
    return mix(std::hash<core::LaneId>{}(k.lane), std::hash<std::int32_t>{}(k.edge));
  }
};

// Line strings and lanelets are held by handles, which carry their inverted flag. A line
// string of the export is its id and attributes; its points are in its way.
struct Lanelet2Builder {
  Lanelet2Frame frame;
  // The position's key to the id of the point made there.
  PointIndex points_by_position;
  // The boundary ends the map's joins make one point, and the point made for each group, by
  // group (id 0: none made yet).
  JointPoints joints;
  struct JointPoint {
    PrimitiveId id = 0;
    core::Point3 position;
  };
  std::vector<JointPoint> joint_points;
  PrimitiveId next_point_id = kFirstPointId;
  const core::Map& map;
  // Each point as it is made, in id order, then dropped; none: dropped at once.
  std::function<void(const MadePoint&)> point_made;
  // The ways of the line strings made, in id order.
  std::vector<lanelet2::OsmWay> ways;
  // The lanelets and regulatory elements made, each in id order.
  std::vector<Lanelet> lanelets;
  std::vector<RegulatoryElement> regulatory_elements;
  std::unordered_map<SectionEdgeKey, LineString, KeyHash> section_edges;
  // Where the points of the boundaries of the section being built lie, one list for each (the
  // lists kept from section to section for their room).
  std::vector<std::vector<core::Point3>> section_positions;
  std::unordered_map<LaneEdgeKey, LineString, KeyHash> lane_edges;
  std::unordered_map<core::LaneId, Lanelet> lanelets_by_lane;
  // The lanes of a type the export writes that have no lanelet, having no length Lanelet2
  // could take the right way round (each bound one point, or a short lane's one), and the
  // lanes joined at their ends meet across them.
  std::unordered_set<core::LaneId> left_out;
  // Where crosswalks land on sidewalks, and the pieces, in travel order, of each sidewalk cut
  // there or written through a point where it folds back (lanelets_by_lane holds its first).
  WalkwayCuts walkway_cuts;
  std::unordered_map<core::LaneId, std::vector<Lanelet>> walkway_pieces;
  std::unordered_map<core::ObjectId, std::vector<LineString>> line_strings_by_object;
  std::unordered_map<core::ObjectId, PrimitiveId> crosswalk_lanelets;
  // The walkways joining each crosswalk to the sidewalks it lands on, in the order made, and
  // the kerb-to-kerb bounds of a crosswalk lanelet that lands on a sidewalk.
  std::unordered_map<core::ObjectId, std::vector<Lanelet>> crosswalk_joins;
  std::unordered_map<core::ObjectId, std::vector<LineString>> crosswalk_bounds;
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

  // The lanelets a lane became: its one lanelet, or a cut sidewalk's pieces; none.
  std::span<const Lanelet> lanelets_of(const core::LaneId& lane) const {
    if (const auto pieces = walkway_pieces.find(lane); pieces != walkway_pieces.end()) {
      return pieces->second;
    }
    if (const auto found = lanelets_by_lane.find(lane); found != lanelets_by_lane.end()) {
      return {&found->second, 1};
    }
    return {};
  }

  // The way of a line string made, by its id; none for another id.
  const lanelet2::OsmWay* way(PrimitiveId id) const {
    const auto found = std::lower_bound(
        ways.begin(), ways.end(), id,
        [](const lanelet2::OsmWay& w, PrimitiveId wanted) { return w.id < wanted; });
    return found != ways.end() && found->id == id ? &*found : nullptr;
  }
  lanelet2::OsmWay* way(PrimitiveId id) {
    return const_cast<lanelet2::OsmWay*>(std::as_const(*this).way(id));
  }

  // A lanelet or regulatory element made, kept to be written after the last stage.
  void add(const Lanelet& lanelet) { lanelets.push_back(lanelet); }
  void add(const RegulatoryElement& element) { regulatory_elements.push_back(element); }
};

}  // namespace korvane::lanelet2_export
