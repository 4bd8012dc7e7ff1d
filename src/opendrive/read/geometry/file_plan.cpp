#include "opendrive/read/geometry/file_plan.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/point.hpp"
#include "opendrive/read/geometry/standing_still.hpp"

namespace korvane::opendrive {

namespace {

using core::Point3;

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
    for (std::size_t i = 0; i < kGaussNodes.size(); ++i) {
      const double slope = v.slope(mid + kGaussNodes[i] * h / 2);
      sum += kGaussWeights[i] * std::sqrt(1 + slope * slope);
    }
  }
  return sum * h / 2;
}

// (u, v) of the piece's own axes, running along (du, dv) there, placed on the plan.
PlanPoint placed(const FilePiece& piece, double u, double v, double du, double dv) {
  const double co = std::cos(piece.hdg);
  const double si = std::sin(piece.hdg);
  const double length = std::hypot(du, dv);
  const double tu = length > 0 ? du / length : 1;
  const double tv = length > 0 ? dv / length : 0;
  return {piece.x + u * co - v * si, piece.y + u * si + v * co, tu * co - tv * si,
          tu * si + tv * co};
}

PlanPoint heading_towards(double x, double y, double heading) {
  return {x, y, std::cos(heading), std::sin(heading)};
}

PlanPoint arc_point(const FilePiece& piece, double ds) {
  const double k = piece.curv_start;
  if (k == 0) return placed(piece, ds, 0, 1, 0);
  const double turn = k * ds;
  const double half = std::sin(turn / 2);
  return placed(piece, std::sin(turn) / k, 2 * half * half / k, std::cos(turn), std::sin(turn));
}

double held(double ds, double length) { return std::clamp(ds, 0.0, length); }

Point3 unit_tangent(const PlanPoint& at, double grade) {
  const Point3 t{at.dx, at.dy, grade};
  return t / core::norm(t);
}

// The points of one piece at ascending distances from its start, one at a time: a spiral is
// walked on from the last point, every other kind evaluated where asked.
class PieceWalk {
 public:
  explicit PieceWalk(const FilePiece& piece)
      : piece_(piece),
        clothoid_{{piece.x, piece.y, 0}, piece.hdg, piece.curv_start, piece.curv_end,
                  piece.length, 0},
        walk_(clothoid_) {}

  PlanPoint at(double ds) {
    const double d = held(ds, piece_.length);
    switch (piece_.kind) {
      case FilePiece::Kind::Line:
        return placed(piece_, d, 0, 1, 0);
      case FilePiece::Kind::Arc:
        return arc_point(piece_, d);
      case FilePiece::Kind::Spiral: {
        const Point3 p = walk_.advance_to(d);
        return heading_towards(p.x, p.y, core::Clothoid3::heading_at(clothoid_, d));
      }
      case FilePiece::Kind::Poly3: {
        const double u = poly3_u(piece_.v, d);
        return placed(piece_, u, piece_.v.at(u), 1, piece_.v.slope(u));
      }
      case FilePiece::Kind::ParamPoly3: {
        const double p = piece_.arc.parameter_at(d);
        const Running way =
            running_way(piece_.u, piece_.v, piece_.length, piece_.p_range, p);
        PlanPoint at = placed(piece_, piece_.u.at(p), piece_.v.at(p), way.du, way.dv);
        // Past the curve's end, as far as its stated length: straight on.
        const double beyond = d - piece_.arc.length();
        if (beyond > 0) {
          at.x += beyond * at.dx;
          at.y += beyond * at.dy;
        }
        return at;
      }
    }
    return {};
  }

 private:
  const FilePiece& piece_;
  const core::Clothoid3 clothoid_;
  core::ClothoidWalk walk_;
};

}  // namespace

PlanPoint piece_point(const FilePiece& piece, double ds) { return PieceWalk(piece).at(ds); }

// Newton's method from u = ds.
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

std::vector<core::CurveSample> file_samples(const FilePlan& plan,
                                            std::span<const double> stations,
                                            std::span<const double> turns) {
  std::vector<core::CurveSample> out;
  if (plan.pieces.empty()) return out;
  out.reserve(stations.size() + 2);
  const auto sample = [&](double s, const PlanPoint& at) {
    const ElevationRecord& record = plan.elevation.in_force(s);
    const double t = s - record.station;
    const Point3 point{at.x, at.y, record.a + t * (record.b + t * (record.c + t * record.d))};
    out.push_back({s, point, unit_tangent(at, record.b + t * (2 * record.c + 3 * t * record.d))});
  };
  const auto turned = [&](double s) {
    const auto at = std::lower_bound(turns.begin(), turns.end(), s - kStationSlack);
    return at != turns.end() && *at < s + kStationSlack;
  };
  std::size_t next = 0;
  // Where the piece before ends, when a station reached its end.
  std::optional<PlanPoint> before_end;
  for (std::size_t i = 0; i < plan.pieces.size() && next < stations.size(); ++i) {
    const FilePiece& piece = plan.pieces[i];
    const bool last = i + 1 == plan.pieces.size();
    PieceWalk walk(piece);
    std::optional<PlanPoint> end;
    // A station within kStationSlack of the next piece's start is that joint, whichever side
    // of it rounding put the station (a piece's end s + length may fall a hair short of the
    // next one's s): it is taken at the next piece, the one before ending there.
    for (bool first = true;
         next < stations.size() &&
         (last || stations[next] < plan.pieces[i + 1].s - kStationSlack);
         ++next, first = false) {
      const double s = stations[next];
      const PlanPoint at = walk.at(s - piece.s);
      // A joint where the pieces do not meet, or meet turned: the one before ends there,
      // then this one starts.
      if (first && i > 0 && std::fabs(s - piece.s) < kStationSlack) {
        const PlanPoint ended =
            before_end ? *before_end : piece_point(plan.pieces[i - 1], plan.pieces[i - 1].length);
        if (std::hypot(ended.x - at.x, ended.y - at.y) > core::kPointEpsilon || turned(s)) {
          sample(s, ended);
        }
      }
      sample(s, at);
      if (s - piece.s >= piece.length) end = at;
    }
    before_end = end;
  }
  return out;
}

}  // namespace korvane::opendrive
