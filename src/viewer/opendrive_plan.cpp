/*
 * Turns distances along a road into points in the plane. reference_pose looks up the geometry that
 * covers s and evaluates it, and the point functions then step sideways along the left normal by a
 * lane offset, a summed lane width or an object's own offset. Lane edges build on one another,
 * each taking the inner edge's offsets and adding its lane. Nothing is kept between calls; a
 * ReferenceLine should come from make, because its starts_ascending flag decides how geometries
 * are looked up.
 */
#include "viewer/opendrive_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace korvane::viewer {

namespace {

// A station this close before a record's start is already in it.
constexpr double kStartTolerance = 1e-9;

// A paramPoly3 piece's arc length: midpoint steps, Newton updates and their tolerance.
constexpr int kArcLengthSteps = 64;
// Caps the search: a pose evaluates at most 20 arc lengths of 64 midpoints each, even when the
// updates do not settle.
constexpr int kNewtonUpdates = 20;
constexpr double kArcLengthTolerance = 1e-6;

// A length that is negative or NaN counts as 0.
double usable_length(const PlanGeometry& g) { return g.length >= 0 ? g.length : 0.0; }

// ds within [0, length]; NaN as 0.
double clamped_distance(const PlanGeometry& g, double ds) {
  if (!(ds > 0)) return 0.0;
  return std::min(ds, usable_length(g));
}

PlanPose line_pose(const PlanGeometry& g, double ds) {
  return {g.x + std::cos(g.hdg) * ds, g.y + std::sin(g.hdg) * ds, g.hdg};
}

PlanPose arc_pose(const PlanGeometry& g, double ds) {
  // A curvature this small would give a radius beyond 1e12, and the position would be the
  // difference of two huge numbers. The straight line is as good and keeps its digits.
  if (std::abs(g.curvature) < 1e-12) return line_pose(g, ds);
  // The radius is signed, so one formula serves both directions. Heading 0, curvature 0.1 and ds
  // 10 from the origin give r = 10 and theta = 1, and so about (8.41, 4.60), a left turn.
  const double r = 1.0 / g.curvature;
  const double theta = g.hdg + g.curvature * ds;
  return {g.x - r * std::sin(g.hdg) + r * std::sin(theta),
          g.y + r * std::cos(g.hdg) - r * std::cos(theta), theta};
}

// Curvature changes evenly along the spiral, so the heading has a formula but the position is
// summed in midpoint steps. From 0 to 0.02 over 50 m the rate is 0.0004, and the heading at the
// end has turned by 0.0004 * 2500 / 2 = 0.5 radians in 200 steps of 0.25 m.
PlanPose spiral_pose(const PlanGeometry& g, double ds) {
  const double length = usable_length(g);
  const double rate = length > 0 ? (g.curvature_end - g.curvature) / length : 0.0;
  const auto heading = [&](double u) { return g.hdg + g.curvature * u + rate * u * u / 2; };
  // The count is at least 1, so the division below is defined, and it is the same count the budget
  // was charged for.
  const auto n = static_cast<std::uint64_t>(spiral_steps(g, ds));
  const double h = ds / static_cast<double>(n);
  double x = g.x;
  double y = g.y;
  for (std::uint64_t i = 0; i < n; ++i) {
    const double theta = heading(static_cast<double>(i) * h + h / 2);
    x += std::cos(theta) * h;
    y += std::sin(theta) * h;
  }
  return {x, y, heading(ds)};
}

struct Cubic {
  double a, b, c, d;
  double at(double p) const { return a + b * p + c * p * p + d * p * p * p; }
  double slope(double p) const { return b + 2 * c * p + 3 * d * p * p; }
};

// The curve is given by a parameter p rather than by distance, so p is first searched for until
// the arc length from 0 to p equals ds.
PlanPose param_poly3_pose(const PlanGeometry& g, double ds) {
  const Cubic u{g.a_u, g.b_u, g.c_u, g.d_u};
  const Cubic v{g.a_v, g.b_v, g.c_v, g.d_v};
  const auto speed = [&](double p) { return std::hypot(u.slope(p), v.slope(p)); };
  const auto arc_length = [&](double p) {
    const double h = p * (1.0 / kArcLengthSteps);
    double sum = 0;
    for (int n = 0; n < kArcLengthSteps; ++n) sum += speed((n + 0.5) * h) * h;
    return sum;
  };
  const double length = usable_length(g);
  // The first guess assumes even speed: 5 m into a 20 m piece with p_end 1 starts at 0.25.
  double p = length > 0 ? ds * g.p_end / length : 0.0;
  for (int update = 0; update < kNewtonUpdates; ++update) {
    const double f = arc_length(p) - ds;
    const double at = speed(p);
    // The growth of arc length with p is the speed, hence the division by it below; a speed of
    // zero has to stop the search first.
    if (std::abs(f) < kArcLengthTolerance || at <= 0) break;
    p -= f / at;
    // Clamped to [0, p_end]; a NaN stays NaN.
    if (p > g.p_end) p = g.p_end;
    if (p < 0) p = 0;
  }
  const double pu = u.at(p);
  const double pv = v.at(p);
  const double c = std::cos(g.hdg);
  const double s = std::sin(g.hdg);
  // The point is in the piece's own axes, so it is turned by hdg and moved to the start. The
  // heading adds the direction of the curve's tangent at p.
  return {g.x + pu * c - pv * s, g.y + pu * s + pv * c,
          g.hdg + std::atan2(v.slope(p), u.slope(p))};
}

// The last of `records` (document order) whose start is at most s + 1e-9.
template <typename Record, typename Start>
const Record* last_started(std::span<const Record> records, double s, Start start) {
  // Searched from the back, so the record latest in the document wins even when the starts are out
  // of order or equal. The pointer refers into the caller's records; null means none has started
  // yet.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (start(*it) <= s + kStartTolerance) return &*it;
  }
  return nullptr;
}

}  // namespace

