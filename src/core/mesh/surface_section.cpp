/*
 * Builds the cross-section view of one road section and answers questions about it at a station s.
 * surface_section gathers the lanes and sorts them from left to right; everything else depends on
 * that order, since lane i lies between boundaries i and i + 1. Offsets grow towards the left, so
 * boundaries() runs downwards from the leftmost edge.
 */
#include "core/mesh/surface_section.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/queries.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

// A lane without height knots lies on the surface, but a sidewalk stands at kerb height.
double edge_height(const SurfaceSection& section, std::size_t lane, bool left_edge, double s) {
  KORVANE_ASSERT(lane < section.lanes.size(), "a lane position lies within its section");
  const Lane& l = *section.lanes[lane];
  if (l.height.knots.empty()) {
    return l.lane_type == LaneType::Sidewalk ? section.options.kerb_height : 0.0;
  }
  const EdgeHeights h = edge_heights(l, s);
  return left_edge ? h.left : h.right;
}

// Every lane type but these two counts, not only driving lanes.
bool in_carriageway(const Lane* lane) {
  return lane->lane_type != LaneType::Sidewalk && lane->lane_type != LaneType::None;
}

}  // namespace

std::optional<SurfaceSection> surface_section(const Map& map, const RoadId& road,
                                              std::uint64_t section,
                                              const SurfaceOptions& options) {
  const Road* r = map.roads.get(road);
  if (r == nullptr || section >= r->sections.size()) return std::nullopt;
  SurfaceSection out;
  out.from = r->sections[section].station;
  if (section + 1 < r->sections.size()) {
    out.to = r->sections[section + 1].station;
  } else {
    // The last section has no successor to end it, so it runs to the end of the reference line; a
    // length that is not finite gives no section.
    out.to = Curve::length(r->reference_line);
    if (!std::isfinite(out.to)) return std::nullopt;
  }
  out.lanes = section_lanes(map, road, section);
  if (out.lanes.empty()) return std::nullopt;
  // Left lanes come first with the highest ordinal outermost, then right lanes with ordinals
  // rising: L2, L1, R1, R2.
  std::stable_sort(out.lanes.begin(), out.lanes.end(), [](const Lane* a, const Lane* b) {
    if (a->side != b->side) return a->side == Side::Left;
    return a->side == Side::Left ? a->ordinal > b->ordinal : a->ordinal < b->ordinal;
  });
  // These are pointers into the map, as the lanes are, so the map must outlive the section and its
  // roads must stay in place.
  out.lane_offset = &r->lane_offset;
  out.pavement = &r->pavement;
  out.options = options;
  return out;
}

std::vector<double> boundaries(const SurfaceSection& section, double s) {
  KORVANE_ASSERT(section.lane_offset != nullptr, "a section refers to its road's lane offset");
  // Starts at the lane offset and adds all left widths to reach the outermost left edge. With
  // offset 0, left lanes 2 and 3.5 wide and a right lane of 3.5, the result is 5.5, 3.5, 0, -3.5.
  double edge = Poly3Profile::value_at(*section.lane_offset, s);
  for (const Lane* lane : section.lanes) {
    if (lane->side == Side::Left) edge += WidthProfile::width_at(lane->width, s);
  }
  std::vector<double> out;
  out.reserve(section.lanes.size() + 1);
  out.push_back(edge);
  for (const Lane* lane : section.lanes) {
    edge -= WidthProfile::width_at(lane->width, s);
    out.push_back(edge);
  }
  return out;
}

std::optional<std::pair<double, double>> carriageway_extent(const SurfaceSection& section,
                                                            double s) {
  const auto& lanes = section.lanes;
  const auto first = std::find_if(lanes.begin(), lanes.end(), in_carriageway);
  if (first == lanes.end()) return std::nullopt;
  const auto last = std::find_if(lanes.rbegin(), lanes.rend(), in_carriageway);
  const std::vector<double> b = boundaries(section, s);
  const auto j = static_cast<std::size_t>(first - lanes.begin());
  // Turns the reverse iterator into a forward index. For sidewalk, driving, driving, sidewalk, j
  // is 1 and i is 3 - 1 = 2, giving boundaries 1 and 3. An excluded lane between the two ends is
  // still spanned.
  const auto i = static_cast<std::size_t>(lanes.rend() - last) - 1;
  return std::pair{b[j], b[i + 1]};
}

// The lane must be named along with the boundary because two neighbours can have different heights
// where they meet.
double lane_edge_height_at(const SurfaceSection& section, std::size_t lane, std::size_t boundary,
                           double s) {
  KORVANE_ASSERT(boundary == lane || boundary == lane + 1, "a lane's edge lies on its boundary");
  return edge_height(section, lane, boundary == lane, s);
}

// `end` 0 takes the left edge of lane `first`; any other value takes the right edge of lane
// `last`.
double section_outer_edge_height_at(const SurfaceSection& section, std::size_t first,
                                    std::size_t last, int end, double s) {
  return end == 0 ? edge_height(section, first, true, s) : edge_height(section, last, false, s);
}

}  // namespace korvane::core
