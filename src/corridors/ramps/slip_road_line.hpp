// The line of one slip road, from its nose on the carriageway to its far end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct NosePose {
  core::Point3 point;
  double heading = 0;  // the carriageway's

  friend bool operator==(const NosePose&, const NosePose&) = default;
};

// Where the slip road meets its carriageway: 10 m before the nose for an on request and
// 10 m after it for an off request, half a metre outside the carriageway's outer edge, at
// the corridor's height.
NosePose nose_pose(const PlanContext& ctx, const SlipRequest& request);

// The slip road's points by the request's kind: a connector between the nose and the far
// end, given points joined to the nose (re-graded), a loop, or a flyover's own points;
// nothing for the nose-only kinds. A connector over the point limit refuses the plan under
// the slip road's name.
support::Result<std::vector<core::Point3>, CorridorError> slip_road_points(
    const PlanContext& ctx, const SlipRequest& request);

// Heights set by plan length along the line, from the first point's to the last's.
void regrade_linearly(std::span<core::Point3> points);

// The largest absolute grade between consecutive points, steps of 1e-6 m or less in plan
// skipped; 0 for a line without such a step.
double steepest_grade(std::span<const core::Point3> points);

// The note on a slip road that climbs more than 7 % between two of its points.
std::optional<std::string> steep_slip_note(std::string_view name,
                                           std::span<const core::Point3> points);

}  // namespace korvane::environment
