// poly3, walked into a polyline, and paramPoly3, cubic Beziers that hold the heights of its
// elevation records at the length along the curve.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/hermite_pieces.hpp"
#include "core/geometry/point.hpp"
#include "opendrive/read/context/record_reach.hpp"
#include "opendrive/read/geometry/cubic_arc.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "opendrive/read/geometry/standing_still.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;
using core::Point3;
using core::distance;
using core::is_finite;

// A stretch between two elevation records shorter than this is no piece of its own; nor is
// the stretch a paramPoly3's stated length runs on past its curve's end.
constexpr double kShortestCut = 1e-6;
// A paramPoly3 whose stated length is further than this from its curve's length is said.
constexpr double kLengthSlack = 1e-3;
// How far a paramPoly3's heights, a cubic of its parameter on each piece, may stray from the
// elevation's, a cubic of the length along it; and the most pieces one stretch is cut into.
constexpr double kHeightSlack = 1e-5;
constexpr std::size_t kMostHeightPieces = 4096;

constexpr double kNoExtent = 1e-9;
// The share of a paramPoly3's least count of points held to the limit before its Beziers are
// made: they follow its heights within kHeightSlack, not exactly.
constexpr double kSureShare = 0.9;

// The most a walked <poly3>'s first and last chords turn from the curve's own heading at its
// ends: the map takes a polyline's heading at its ends from those chords, and the lanes,
// laid square to the curve, end square to them.
constexpr double kEndTurn = 1e-3;

constexpr std::string_view kLengthWarning =
    "{n} `<paramPoly3>` {piece states|pieces state} a length more than 1 mm from {its|their} "
    "curve's, and {is|are} read along {its|their} curve up to the stated length (straight on "
    "past the curve's end)";

// (u, v) of the geometry's own axes placed on the plan.
Point3 placed(const PlanGeometry& geometry, double u, double v, double z) {
  const double co = std::cos(geometry.hdg);
  const double si = std::sin(geometry.hdg);
  return {geometry.x + u * co - v * si, geometry.y + u * si + v * co, z};
}

// The angle between the way v(u) runs at u and the chord from u to u + du (du may be below 0).
double chord_turn(const Cubic& v, double u, double du) {
  const double dv = v.at(u + du) - v.at(u);
  const double slope = v.slope(u);
  const double sign = du < 0 ? -1 : 1;
  return std::fabs(std::atan2(sign * (dv - slope * du), sign * (du + slope * dv)));
}

// The control points of the cubic a + b·t + c·t² + d·t³ over t in [0, 1].
std::array<double, 4> control_of(const Cubic& cubic) {
  return {cubic.a, cubic.a + cubic.b / 3, cubic.a + 2 * cubic.b / 3 + cubic.c / 3,
          cubic.a + cubic.b + cubic.c + cubic.d};
}

// The cubic from `from` to `from + run` of its argument, as a cubic in t over [0, 1].
Cubic restricted(const Cubic& cubic, double from, double run) {
  return {cubic.at(from), cubic.slope(from) * run, (cubic.c + 3 * cubic.d * from) * run * run,
          cubic.d * run * run * run};
}

// The record in force over a stretch between two of a paramPoly3's cuts: the one in force at
// its middle. A record whose station lies within kShortestCut past the stretch's start (too
// close to cut there) holds all of it but that sliver, though not yet at the start itself.
const ElevationRecord& stretch_record(const Elevation& elevation, double from, double to) {
  return elevation.in_force(from + (to - from) / 2);
}

// How far the elevation climbs and falls in all from `from` to `to`, one record in force
// over the stretch: the cubic's rise between its ends and its turning points.
double height_travel(const Elevation& elevation, double from, double to) {
  const ElevationRecord& record = stretch_record(elevation, from, to);
  const Cubic height{record.a, record.b, record.c, record.d};
  const std::array<double, 4> at =
      cubic_turns(core::Poly3Piece{record.station, record.a, record.b, record.c, record.d},
                  from - record.station, to - record.station);
  double travel = 0;
  for (std::size_t i = 1; i < at.size(); ++i) {
    travel += std::fabs(height.at(at[i]) - height.at(at[i - 1]));
  }
  return travel;
}

}  // namespace

