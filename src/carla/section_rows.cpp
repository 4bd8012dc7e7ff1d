/*
 * Pairs a road's frames with the lane boundaries of one section, and averages one frame origin per
 * junction road into a centre for each junction. Rows hold pointers into the caller's frames,
 * while centres are copied values.
 */
#include "carla/section_rows.hpp"

#include <cstdint>
#include <utility>

namespace korvane::carla {

namespace {

// Frames this close outside a section's stations still belong to it.
constexpr double kSectionSlack = 1e-9;

}  // namespace

core::Point3 row_point(const SectionRow& row, double t, double h) {
  const core::Frame& f = row.frame->frame;
  return f.origin + t * f.left + h * f.up;
}

std::vector<SectionRow> section_rows(std::span<const RoadFrame> frames,
                                     const SectionLanes& section) {
  std::vector<SectionRow> rows;
  for (const RoadFrame& frame : frames) {
    if (frame.station < section.from - kSectionSlack) continue;
    // Frames ascend in station, so the first one past the end finishes the walk.
    if (frame.station > section.to + kSectionSlack) break;
    rows.push_back({core::boundaries(section, frame.station), &frame});
  }
  return rows;
}

JunctionCentres junction_centres(const core::Map& map, const MapRoadFrames& frames) {
  std::map<core::JunctionId, std::pair<core::Point3, std::uint64_t>> sums;
  for (std::size_t k = 0; k < map.roads.size() && k < frames.size(); ++k) {
    const core::Road& road = map.roads[k];
    if (!road.junction || !frames[k] || frames[k]->empty()) continue;
    const std::vector<RoadFrame>& list = *frames[k];
    auto& [sum, count] = sums[*road.junction];
    // Five frames give index 2, and so do four.
    sum = sum + list[list.size() / 2].frame.origin;
    ++count;
  }
  JunctionCentres out;
  for (const auto& [junction, entry] : sums) {
    // The count is at least 1, since an entry is made just when a road is added to it.
    out.emplace(junction, entry.first / static_cast<double>(entry.second));
  }
  return out;
}

}  // namespace korvane::carla
