// poly3, walked into a polyline, and paramPoly3, one cubic Bezier on a straight grade.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/count.hpp"
#include "core/geometry/point.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;
using core::Point3;
using core::distance;
using core::is_finite;

constexpr double kEndSlack = 1e-9;
constexpr double kSmallestStep = 0.001;
constexpr double kOnChord = 1e-6;
constexpr double kNoExtent = 1e-9;

struct Cubic {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;

  double at(double u) const { return a + b * u + c * u * u + d * u * u * u; }
  double slope(double u) const { return b + 2 * c * u + 3 * d * u * u; }
};

// A coefficient the element leaves out is 0.
support::Result<Cubic, OpenDriveReadError> read_cubic(const XmlElement& element,
                                                      std::string_view a, std::string_view b,
                                                      std::string_view c, std::string_view d) {
  Cubic cubic;
  KORVANE_TRY_ASSIGN(cubic.a, number_or(element, a, 0));
  KORVANE_TRY_ASSIGN(cubic.b, number_or(element, b, 0));
  KORVANE_TRY_ASSIGN(cubic.c, number_or(element, c, 0));
  KORVANE_TRY_ASSIGN(cubic.d, number_or(element, d, 0));
  for (const double v : {cubic.a, cubic.b, cubic.c, cubic.d}) {
    if (!std::isfinite(v)) return support::fail(GeometryError::non_finite_coordinate());
  }
  return cubic;
}

// (u, v) of the geometry's own axes placed on the plan.
Point3 placed(const PlanGeometry& geometry, double u, double v, double z) {
  const double co = std::cos(geometry.hdg);
  const double si = std::sin(geometry.hdg);
  return {geometry.x + u * co - v * si, geometry.y + u * si + v * co, z};
}

// Whether the heights along the geometry lie on one straight grade between its ends.
bool one_grade(const Elevation& elevation, const PlanGeometry& geometry) {
  const std::vector<double> stations = geometry_stations(elevation, geometry);
  for (std::size_t i = 1; i < stations.size(); ++i) {
    if (!straight_between(elevation, stations[i - 1], stations[i])) return false;
  }
  const double s0 = stations.front();
  const double s1 = stations.back();
  const double z0 = elevation.height(s0);
  const double z1 = elevation.height(s1);
  for (std::size_t i = 1; i + 1 < stations.size(); ++i) {
    const double chord = z0 + (stations[i] - s0) * (z1 - z0) / (s1 - s0);
    if (!(std::fabs(elevation.height(stations[i]) - chord) <= kOnChord)) return false;
  }
  return true;
}

}  // namespace

support::Result<core::Curve, OpenDriveReadError> poly3_piece(PieceSource& source,
                                                             const PlanGeometry& geometry,
                                                             const XmlElement& poly3) {
  source.context.warnings.note_str(
      "the IR has no piece for a `<poly3>`, so {n} of them are walked into polylines",
      geometry.place(source.road));
  KORVANE_TRY_ASSIGN(const Cubic v, read_cubic(poly3, "a", "b", "c", "d"));
  const double length = geometry.length;
  const double h = source.step;
  // A walk takes at least length / h steps: a count the document's numbers make, refused
  // before anything is allocated when it is beyond the limit. The walk itself stops there
  // too, however small its steps turn out.
  const double least = std::ceil(length / h);
  if (!(least < static_cast<double>(core::kMaxCurvePoints))) {
    return support::fail(GeometryError::too_many_points(core::plus_one(core::to_count(least))));
  }
  std::vector<Point3> points{{geometry.x, geometry.y, source.elevation.height(geometry.s)}};
  double u = 0;
  double w = 0;
  while (w < length - kEndSlack) {
    if (points.size() >= core::kMaxCurvePoints) {
      return support::fail(GeometryError::too_many_points(points.size() + 1));
    }
    const double slope = v.slope(u);
    double step = std::fmin(h / std::sqrt(1 + slope * slope), length - w);
    if (!(step > kSmallestStep)) step = kSmallestStep;
    const double next = u + step;
    const double rise = v.at(next) - v.at(u);
    const double walked = w + std::sqrt(step * step + rise * rise);
    const double station = geometry.s + std::fmin(length, walked);
    const Point3 point = placed(geometry, next, v.at(next), source.elevation.height(station));
    if (!is_finite(point)) return support::fail(GeometryError::non_finite_coordinate());
    points.push_back(point);
    u = next;
    w = walked;
  }
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (distance(points[kept - 1], points[i]) <= core::kPointEpsilon) continue;
    points[kept++] = points[i];
  }
  if (kept < 2) return support::fail(GeometryError::too_few_points(kept));
  points.resize(kept);
  return core::Curve{core::Polyline3{std::move(points)}};
}

support::Result<std::optional<core::Curve>, OpenDriveReadError> param_poly3_piece(
    PieceSource& source, const PlanGeometry& geometry, const XmlElement& param) {
  const Elevation& elevation = source.elevation;
  if (!one_grade(elevation, geometry)) {
    source.context.warnings.note_str(
        "a cubic reference-line piece cannot be cut, so the elevation along {n} "
        "`<paramPoly3>` pieces is read as a straight grade between their ends",
        geometry.place(source.road));
  }
  KORVANE_TRY_ASSIGN(const Cubic u, read_cubic(param, "aU", "bU", "cU", "dU"));
  KORVANE_TRY_ASSIGN(const Cubic v, read_cubic(param, "aV", "bV", "cV", "dV"));
  // Without a word the standard lists, the parameter runs over [0, 1].
  const std::optional<std::string> range = attribute_text(param, "pRange");
  const double p = range == "arcLength" ? geometry.length : 1.0;
  const double bu = u.b * p, bv = v.b * p;
  const double cu = u.c * p * p, cv = v.c * p * p;
  const double du = u.d * p * p * p, dv = v.d * p * p * p;
  const double local[4][2] = {{u.a, v.a},
                              {u.a + bu / 3, v.a + bv / 3},
                              {u.a + 2 * bu / 3 + cu / 3, v.a + 2 * bv / 3 + cv / 3},
                              {u.a + bu + cu + du, v.a + bv + cv + dv}};
  const double z0 = elevation.height(geometry.s);
  const double z1 = elevation.height(geometry.s + geometry.length);
  Point3 control[4];
  for (int k = 0; k < 4; ++k) {
    control[k] = placed(geometry, local[k][0], local[k][1], z0 + (z1 - z0) * k / 3);
  }
  // A curve that stays on one spot (an empty <paramPoly3/>) has no extent to read.
  double extent = 0;
  for (int k = 1; k < 4; ++k) extent = std::fmax(extent, core::plan_distance(control[0], control[k]));
  if (!(extent > kNoExtent)) return std::optional<core::Curve>();
  KORVANE_TRY_ASSIGN(core::Bezier3 bezier,
                     core::Bezier3::make(control[0], control[1], control[2], control[3],
                                         source.step));
  return std::optional(core::Curve{bezier});
}

}  // namespace korvane::opendrive