support::Result<core::Curve, OpenDriveReadError> poly3_piece(PieceSource& source,
                                                             const PlanGeometry& geometry,
                                                             const FilePiece& file) {
  source.context.warnings.note_str(
      "the IR has no piece for a `<poly3>`, so {n} of them {is|are} walked into {a polyline|"
      "polylines}",
      geometry.place(source.road));
  const Cubic& v = file.v;
  const double length = geometry.length;
  const double h = source.step;
  // The curve (u, v(u)) measured along its length, walked in equal steps of its length of at
  // most h, from where it starts (`a` beside the geometry's x, y) to `length` along it, where
  // the next piece starts: there it ends at a u short of `length`, as it runs at least as far
  // as u does. The count of steps, the document's numbers make it, is refused before
  // anything is allocated when it is beyond the limit.
  const double steps = std::fmax(1, std::ceil(length / h));
  const CubicArc arc(Cubic{0, 1, 0, 0}, v, length);
  // Where the first (last) chord turns further than kEndTurn from the curve's heading at its
  // end, a step short enough that it does not comes first (last): the chord's turn grows
  // with its length.
  const double first = length / steps;
  const double u_end = arc.parameter_at(length);
  const auto end_step = [&](double u, double ds) {
    const double turn = chord_turn(v, u, arc.parameter_at(ds) - u);
    return turn > kEndTurn ? std::fmin(first * kEndTurn / turn, first / 3) : 0.0;
  };
  const double short_start = end_step(0, first);
  const double short_end = end_step(u_end, length - first);
  KORVANE_TRY(source.budget.check(steps + (short_start > 0 ? 1 : 0) + (short_end > 0 ? 1 : 0)));
  std::vector<double> stations;
  stations.reserve(static_cast<std::size_t>(steps) + 3);
  for (double k = 0; k <= steps; ++k) {
    stations.push_back(k == steps ? length : length * k / steps);
    if (k == 0 && short_start > 0) stations.push_back(short_start);
    if (k + 1 == steps && short_end > 0) stations.push_back(length - short_end);
  }
  std::vector<Point3> points;
  points.reserve(stations.size());
  for (const double along : stations) {
    const double u = arc.parameter_at(along);
    const Point3 point = placed(geometry, u, v.at(u), source.elevation.height(geometry.s + along));
    if (!is_finite(point)) return support::fail(GeometryError::non_finite_coordinate());
    points.push_back(point);
  }
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (distance(points[kept - 1], points[i]) <= core::kPointEpsilon) continue;
    points[kept++] = points[i];
  }
  if (kept < 2) return support::fail(GeometryError::too_few_points(kept));
  points.resize(kept);
  core::Curve piece{core::Polyline3{std::move(points)}};
  KORVANE_TRY(source.budget.take(piece, h));
  return piece;
}

