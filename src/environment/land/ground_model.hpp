// The ground the motorway steps measure road heights against: the land's height grid at road
// level plus the swell of every hill.
#pragma once

#include <optional>
#include <vector>

#include "core/terrain/height_grid.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

struct GroundModel {
  std::optional<core::HeightGrid> grid;  // absent when the road height grid had no point
  std::vector<SiteSwell> swells;         // one per hill
};

// The grid's height at (x, y), or 0 without a grid, plus each swell's
// height · cos²(π/2 · d / reach) where its crest lies d < reach away in plan (the nearest
// crest point or segment; a crest without points reaches nothing).
double ground_height_at(const GroundModel& ground, double x, double y);

}  // namespace korvane::environment
