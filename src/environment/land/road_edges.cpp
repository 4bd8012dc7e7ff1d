/*
 * Finds the two edges of a road's pavement in two ways. section_edges picks the outermost lanes of
 * a section and samples their boundaries, and road_edges strings those lines together along the
 * road. edge_points_at_stations instead sets points out from the road's frame, which gives matched
 * left and right pairs; the sampled lines carry no such pairing. PavementLines decides in both
 * ways whether lanes without vehicles count, and kerb_sides compares the two notions of edge.
 */
#include "environment/land/road_edges.hpp"

#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "core/structure/span_frames.hpp"

namespace korvane::environment {

using core::Curve;
using core::Lane;
using core::Point3;

namespace {

bool on_carriageway(const Lane& lane) { return core::carries_vehicles(lane.lane_type); }

// The outer left and outer right lane of a section's lanes (see section_edges); none for none.
std::optional<std::pair<const Lane*, const Lane*>> outer_lanes(std::vector<const Lane*> lanes,
                                                               PavementLines lines) {
  // The list was passed by value, so dropping lanes here leaves the caller's list as it was.
  if (lines == PavementLines::Carriageway) {
    std::erase_if(lanes, [](const Lane* lane) { return !on_carriageway(*lane); });
  }
  if (lanes.empty()) return std::nullopt;
  const Lane* outer_left = lanes.front();
  const Lane* outer_right = lanes.front();
  for (const Lane* lane : lanes) {
    // The two comparisons settle ties differently: left edges of 3.5, 7 and 7 pick the third lane,
    // while equal right edges keep the earlier one. A single lane serves as both.
    if (lane->left_edge >= outer_left->left_edge) outer_left = lane;
    if (lane->right_edge < outer_right->right_edge) outer_right = lane;
  }
  return std::pair{outer_left, outer_right};
}

}  // namespace

std::optional<SectionEdges> section_edges(const core::Map& map, const core::RoadId& road,
                                          std::uint64_t section, PavementLines lines) {
  const auto outer = outer_lanes(core::section_lanes(map, road, section), lines);
  if (!outer) return std::nullopt;
  const auto [outer_left, outer_right] = *outer;
  const double step = map.metadata.sampling.max_segment_length;
  // The two boundaries are sampled separately, so the lists can differ in length; compare sizes
  // before pairing points by index. If either fails, the whole section is given up.
  auto left = Curve::to_polyline(outer_left->left_boundary, step);
  if (!left) return std::nullopt;
  auto right = Curve::to_polyline(outer_right->right_boundary, step);
  if (!right) return std::nullopt;
  return SectionEdges{std::move(left->points), std::move(right->points),
                      outer_left->station_range.first, outer_left->station_range.second};
}

RoadEdges road_edges(const core::Map& map, const core::RoadId& road, PavementLines lines) {
  RoadEdges edges;
  const core::Road* found = map.roads.get(road);
  if (!found) return edges;
  for (std::uint64_t k = 0; k < found->sections.size(); ++k) {
    auto section = section_edges(map, road, k, lines);
    // A skipped section leaves no mark: the points before and after it become neighbours in the
    // lines.
    if (!section) continue;
    edges.left.insert(edges.left.end(), section->left.begin(), section->left.end());
    edges.right.insert(edges.right.end(), section->right.begin(), section->right.end());
  }
  return edges;
}

KerbSides kerb_sides(const core::Map& map, const core::Road& road) {
  KerbSides sides;
  for (std::uint64_t k = 0; k < road.sections.size(); ++k) {
    // Outer is needed here: with the carriageway's lanes alone, both flags would stay false. One
    // section with such an outermost lane is enough to set its side for the whole road.
    const auto outer = outer_lanes(core::section_lanes(map, road.id, k), PavementLines::Outer);
    if (!outer) continue;
    sides.left = sides.left || !on_carriageway(*outer->first);
    sides.right = sides.right || !on_carriageway(*outer->second);
  }
  return sides;
}

std::vector<EdgePointPair> edge_points_at_stations(const core::Map& map, const core::Road& road,
                                                   std::span<const double> stations, double step,
                                                   PavementLines lines) {
  std::vector<EdgePointPair> out;
  out.reserve(stations.size());
  const core::RoadFrameLocator frames(road, step);
  for (const double s : stations) {
    auto frame = frames.frame_at(s);
    // The output does not say which station was dropped, so a caller that needs one pair per
    // station must compare the sizes.
    if (!frame) continue;
    const auto offsets = lines == PavementLines::Outer
                             ? core::road_edge_offsets_at(map, road.id, s)
                             : core::carriageway_edge_offsets_at(map, road.id, s);
    if (!offsets) continue;
    // Both offsets are measured along the left axis, so a negative one lands to the right of the
    // origin.
    out.push_back({frame->origin + frame->left * offsets->left,
                   frame->origin + frame->left * offsets->right});
  }
  return out;
}

}  // namespace korvane::environment
