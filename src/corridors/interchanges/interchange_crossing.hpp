// Where an interchange's crossroad crosses the corridor's centre line, and the crossroad
// addressed by its own stations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "corridors/plan/station_fns.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct InterchangeCrossing {
  const InterchangeSpec* spec = nullptr;
  std::string slug;
  std::vector<double> stations;       // the crossroad's plan stations, one per point
  double length = 0;                  // Lx
  std::vector<StationValue> offsets;  // signed offsets from the centre line every metre
  double t = 0;                       // t*: the crossing, along the crossroad
  double s = 0;                       // s*: along the centre line
  core::PlanPoint centre;             // C: the centre line's point there
  double heading = 0;                 // c: its heading there
};

// Names the interchange, checks its numbers and its crossroad, samples the crossroad's
// offsets and finds its first crossing in its own direction, noting a crossing more than
// 1 m from `at`.
support::Result<InterchangeCrossing, CorridorError> find_crossing(PlanContext& ctx,
                                                                  const SampledLineIndex& index,
                                                                  const InterchangeSpec& spec);

// The crossroad's point at station t, with its given ground height.
core::Point3 crossroad_ground_point(const InterchangeCrossing& x, double t);

// The first crossroad station at signed offset `offset` from the centre line.
std::optional<double> station_at_offset(const InterchangeCrossing& x, double offset);

// The crossroad's first station at distance d from the centre line on the side, or the
// refusal "the crossroad does not reach".
support::Result<double, CorridorError> station_at_distance(const InterchangeCrossing& x,
                                                           core::Side side, double d);

// "{name}: {text}", for a layout's refusal.
CorridorError named_refusal(const InterchangeSpec& spec, const CorridorError& e);

}  // namespace korvane::environment