// Needs at least one geometry. fmax ignores a NaN, so a road without a usable length gets the end
// of its last geometry. `last` refers into the argument and must be read before the move below.
ReferenceLine ReferenceLine::make(std::vector<PlanGeometry> geometries, double road_length) {
  ReferenceLine line;
  const PlanGeometry& last = geometries.back();
  line.length = std::fmax(road_length, last.s + last.length);
  // NaN starts are ruled out separately, because comparisons with NaN say nothing about order and
  // the binary search in geometry_at relies on it.
  line.starts_ascending = std::ranges::none_of(geometries, [](const PlanGeometry& g) {
                            return std::isnan(g.s);
                          }) && std::ranges::is_sorted(geometries, {}, &PlanGeometry::s);
  line.geometries = std::move(geometries);
  return line;
}

// Four steps to the metre and never fewer than one: 12.3 m into a spiral takes ceil(49.2) = 50.
// The distance is clamped as in geometry_pose, so the price matches the work.
double spiral_steps(const PlanGeometry& g, double ds) {
  if (g.kind != PlanGeometryKind::Spiral) return 0;
  return std::max(std::ceil(4 * clamped_distance(g, ds)), 1.0);
}

// Clamping first means a distance beyond the piece gives its end pose and a negative one its start
// pose.
PlanPose geometry_pose(const PlanGeometry& g, double ds) {
  ds = clamped_distance(g, ds);
  switch (g.kind) {
    case PlanGeometryKind::Line:
    case PlanGeometryKind::Poly3:
      return line_pose(g, ds);
    case PlanGeometryKind::Arc:
      return arc_pose(g, ds);
    case PlanGeometryKind::Spiral:
      return spiral_pose(g, ds);
    case PlanGeometryKind::ParamPoly3:
      return param_poly3_pose(g, ds);
  }
  return line_pose(g, ds);
}

const PlanGeometry& geometry_at(const ReferenceLine& line, double s) {
  const std::vector<PlanGeometry>& all = line.geometries;
  if (line.starts_ascending && !std::isnan(s)) {
    // The qualifying geometries are a prefix; the last of it is the one scanned for.
    const double limit = s + kStartTolerance;
    // Finds the first start beyond the limit and steps back one. With starts 0, 50 and 120, s = 50
    // stops at 120 and yields the piece at 50. An s before the first start gets the first piece.
    const auto after = std::ranges::upper_bound(all, limit, {}, &PlanGeometry::s);
    return after == all.begin() ? all.front() : *(after - 1);
  }
  // Unordered starts need the full scan. A NaN s matches nothing there and falls back to the first
  // geometry.
  const PlanGeometry* found = last_started(std::span<const PlanGeometry>(all), s,
                                           [](const PlanGeometry& g) { return g.s; });
  return found != nullptr ? *found : all.front();
}

PlanPose reference_pose(const ReferenceLine& line, double s) {
  const PlanGeometry& g = geometry_at(line, s);
  return geometry_pose(g, s - g.s);
}

// Before the first record, or without records, the lane reference line is the reference line
// itself.
double lane_offset_at(std::span<const CubicRecord> offsets, double s) {
  const CubicRecord* record = last_started(offsets, s, [](const CubicRecord& r) { return r.s; });
  return record != nullptr ? record->at(s - record->s) : 0.0;
}

// Steps of at most one metre, evenly spread: 10 to 12.5 gives 10, 10.83, 11.67 and 12.5. The end
// is pushed as given rather than computed, so the next piece starts at exactly the same station
// and leaves no gap.
std::vector<double> piece_stations(double from, double to) {
  const double span = to - from;
  const auto n = static_cast<std::size_t>(std::max(std::ceil(span), 1.0));
  std::vector<double> stations;
  stations.reserve(n + 1);
  for (std::size_t k = 0; k < n; ++k) {
    stations.push_back(from + static_cast<double>(k) * span / static_cast<double>(n));
  }
  stations.push_back(to);
  return stations;
}

