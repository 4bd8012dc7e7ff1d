#include "opendrive/polyline_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <variant>

#include "core/geometry/bezier_derivative.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::opendrive {

namespace {

using core::Point3;

// Where along a cubic its bow from the chord is looked at: t = k / kBowSteps, 0 < k < kBowSteps.
constexpr int kBowSteps = 8;

std::optional<Point3> plan_unit(const Point3& v) { return core::unit(Point3{v.x, v.y, 0}); }

// The angle from a to b, anticlockwise positive.
double angle(const Point3& a, const Point3& b) {
  return std::atan2(core::plan_cross(a, b), core::plan_dot(a, b));
}

Point3 turned(const Point3& v, double by) {
  const double co = std::cos(by);
  const double si = std::sin(by);
  return {v.x * co - v.y * si, v.x * si + v.y * co, 0};
}

Point3 left_of(const Point3& v) { return {-v.y, v.x, 0}; }

Point3 cubic_point(const std::array<Point3, 4>& c, double t) {
  const double s = 1 - t;
  return s * s * s * c[0] + 3 * s * s * t * c[1] + 3 * s * t * t * c[2] + t * t * t * c[3];
}

// How far lanes up to `reach` out beside the cubics lie from the map's straight lanes between
// the vertices, each laid square to the vertex's heading there.
double cubic_bow(std::span<const core::CurveSample> samples, std::span<const Point3> tangents,
                 double reach) {
  double most = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const Point3& a = samples[i].point;
    const Point3& b = samples[i + 1].point;
    const auto cubic = chord_cubic(a, b, tangents[i], tangents[i + 1]);
    for (const double out : {-reach, 0.0, reach}) {
      const Point3 from = a + out * left_of(tangents[i]);
      const Point3 to = b + out * left_of(tangents[i + 1]);
      for (int k = 1; k < kBowSteps; ++k) {
        const double t = static_cast<double>(k) / kBowSteps;
        const auto way = plan_unit(core::bezier_derivative(cubic, t));
        if (!way) continue;
        const Point3 lane = cubic_point(cubic, t) + out * left_of(*way);
        most = std::fmax(most, core::segment_distance({lane.x, lane.y},
                                                       {{from.x, from.y}, {to.x, to.y}}));
      }
    }
  }
  return most;
}

}  // namespace

std::array<Point3, 4> chord_cubic(const Point3& a, const Point3& b, const Point3& from,
                                  const Point3& to) {
  const double third = core::plan_distance(a, b) / 3;
  const double rise = (b.z - a.z) / 3;
  return {a, Point3{a.x + third * from.x, a.y + third * from.y, a.z + rise},
          Point3{b.x - third * to.x, b.y - third * to.y, b.z - rise}, b};
}

bool holds_polyline(const core::Curve& curve) {
  if (curve.kind() == core::Curve::Kind::Polyline) return true;
  const auto* composite = std::get_if<core::CompositeCurve>(&curve.shape);
  if (composite == nullptr) return false;
  return std::any_of(composite->pieces.begin(), composite->pieces.end(), holds_polyline);
}

double lane_reach(const core::Map& map, const core::Road& road,
                  std::span<const core::CurveSample> samples) {
  double sides = 0;
  for (const core::CrossSection& section : road.sections) {
    double left = 0;
    double right = 0;
    for (const core::LaneId& id : section.lanes) {
      const core::Lane* lane = map.lanes.get(id);
      if (lane == nullptr) continue;
      double widest = 0;
      for (const core::WidthKnot& knot : lane->width.knots) widest = std::fmax(widest, knot.width);
      (lane->side == core::Side::Left ? left : right) += widest;
    }
    sides = std::fmax(sides, std::fmax(left, right));
  }
  double offset = 0;
  for (const core::CurveSample& sample : samples) {
    offset = std::fmax(offset,
                       std::fabs(core::Poly3Profile::value_at(road.lane_offset, sample.station)));
  }
  return sides + offset;
}

PolylineWriting polyline_writing(std::span<const core::CurveSample> samples,
                                 const PolylineJoints& joints, double reach) {
  const std::size_t n = samples.size();
  if (n < 2) return {};
  // The chords: their plan directions and lengths. One without extent in plan keeps the lines.
  std::vector<Point3> chord(n - 1);
  std::vector<double> length(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const auto way = plan_unit(samples[i + 1].point - samples[i].point);
    length[i] = core::plan_distance(samples[i].point, samples[i + 1].point);
    if (!way || !(length[i] > core::kPointEpsilon)) return {};
    chord[i] = *way;
  }
  // The heading at each vertex: that of the circle through it and its neighbours, which the
  // chords either side share out in proportion to their lengths; at an end, that of the
  // circle through the first (last) three. Where a joining piece's heading is within
  // kLeastTurn of it, that one, so the pieces meet without a turn.
  std::vector<double> turn(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) turn[i] = angle(chord[i - 1], chord[i]);
  std::vector<Point3> tangent(n);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    tangent[i] = turned(chord[i - 1], turn[i] * length[i - 1] / (length[i - 1] + length[i]));
  }
  tangent[0] = n > 2 ? turned(chord[0], -turn[1] * length[0] / (length[0] + length[1])) : chord[0];
  tangent[n - 1] = n > 2 ? turned(chord[n - 2], turn[n - 2] * length[n - 2] /
                                                    (length[n - 3] + length[n - 2]))
                         : chord[0];
  double most_turn = 0;
  for (const double t : turn) most_turn = std::fmax(most_turn, std::fabs(t));
  // A joining piece: the chord at that end turns from (or to) its heading there.
  const auto joined = [&](const std::optional<Point3>& other, Point3& own, const Point3& end) {
    const auto way = other ? plan_unit(*other) : std::nullopt;
    if (!way) return;
    if (std::fabs(angle(*way, own)) < kLeastTurn) own = *way;
    most_turn = std::fmax(most_turn, std::fabs(angle(*way, end)));
  };
  joined(joints.before, tangent[0], chord[0]);
  joined(joints.after, tangent[n - 1], chord[n - 2]);

  // Chords: lanes askew to each vertex's heading by the larger angle to its chords.
  double askew = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) askew = std::fmax(askew, std::fabs(angle(tangent[i], chord[i - 1])));
    if (i + 1 < n) askew = std::fmax(askew, std::fabs(angle(tangent[i], chord[i])));
  }
  const double by_chords = reach * std::sin(std::fmin(askew, std::numbers::pi / 2));
  if (most_turn < kLeastTurn) return {{}, by_chords};
  const double by_cubics = cubic_bow(samples, tangent, reach);
  if (!(by_cubics < by_chords)) return {{}, by_chords};
  return {std::move(tangent), by_cubics};
}

}  // namespace korvane::opendrive
