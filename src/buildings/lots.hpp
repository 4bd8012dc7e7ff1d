// Lots: rectangles of ground fronting a road, set back from its outer edge, in a regular run
// along both sides of every road outside a junction.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "buildings/compile_rules.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/map.hpp"

namespace korvane::buildings {

// In plan: origin, origin + width·u, origin + width·u + depth·v, origin + depth·v.
struct BuildingLot {
  core::RoadId road;
  std::uint64_t number = 0;  // in its side's run from 0; lots not formed leave gaps
  double station = 0;        // middle of the frontage on the reference line
  core::Point3 origin;       // front corner; z the mean height of both front corners
  core::PlanPoint u;         // unit, along the frontage
  core::PlanPoint v;         // (u.y, −u.x): away from the road
  double width = 0;          // straight distance between the front corners
  double depth = 0;
  core::Side side = core::Side::Left;

  friend bool operator==(const BuildingLot&, const BuildingLot&) = default;
};

// Lateral offsets of a road's outer edges from its reference line, positive to the left.
struct RoadEdges {
  double left = 0;
  double right = 0;

  friend bool operator==(const RoadEdges&, const RoadEdges&) = default;
};

// The edges at station s from the lane offset and the widths of the lanes of the section in
// force there; nothing before the first section.
std::optional<RoadEdges> road_edges_at(const core::Map& map, const core::Road& road, double s);

// Every road's lots, junction roads skipped: roads in map order, left side then right,
// by number. A run of LotWidth lots LotGap apart is centred on what CornerClearance leaves
// free at both ends; the front corners lie Setback beyond the outer edge.
std::vector<BuildingLot> lay_out_lots(const core::Map& map, const LotAttributes& attributes);

}  // namespace korvane::buildings
