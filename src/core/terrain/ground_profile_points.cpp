/*
 * Collects points along the road reference lines into one list. The list arrives by value, each
 * road in turn appends to it, and it is then returned, so the points passed in stay at the front.
 * A line that yields nothing leaves the list as it was.
 */
#include "core/terrain/ground_profile_points.hpp"

#include <cmath>

#include "core/geometry/curve.hpp"
#include "core/geometry/curve_locator.hpp"

namespace korvane::core {

namespace {

// At most this far apart along a line that is not sampled by its own vertices.
constexpr double kStationsPerMetre = 0.5;

void append_samples(const Curve& line, double step, std::vector<Point3>& out) {
  if (line.kind() == Curve::Kind::Bezier || line.kind() == Curve::Kind::Polyline) {
    auto samples = Curve::sample(line, step);
    if (!samples) return;
    for (const CurveSample& s : *samples) out.push_back(s.point);
    return;
  }
  const double length = Curve::length(line);
  if (!std::isfinite(length)) return;
  // A 7 m line gives ceil(3.5) = 4 pieces, so 5 stations 1.75 m apart; a zero length still gives
  // one piece, which keeps the division by n defined.
  const double pieces = std::fmax(std::ceil(length * kStationsPerMetre), 1.0);
  // Tested before the cast, as a huge double would not fit the integer; n pieces make n + 1
  // points, hence >=.
  if (pieces >= static_cast<double>(kMaxCurvePoints)) return;
  const auto n = static_cast<std::size_t>(pieces);
  const CurveLocator along(line, step);
  for (std::size_t k = 0; k <= n; ++k) {
    const double s = static_cast<double>(k) * length / static_cast<double>(n);
    auto sample = along.sample_at(s);
    if (sample) out.push_back(sample->point);
  }
}

}  // namespace

std::vector<Point3> ground_profile_points(const Map& map, std::vector<Point3> points) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const Road& road : map.roads) append_samples(road.reference_line, step, points);
  return points;
}

}  // namespace korvane::core