support::Result<bool, OpenDriveReadError> append_param_poly3_pieces(
    PieceSource& source, const PlanGeometry& geometry, const FilePiece& file,
    std::vector<core::Curve>& pieces) {
  const Elevation& elevation = source.elevation;
  // A curve that stays on one spot (an empty <paramPoly3/>) has no extent to read.
  double extent = 0;
  const std::array<double, 4> u = control_of(restricted(file.u, 0, file.p_range));
  const std::array<double, 4> v = control_of(restricted(file.v, 0, file.p_range));
  for (int k = 1; k < 4; ++k) extent = std::fmax(extent, std::hypot(u[k] - u[0], v[k] - v[0]));
  if (!(extent > kNoExtent)) return false;
  const CubicArc& arc = file.arc;
  const double curve = arc.length();
  if (!geometry.length_restated && std::fabs(geometry.length - curve) > kLengthSlack) {
    FilePlace place = geometry.place(source.road);
    place.element += support::format(": length {} m, arc length {:.4} m", geometry.length, curve);
    source.context.warnings.note_str(kLengthWarning, std::move(place));
  }
  // The curve is read up to its stated length, and no further than its end: one piece from
  // each elevation record's station to the next, each cut until its heights, a cubic of its
  // parameter, keep within kHeightSlack of the record's, a cubic of the length along it.
  const double curve_end = geometry.s + std::fmin(geometry.length, curve);
  std::vector<double> stations;
  for (const double station : geometry_stations(elevation, geometry)) {
    if (station >= curve_end) break;
    if (stations.empty() || station - stations.back() > kShortestCut) {
      stations.push_back(station);
    }
  }
  if (stations.size() > 1 && curve_end - stations.back() <= kShortestCut) stations.pop_back();
  stations.push_back(curve_end);
  // Its Beziers sample into a step of at most h along their control polygons, which run at
  // least as far as the curve does in the plane and its heights do up and down: a count
  // held to the limit before any is made (nine tenths of it, for the heights' slack).
  double travel = 0;
  for (std::size_t i = 1; i < stations.size(); ++i) {
    travel += height_travel(elevation, stations[i - 1], stations[i]);
  }
  KORVANE_TRY(source.budget.check(kSureShare * std::hypot(curve_end - geometry.s, travel) /
                                  source.step));
  for (std::size_t i = 1; i < stations.size(); ++i) {
    const double from = stations[i - 1];
    const ElevationRecord& record = stretch_record(elevation, from, stations[i]);
    const Cubic height{record.a, record.b, record.c, record.d};
    const auto height_at = [&](double p) {
      const double t = geometry.s + arc.length_to(p) - record.station;
      return core::MeasuredValue{p, 1, height.at(t), height.slope(t) * arc.speed(p)};
    };
    const std::size_t most =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(source.budget.left(), 1,
                                                           kMostHeightPieces));
    for (const core::HermitePiece& piece :
         core::hermite_pieces(height_at, arc.parameter_at(from - geometry.s),
                              arc.parameter_at(stations[i] - geometry.s), kHeightSlack, most)) {
      const double run = piece.to - piece.from;
      const std::array<double, 4> cu = control_of(restricted(file.u, piece.from, run));
      const std::array<double, 4> cv = control_of(restricted(file.v, piece.from, run));
      const Cubic z{piece.cubic.a, piece.cubic.b, piece.cubic.c, piece.cubic.d};
      const std::array<double, 4> cz = control_of(restricted(z, 0, run));
      Point3 control[4];
      for (int k = 0; k < 4; ++k) control[k] = placed(geometry, cu[k], cv[k], cz[k]);
      KORVANE_TRY_ASSIGN(core::Bezier3 bezier,
                         core::Bezier3::make(control[0], control[1], control[2], control[3],
                                             source.step));
      pieces.push_back(core::Curve{bezier});
      KORVANE_TRY(source.budget.take(pieces.back(), source.step));
    }
  }
  // Stated longer than its curve: straight on from the curve's end, as a line of the file.
  const double beyond = geometry.length - curve;
  if (beyond > kShortestCut) {
    const double p = file.p_range;
    const Point3 end = placed(geometry, file.u.at(p), file.v.at(p), 0);
    PlanGeometry line = geometry;
    line.s = geometry.s + curve;
    line.x = end.x;
    line.y = end.y;
    const Running way = running_way(file.u, file.v, file.length, file.p_range, p);
    line.hdg = geometry.hdg + std::atan2(way.dv, way.du);
    line.length = beyond;
    KORVANE_TRY(append_exact_pieces(source, line, FilePiece{}, pieces));
  }
  return true;
}

}  // namespace korvane::opendrive