// The unit vector to the left of the heading: heading 0 gives (0, 1). Positive sideways offsets
// therefore lie to the left throughout.
Point normal(double heading) {
  const double angle = heading + std::numbers::pi / 2;
  return {std::cos(angle), std::sin(angle)};
}

namespace {

Point offset_point(const PlanPose& pose, double by) {
  const Point n = normal(pose.heading);
  return {pose.x + by * n.x, pose.y + by * n.y};
}

}  // namespace

Point lane_reference_point(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                           double s) {
  return offset_point(reference_pose(line, s), lane_offset_at(offsets, s));
}

// The offsets are zero because they count from the lane reference line; the lane offset is already
// in the points and is added afresh for each edge.
LaneEdge lane_reference_edge(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                             std::span<const double> stations) {
  LaneEdge edge;
  edge.offsets.assign(stations.size(), 0.0);
  edge.points.reserve(stations.size());
  for (double s : stations) edge.points.push_back(lane_reference_point(line, offsets, s));
  return edge;
}

LaneEdge accumulate_lane_edge(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                              std::span<const double> stations, double section_s,
                              std::span<const LaneWidthRecord> widths, const LaneEdge& inner,
                              double sign) {
  LaneEdge outer;
  outer.offsets = inner.offsets;
  outer.offsets.resize(stations.size(), 0.0);
  outer.points.reserve(stations.size());
  for (std::size_t k = 0; k < stations.size(); ++k) {
    // Width records count from the start of their section, not of the road.
    const double q = stations[k] - section_s;
    const LaneWidthRecord* record =
        last_started(widths, q, [](const LaneWidthRecord& r) { return r.cubic.s; });
    double& t = outer.offsets[k];
    if (record != nullptr) {
      const double w = record->cubic.at(q - record->cubic.s);
      if (record->kind == LaneWidthKind::Width) {
        // A negative or NaN width adds nothing, so the lane shrinks to its inner edge there.
        if (w > 0) t += w;
      } else {
        // Here the value is the edge's distance from the lane reference line, not an amount to
        // add. With an inner edge at 3.5, a width of 3 gives 6.5, while a value of 6 gives 6 and
        // one of 3 stays at 3.5, so edges never cross inwards.
        t = std::fmax(t, w);
      }
    }
    const PlanPose pose = reference_pose(line, stations[k]);
    // The sign applies to the summed width only. The lane offset shifts both sides the same way
    // and must keep its own sign.
    outer.points.push_back(offset_point(pose, sign * t + lane_offset_at(offsets, stations[k])));
  }
  return outer;
}

std::vector<Point> lane_centre_line(const LaneEdge& inner, const LaneEdge& outer) {
  const std::size_t n = std::min(inner.points.size(), outer.points.size());
  std::vector<Point> centre;
  centre.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    centre.push_back({(inner.points[k].x + outer.points[k].x) * 0.5,
                      (inner.points[k].y + outer.points[k].y) * 0.5});
  }
  return centre;
}

// The deck reaches 0.8 beyond the outermost lane edge on its side; a side without lanes has
// offsets of zero and still gets that margin. The shortest input sets the number of points.
std::vector<Point> deck_edge_points(std::span<const double> stations, const ReferenceLine& line,
                                    std::span<const CubicRecord> offsets,
                                    std::span<const double> side_offsets, std::size_t count,
                                    double sign) {
  const std::size_t n = std::min({count, stations.size(), side_offsets.size()});
  std::vector<Point> points;
  points.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double s = stations[k];
    points.push_back(offset_point(reference_pose(line, s),
                                  (side_offsets[k] + 0.8) * sign + lane_offset_at(offsets, s)));
  }
  return points;
}

// Corners come in two kinds. Local ones are turned by the object's heading about its origin; the
// others give s and a sideways offset along the road, so each needs its own pose and bends with
// the road. Neither kind includes the lane offset.
std::vector<Point> outline_corner_points(const ReferenceLine& line, const ObjectFrame& object,
                                         std::span<const OutlineCorner> corners) {
  const PlanPose pose = reference_pose(line, object.s);
  const Point origin = offset_point(pose, object.t);
  const double phi = pose.heading + object.hdg;
  const double c = std::cos(phi);
  const double n = std::sin(phi);
  std::vector<Point> points;
  points.reserve(corners.size());
  for (const OutlineCorner& corner : corners) {
    if (corner.local) {
      const double u = corner.first;
      const double v = corner.second;
      points.push_back({origin.x + (c * u - n * v), origin.y + (n * u + c * v)});
    } else {
      points.push_back(offset_point(reference_pose(line, corner.first), corner.second));
    }
  }
  return points;
}

}  // namespace korvane::viewer
