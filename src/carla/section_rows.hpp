// A lane section's rows: the road frames inside it, each with the lateral offsets of the
// section's lane boundaries there; and the plan centre of every junction, which tells a
// junction road's inner side from its outer one.
//
//   const auto rows = section_rows(*frames, *section);   // fewer than two: no meshes
//   row_point(rows[0], rows[0].offsets[1], 0.15)          // on boundary 1, 0.15 m up
#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "carla/road_frames.hpp"
#include "carla/section_lanes.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::carla {

// Lane k of the section lies between offsets[k] (its left edge) and offsets[k + 1]; offsets
// are metres along the frame's left vector, larger further left.
struct SectionRow {
  std::vector<double> offsets;         // n + 1 for the section's n lanes
  const RoadFrame* frame = nullptr;    // borrowed from the road's frames
};

// The point at offset t and height h of the row: origin + t · left + h · up.
core::Point3 row_point(const SectionRow& row, double t, double h);

// The frames with station in [from − 1e-9, to + 1e-9], ascending, with the section's
// boundaries there. They point into `frames`, which must outlive them.
std::vector<SectionRow> section_rows(std::span<const RoadFrame> frames,
                                     const SectionLanes& section);

// Junction identifier → the plan centre of its roads' middle frames (x and y are read).
using JunctionCentres = std::map<core::JunctionId, core::Point3>;

// The road frames of every road, by the position of the road in the map's arena.
using MapRoadFrames = std::vector<std::optional<std::vector<RoadFrame>>>;

// For each junction, the mean of the middle frame's origin (index count / 2) of every road
// inside it that has frames; junctions none of whose roads has frames get no entry.
JunctionCentres junction_centres(const core::Map& map, const MapRoadFrames& frames);

}  // namespace korvane::carla
