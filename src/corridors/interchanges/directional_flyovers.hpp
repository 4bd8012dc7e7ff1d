// The two flyovers of a directional interchange, searched outward along its branch until
// both climb at an easy grade.
#pragma once

#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/values.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "corridors/ramps/local_frame.hpp"
#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// A flyover with its heights, and its deck's extent in plan stations along its points.
struct Flyover {
  std::vector<core::Point3> points;
  double deck_from = 0;
  double deck_to = 0;
};

struct DirectionalLayout {
  core::Side side = core::Side::Left;  // the branch's
  std::size_t near = 0;                // carriageways
  std::size_t far = 0;
  double s_near = 0;  // their stations at the crossing
  double s_far = 0;
  LocalFrame frame;   // A: x with the near carriageway, y towards the branch
  QuadrantSite site;  // of the near slip roads
  double meet = 0;    // X: where the branch's ramps leave and join it
  double ground = 0;  // z_X: the crossroad's height there
  Flyover onto_far;   // F1: from the branch onto the far carriageway
  Flyover off_far;    // F2: from the far carriageway onto the branch
};

// Starts at the near slip roads' meeting and moves out 10 m at a time, to 5000 m at most,
// until both flyovers climb from the branch at 6 % or less; a flyover steeper than 6 % on
// the far side refuses at once, naming the reach that would do.
support::Result<DirectionalLayout, CorridorError> directional_flyovers(
    const PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x);

// The crossroad's station 10 m from the centre line on the side.
support::Result<double, CorridorError> crossroad_station_beside(
    const StationFn<std::optional<double>>& at_offset, core::Side side, std::string_view name);

}  // namespace korvane::environment
