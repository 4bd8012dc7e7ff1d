#include "opendrive/read/geometry/file_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/point.hpp"

namespace korvane::opendrive {

namespace {

using core::Point3;

// Gauss–Legendre nodes and weights on [-1, 1], five points.
constexpr std::array<double, 5> kNodes = {-0.9061798459386640, -0.5384693101056831, 0,
                                          0.5384693101056831, 0.9061798459386640};
constexpr std::array<double, 5> kWeights = {0.2369268850561891, 0.4786286704993665,
                                            0.5688888888888889, 0.4786286704993665,
                                            0.2369268850561891};
// A poly3's length is summed over stretches of u this long at most.
constexpr double kPoly3Stretch = 0.25;
constexpr int kNewtonSteps = 30;

// The length along v(u) from u = 0 to u.
double poly3_length(const Cubic& v, double u) {
  const double n = std::fmax(1.0, std::ceil(std::fabs(u) / kPoly3Stretch));
  const double h = u / n;
  double sum = 0;
  for (double k = 0; k < n; ++k) {
    const double mid = (k + 0.5) * h;
    for (std::size_t i = 0; i < kNodes.size(); ++i) {
      const double slope = v.slope(mid + kNodes[i] * h / 2);
      sum += kWeights[i] * std::sqrt(1 + slope * slope);
    }
  }
  return sum * h / 2;
}

// The u at which the length along v(u) is ds: Newton's method from u = ds.
double poly3_u(const Cubic& v, double ds) {
  double u = ds;
  for (int k = 0; k < kNewtonSteps; ++k) {
    const double slope = v.slope(u);
    const double step = (poly3_length(v, u) - ds) / std::sqrt(1 + slope * slope);
    if (!std::isfinite(step)) break;
    u -= step;
    if (std::fabs(step) < 1e-12) break;
  }
  return u;
}

PlanPoint placed(const FilePiece& piece, double u, double v, double turn) {
  const double co = std::cos(piece.hdg);
  const double si = std::sin(piece.hdg);
  return {piece.x + u * co - v * si, piece.y + u * si + v * co, piece.hdg + turn};
}

PlanPoint arc_point(const FilePiece& piece, double ds) {
  const double k = piece.curv_start;
  if (k == 0) return placed(piece, ds, 0, 0);
  const double turn = k * ds;
  const double half = std::sin(turn / 2);
  return placed(piece, std::sin(turn) / k, 2 * half * half / k, turn);
}

double held(double ds, double length) { return std::clamp(ds, 0.0, length); }

Point3 unit_tangent(double heading, double grade) {
  const Point3 t{std::cos(heading), std::sin(heading), grade};
  return t / core::norm(t);
}

}  // namespace

std::size_t FilePlan::piece_at(double s) const {
  const auto after = std::upper_bound(pieces.begin(), pieces.end(), s,
                                      [](double value, const FilePiece& p) { return value < p.s; });
  return after == pieces.begin() ? 0 : static_cast<std::size_t>(after - pieces.begin()) - 1;
}

std::vector<PlanPoint> plan_points(const FilePiece& piece, std::span<const double> ds) {
  std::vector<PlanPoint> out;
  out.reserve(ds.size());
  switch (piece.kind) {
    case FilePiece::Kind::Line:
      for (const double d : ds) out.push_back(placed(piece, held(d, piece.length), 0, 0));
      break;
    case FilePiece::Kind::Arc:
      for (const double d : ds) out.push_back(arc_point(piece, held(d, piece.length)));
      break;
    case FilePiece::Kind::Spiral: {
      const core::Clothoid3 clothoid{{piece.x, piece.y, 0}, piece.hdg, piece.curv_start,
                                     piece.curv_end, piece.length, 0};
      core::ClothoidWalk walk(clothoid);
      for (const double d : ds) {
        const double at = held(d, piece.length);
        const Point3 p = walk.advance_to(at);
        out.push_back({p.x, p.y, core::Clothoid3::heading_at(clothoid, at)});
      }
      break;
    }
    case FilePiece::Kind::Poly3:
      for (const double d : ds) {
        const double u = poly3_u(piece.v, held(d, piece.length));
        out.push_back(placed(piece, u, piece.v.at(u), std::atan(piece.v.slope(u))));
      }
      break;
    case FilePiece::Kind::ParamPoly3:
      for (const double d : ds) {
        const double p =
            piece.length > 0 ? piece.p_range * held(d, piece.length) / piece.length : 0;
        const double du = piece.u.slope(p);
        const double dv = piece.v.slope(p);
        const double turn = du == 0 && dv == 0 ? 0 : std::atan2(dv, du);
        out.push_back(placed(piece, piece.u.at(p), piece.v.at(p), turn));
      }
      break;
  }
  return out;
}

std::vector<core::CurveSample> file_samples(const FilePlan& plan,
                                            std::span<const double> stations) {
  std::vector<core::CurveSample> out;
  if (plan.pieces.empty()) return out;
  out.reserve(stations.size() + 2);
  const auto sample = [&](double s, const PlanPoint& at) {
    const Point3 point{at.x, at.y, plan.elevation.height(s)};
    out.push_back({s, point, unit_tangent(at.heading, plan.elevation.grade(s))});
  };
  std::vector<double> ds;
  std::size_t next = 0;
  for (std::size_t i = 0; i < plan.pieces.size() && next < stations.size(); ++i) {
    const FilePiece& piece = plan.pieces[i];
    const bool last = i + 1 == plan.pieces.size();
    ds.clear();
    const std::size_t first = next;
    while (next < stations.size() && (last || stations[next] < plan.pieces[i + 1].s)) {
      ds.push_back(stations[next] - piece.s);
      ++next;
    }
    if (ds.empty()) continue;
    // A joint where the pieces do not meet: the one before ends there, then this one starts.
    if (i > 0 && std::fabs(stations[first] - piece.s) < kStationSlack) {
      const FilePiece& before = plan.pieces[i - 1];
      const double end_ds = before.length;
      const PlanPoint end = plan_points(before, std::span(&end_ds, 1)).front();
      const PlanPoint start = plan_points(piece, std::span(ds.data(), 1)).front();
      if (std::hypot(end.x - start.x, end.y - start.y) > core::kPointEpsilon) {
        sample(stations[first], end);
      }
    }
    const std::vector<PlanPoint> points = plan_points(piece, ds);
    for (std::size_t k = 0; k < points.size(); ++k) sample(stations[first + k], points[k]);
  }
  return out;
}

}  // namespace korvane::opendrive
