/*
 * Samples a crossroad's signed offset from the centre line once, then answers distance questions
 * from that table. find_crossing must come first, since the other lookups read the stations,
 * offsets and spec pointer it fills. The crossing is the table's first passage through offset 0,
 * and other distances are found the same way at another level, positive to the left and negative
 * to the right.
 */
#include "corridors/interchanges/interchange_crossing.hpp"

#include <cmath>

#include "core/ids/names.hpp"
#include "corridors/plan/plan_limits.hpp"
#include "corridors/ramps/plan_crossing.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

using support::format;

namespace {

constexpr double kSampleStep = 1.0;   // m along the crossroad
constexpr double kAtTolerance = 1.0;  // m between `at` and the crossing before a note

CorridorError refusal(std::string text) { return CorridorError::message_text(text); }

}  // namespace

support::Result<InterchangeCrossing, CorridorError> find_crossing(PlanContext& ctx,
                                                                  const SampledLineIndex& index,
                                                                  const InterchangeSpec& spec) {
  InterchangeCrossing x;
  // Only the address is kept, so the spec must outlive the crossing.
  x.spec = &spec;
  x.slug = core::normalise_name(spec.name);
  if (x.slug.empty()) {
    return support::fail(refusal(format("an interchange named {} has nothing to name it after",
                                        support::quoted_literal(spec.name))));
  }
  if (spec.crossroad.size() < 2) {
    return support::fail(refusal(format("{}: a crossroad needs two points at least", spec.name)));
  }
  if (auto ok = check_interchange_numbers(spec); !ok) return support::fail(std::move(ok).error());

  x.stations = plan_stations(spec.crossroad);
  x.length = x.stations.back();
  const std::uint64_t count = line_points(x.length, kSampleStep, 1);
  // An overlong crossroad is refused here, before the table is reserved and the nearest point
  // sought for each sample.
  if (auto ok = check_line_points(spec.name, count); !ok) {
    return support::fail(std::move(ok).error());
  }
  const std::uint64_t n = count - 1;
  x.offsets.reserve(count);
  for (std::uint64_t i = 0; i <= n; ++i) {
    // Dividing the length evenly puts the last sample at the crossroad's end: 400 steps over 399.2
    // m are 0.998 m each.
    const double t = static_cast<double>(i) * x.length / static_cast<double>(n);
    const core::Point3 p = polyline_point_at(spec.crossroad, x.stations, t);
    x.offsets.push_back({t, index.nearest({p.x, p.y}).offset});
  }

  const std::optional<double> t = first_crossing(x.offsets, 0);
  if (!t) {
    return support::fail(
        refusal(format("{}: the crossroad does not cross the corridor", spec.name)));
  }
  x.t = *t;
  const core::Point3 p = polyline_point_at(spec.crossroad, x.stations, x.t);
  x.s = index.nearest({p.x, p.y}).station;
  const LinePose pose = SampledLine::pose_at(ctx.alignment.line, x.s);
  x.centre = {pose.x, pose.y};
  x.heading = pose.heading;
  // A mismatch is only noted. With `at` 1200 and the crossing found at 1203.4, the layout goes on
  // from 1203.4.
  if (std::fabs(x.s - spec.at) > kAtTolerance) {
    ctx.plan.notes.push_back(
        format("{}: the crossroad crosses the corridor at {:.0} m, not at {:.0} m; the "
               "interchange is built where it crosses",
               spec.name, x.s, spec.at));
  }
  return x;
}

core::Point3 crossroad_ground_point(const InterchangeCrossing& x, double t) {
  return polyline_point_at(x.spec->crossroad, x.stations, t);
}

std::optional<double> station_at_offset(const InterchangeCrossing& x, double offset) {
  return first_crossing(x.offsets, offset);
}

support::Result<double, CorridorError> station_at_distance(const InterchangeCrossing& x,
                                                           core::Side side, double d) {
  // A distance of 50 to the right is looked up as -50. Stations count from the crossroad's start,
  // so if that distance is met twice, the earlier station wins.
  if (const auto t = station_at_offset(x, side == core::Side::Left ? d : -d)) return *t;
  return support::fail(
      refusal(format("{}: the crossroad does not reach {:.0} m to the {} of the corridor",
                     x.spec->name, d, side_word(side))));
}

// Meant for refusals that do not name the interchange yet; on one from station_at_distance the
// name would appear twice.
CorridorError named_refusal(const InterchangeSpec& spec, const CorridorError& e) {
  return refusal(format("{}: {}", spec.name, e.message()));
}

}  // namespace korvane::environment
