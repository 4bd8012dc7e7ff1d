/*
 * Texture coordinates that follow a long outline's flow, as a river's would. The ring's two ends
 * are found from its sharpest turns, the two runs between them become banks, and points halfway
 * between the banks at equal fractions of length form a centre line. That line is turned to start
 * where the bed is higher, and each vertex is projected onto its nearest segment: u is the
 * distance along the line, v the signed distance to the side.
 */
#include "carla/flow_coordinates.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "support/fault.hpp"

namespace korvane::carla {

namespace {

using core::PlanPoint;

// Shorter centre-line segments give no coordinates.
constexpr double kShortestSegment = 1e-9;

// A key ordering doubles as IEEE 754's total order does (−NaN < −inf < ... < −0 < +0 < ... <
// +inf < +NaN).
std::int64_t total_order_key(double v) {
  // Negative doubles grow in magnitude as their bits grow, so their lower 63 bits are flipped to
  // reverse that order: -0 becomes -1, just below +0 at 0.
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

double plan_length(PlanPoint a, PlanPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

PlanPoint mid(PlanPoint a, PlanPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The index with the highest score among the candidates, later ones winning ties.
template <class Candidate>
std::size_t best_scored(std::span<const double> scores, Candidate candidate) {
  std::optional<std::size_t> best;
  for (std::size_t b = 0; b < scores.size(); ++b) {
    if (!candidate(b)) continue;
    if (!best || total_order_key(scores[b]) >= total_order_key(scores[*best])) best = b;
  }
  KORVANE_ASSERT(best.has_value(), "an outline of four points or more has two ends");
  return *best;
}

}  // namespace

double lowest_bed_within(std::span<const core::Point3> bed, double x, double y, double reach,
                         double fallback) {
  std::optional<double> lowest;
  for (const core::Point3& node : bed) {
    // The negated comparison also drops nodes whose distance is NaN.
    if (std::isnan(node.z) || !(std::hypot(node.x - x, node.y - y) <= reach)) continue;
    if (!lowest || node.z < *lowest) lowest = node.z;
  }
  return lowest ? *lowest : fallback;
}

// Takes b up to n and beyond, wrapping round the ring. Left turns are positive, and the difference
// of headings is brought back within half a turn: from 170 to -170 degrees gives -340, which
// becomes 20.
double ring_turn_angle(std::span<const PlanPoint> ring, std::size_t b) {
  const std::size_t n = ring.size();
  const PlanPoint before = ring[(b + n - 1) % n];
  const PlanPoint at = ring[b % n];
  const PlanPoint after = ring[(b + 1) % n];
  const double x = std::atan2(after.y - at.y, after.x - at.x) -
                   std::atan2(at.y - before.y, at.x - before.x);
  const double turn = 2 * std::numbers::pi;
  return x - std::round(x / turn) * turn;
}

std::vector<PlanPoint> ring_run(std::span<const PlanPoint> ring, std::size_t start,
                                std::size_t count) {
  std::vector<PlanPoint> out;
  out.reserve(count);
  for (std::size_t k = 0; k < count; ++k) out.push_back(ring[(start + k) % ring.size()]);
  return out;
}

// Walks the length off segment by segment: on (0,0), (4,0), (4,6) with f = 0.5, x starts at 5,
// leaves 1 after the first segment and gives (4,1). Zero-length segments are passed over, and
// rounding that overshoots the end falls through to the last point.
PlanPoint point_at_fraction(std::span<const PlanPoint> polyline, double f) {
  KORVANE_ASSERT(!polyline.empty(), "a bank has a point");
  double total = 0;
  for (std::size_t k = 1; k < polyline.size(); ++k) total += plan_length(polyline[k - 1], polyline[k]);
  double x = f * total;
  for (std::size_t k = 1; k < polyline.size(); ++k) {
    const PlanPoint a = polyline[k - 1];
    const PlanPoint b = polyline[k];
    const double g = plan_length(a, b);
    if (g > 0 && x <= g) {
      const double w = x / g;
      return {a.x + w * (b.x - a.x), a.y + w * (b.y - a.y)};
    }
    x -= g;
  }
  return polyline.back();
}

std::vector<PlanPoint> flow_centre_line(std::span<const PlanPoint> ring) {
  const std::size_t n = ring.size();
  if (n < 4) return {};

  // The two ends: where the outline turns back through about half a turn over two corners.
  std::vector<double> scores(n);
  for (std::size_t b = 0; b < n; ++b) {
    // The score belongs to the edge from b to b + 1; two square left corners add up to pi, so ends
    // stand out on a counter-clockwise ring.
    scores[b] = ring_turn_angle(ring, b) + ring_turn_angle(ring, b + 1);
  }
  const std::size_t e1 = best_scored(scores, [](std::size_t) { return true; });
  const std::size_t e2 = best_scored(scores, [&](std::size_t b) {
    // Keeping the ends two edges apart either way round leaves each bank at least two points; with
    // n of 4 or more a candidate always exists.
    const std::size_t apart = (b + n - e1) % n;
    return apart >= 2 && apart <= n - 2;
  });

  // The banks, both from the first end to the second.
  const std::vector<PlanPoint> a = ring_run(ring, (e1 + 1) % n, (e2 + 2 * n - e1 - 1) % n + 1);
  // With n = 4, e1 = 0 and e2 = 2, bank a is points 1, 2 and this one is 3, 0, reversed to 0, 3 so
  // that both run the same way. Adding 2n keeps the unsigned subtraction from wrapping.
  std::vector<PlanPoint> b = ring_run(ring, (e2 + 1) % n, (e1 + 2 * n - e2 - 1) % n + 1);
  std::reverse(b.begin(), b.end());

  std::size_t m = std::max(a.size(), b.size());
  // At least two points, so m - 1 below is never zero.
  if (m < 3) m = 2;
  std::vector<PlanPoint> centre;
  centre.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(m - 1);
    centre.push_back(mid(point_at_fraction(a, f), point_at_fraction(b, f)));
  }
  return centre;
}

std::optional<std::vector<core::Uv>> flow_coordinates(std::span<const PlanPoint> ring,
                                                      std::span<const core::Point3> bed,
                                                      double bed_min, double depth, double reach,
                                                      std::span<const core::Point3> vertices) {
  // A smaller ring has an empty centre line, on which front() and back() would be undefined.
  if (ring.size() < 4) return std::nullopt;
  std::vector<PlanPoint> centre = flow_centre_line(ring);
  const std::size_t m = centre.size();

  // Downstream: from the end whose bed lies higher.
  const double z_start = lowest_bed_within(bed, centre.front().x, centre.front().y, reach, bed_min);
  const double z_end = lowest_bed_within(bed, centre.back().x, centre.back().y, reach, bed_min);
  // Equal heights keep the direction found from the outline.
  if (z_start + depth < depth + z_end) std::reverse(centre.begin(), centre.end());

  std::vector<double> stations(m, 0.0);
  for (std::size_t i = 1; i < m; ++i) {
    stations[i] = stations[i - 1] + plan_length(centre[i - 1], centre[i]);
  }

  std::vector<core::Uv> out;
  out.reserve(vertices.size());
  for (const core::Point3& p : vertices) {
    core::Uv uv;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < m; ++k) {
      const PlanPoint c = centre[k];
      const double dx = centre[k + 1].x - c.x;
      const double dy = centre[k + 1].y - c.y;
      const double g = std::hypot(dx, dy);
      // Also keeps g from being a zero divisor; the skipped length still counts in the stations.
      if (!(g >= kShortestSegment)) continue;
      const double tau = std::clamp(((p.x - c.x) * dx + (p.y - c.y) * dy) / (g * g), 0.0, 1.0);
      const double e = std::hypot(p.x - (c.x + tau * dx), p.y - (c.y + tau * dy));
      if (e < best) {
        best = e;
        // For a segment from (0,0) to (10,0) at station 0, the vertex (3,2) gets (3, 2), positive
        // to the left of the flow. Beyond the end, (12,2) gets (10, 2), since only tau is clamped.
        uv = {stations[k] + tau * g, (dx * (p.y - c.y) - (p.x - c.x) * dy) / g};
      }
    }
    out.push_back(uv);
  }
  return out;
}

}  // namespace korvane::carla
