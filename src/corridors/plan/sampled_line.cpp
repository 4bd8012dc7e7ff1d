/*
 * Reads poses off a sampled centre line and projects plan points back on to it. A pose query finds
 * its segment by binary search and interpolates there. A nearest-point query measures each segment
 * with segment_foot and turns the winning foot into a station and offset with station_offset_on.
 * SampledLineIndex calls the same two routines, so a change to either reaches both kinds of
 * search.
 */
#include "corridors/plan/sampled_line.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "support/fault.hpp"

namespace korvane::environment {

double SampledLine::length(const SampledLine& line) {
  return line.samples.empty() ? 0 : line.samples.back().station;
}

LinePose SampledLine::pose_at(const SampledLine& line, double s) {
  const auto& samples = line.samples;
  KORVANE_ASSERT(samples.size() >= 2, "a sampled line has two samples or more");
  s = std::clamp(s, 0.0, samples.back().station);
  const auto below = std::partition_point(samples.begin(), samples.end(),
                                          [s](const LineSample& a) { return a.station < s; });
  const std::size_t last = samples.size() - 1;
  // The first sample at or past s closes the segment, and the lower bound of 1 keeps samples[i -
  // 1] valid at s = 0. With stations 0, 5, 10 and s = 7, i is 2 and f is 0.4.
  const std::size_t i =
      std::clamp<std::size_t>(static_cast<std::size_t>(below - samples.begin()), 1, last);
  const LineSample& a = samples[i - 1];
  const LineSample& b = samples[i];
  const double f = a.station < b.station ? (s - a.station) / (b.station - a.station) : 0;
  // Headings 3.0 and -3.0 differ by -6.0, which becomes about 0.28 here, so the pose turns through
  // π and not back through 0.
  double turn = b.heading - a.heading;
  while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
  while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.heading + f * turn};
}

SegmentFoot segment_foot(const SampledLine& line, std::size_t j, core::PlanPoint p) {
  const LineSample& a = line.samples[j];
  const LineSample& b = line.samples[j + 1];
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double d2 = dx * dx + dy * dy;
  // A segment of no length has no direction to project on, so its foot is its first sample.
  const double t = d2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / d2, 0.0, 1.0) : 0;
  return {std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy), t};
}

StationOffset station_offset_on(const SampledLine& line, std::size_t j, core::PlanPoint p,
                                double t) {
  const LineSample& a = line.samples[j];
  const LineSample& b = line.samples[j + 1];
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // Cross product over segment length: from (0, 0) to (10, 0), the point (3, 2) gives 20 / 10 = 2.
  // The floor of 1e-9 prevents a division by zero when both samples coincide.
  const double offset = ((p.y - a.y) * dx - (p.x - a.x) * dy) / std::fmax(std::hypot(dx, dy), 1e-9);
  return {a.station + t * (b.station - a.station), offset};
}

StationOffset SampledLine::nearest(const SampledLine& line, core::PlanPoint p) {
  if (line.samples.size() < 2) return {};
  std::size_t best = 0;
  SegmentFoot best_foot{std::numeric_limits<double>::infinity(), 0};
  for (std::size_t j = 0; j + 1 < line.samples.size(); ++j) {
    const SegmentFoot foot = segment_foot(line, j, p);
    if (foot.distance < best_foot.distance) {
      best = j;
      best_foot = foot;
    }
  }
  // Holds when no distance compared below infinity, as with coordinates that are not numbers; best
  // is still 0, so t is taken from segment 0 to match.
  if (!(best_foot.distance < std::numeric_limits<double>::infinity())) {
    best_foot = segment_foot(line, 0, p);
  }
  return station_offset_on(line, best, p, best_foot.t);
}

}  // namespace korvane::environment
