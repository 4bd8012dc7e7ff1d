/*
 * Looks up points, level crossings and maxima along data addressed by station, and wraps such
 * lookups as callbacks. The free routines do the arithmetic, while the factories below them return
 * closures that evaluate when called, so nothing is read or checked when one is made. The polyline
 * callbacks go through polyline_point_at and so meet its assertion on the table at their first
 * call.
 */
#include "corridors/plan/station_fns.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

using core::Point3;

Point3 polyline_point_at(std::span<const Point3> points, std::span<const double> stations,
                         double s) {
  KORVANE_ASSERT(stations.size() >= 2 && points.size() == stations.size(),
                 "a station table has two stations or more and one per point");
  const auto below = std::partition_point(stations.begin(), stations.end(),
                                          [s](double station) { return station < s; });
  // Clamping the index, not s, is what extrapolates: with stations 0, 10, 20 and s = 25, i is 2
  // and t is 1.5, half a segment past the end.
  const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(below - stations.begin()),
                                                 1, stations.size() - 1);
  // The floor keeps two equal stations from dividing by zero.
  const double t = (s - stations[i - 1]) / std::fmax(stations[i] - stations[i - 1], 1e-9);
  const Point3& a = points[i - 1];
  const Point3& b = points[i];
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

std::optional<double> first_crossing(std::span<const StationValue> pairs, double level) {
  for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
    const double da = pairs[k].value - level;
    const double db = pairs[k + 1].value - level;
    if (std::signbit(da) != std::signbit(db) || std::isnan(da) || std::isnan(db)) {
      const double sa = pairs[k].station;
      const double sb = pairs[k + 1].station;
      // Values 2 at station 0 and 6 at station 10 with level 3 give da = -1 and db = 3, hence 10 *
      // -1 / -4 = 2.5. A difference that is not a number makes the returned station not a number
      // too.
      return sa + (sb - sa) * da / (da - db);
    }
  }
  return std::nullopt;
}

double max_over_range(const StationFn<double>& f, double from, double to) {
  constexpr double kStep = 5.0;
  // A range of 12 m gives n = 3 and samples at 0, 4, 8 and 12 m. At least one step is kept so that
  // an empty range does not divide by zero. A peak between two samples is not seen.
  const std::uint64_t n =
      std::max<std::uint64_t>(core::to_count(std::ceil((to - from) / kStep)), 1);
  double greatest = -INFINITY;
  for (std::uint64_t i = 0; i <= n; ++i) {
    greatest = std::fmax(
        greatest, f(from + static_cast<double>(i) * (to - from) / static_cast<double>(n)));
  }
  return greatest;
}

StationFn<double> corridor_height(const CorridorSpec& spec, const core::VerticalProfile& profile) {
  return [&spec, &profile](double s) { return CorridorSpec::height_at(spec, profile, s); };
}

StationFn<core::PlanPoint> crossroad_plan_point(std::span<const Point3> points,
                                                std::span<const double> stations) {
  // The spans are copied into the closure but still view the caller's arrays, so the span objects
  // may go while the arrays must stay.
  return [points, stations](double s) {
    const Point3 p = polyline_point_at(points, stations, s);
    return core::PlanPoint{p.x, p.y};
  };
}

StationFn<double> crossroad_ground_height(std::span<const Point3> points,
                                          std::span<const double> stations) {
  return [points, stations](double s) { return polyline_point_at(points, stations, s).z; };
}

StationFn<Point3> crossroad_point_at(std::span<const Point3> points,
                                     std::span<const double> stations,
                                     const core::VerticalProfile& profile) {
  // One s addresses both the station table and the profile, so the two must count stations from
  // the same origin.
  return [points, stations, &profile](double s) {
    const Point3 p = polyline_point_at(points, stations, s);
    return Point3{p.x, p.y, core::VerticalProfile::evaluate(profile, s)};
  };
}

StationFn<std::optional<double>> first_crossing_of(std::span<const StationValue> pairs) {
  return [pairs](double level) { return first_crossing(pairs, level); };
}

StationFn<double> negated_profile_height(const core::VerticalProfile& profile) {
  // For elevations 12, 8 and 10 the greatest value is -8; the caller negates it again to get the
  // lowest, 8.
  return [&profile](double s) { return -core::VerticalProfile::evaluate(profile, s); };
}

}  // namespace korvane::environment
