// Line, arc and spiral: stretches of constant grade between the elevation's knots, curved
// stretches cut every h, then stretches on one straight grade merged again.
#include <cmath>
#include <utility>

#include "core/geometry/count.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using core::GeometryError;

constexpr double kFlat = 1e-12;
constexpr double kOnChord = 1e-6;
constexpr double kNoExtent = 1e-9;
// The most a straight grade may stray from the curved elevation it stands for.
constexpr double kSag = 1e-4;

struct Interval {
  double p = 0;
  double q = 0;
};

// The stretches of constant grade, cut where the elevation curves.
support::Result<std::vector<Interval>, OpenDriveReadError> cut_intervals(
    PieceSource& source, const PlanGeometry& geometry) {
  const std::vector<double> stations = geometry_stations(source.elevation, geometry);
  std::vector<Interval> intervals;
  std::uint64_t cut = 0;  // the stretches cut so far
  for (std::size_t i = 1; i < stations.size(); ++i) {
    const double p = stations[i - 1];
    const double q = stations[i];
    if (straight_between(source.elevation, p, q)) {
      intervals.push_back({p, q});
      continue;
    }
    // The count comes from the document's numbers: formed, and held to the limit, before
    // anything is made of it. Stretches at most h long, and short enough that none strays
    // from the curve by more than kSag, so that the map's heights (and a file written from
    // them) keep the file's.
    const ElevationRecord& record = source.elevation.in_force(p);
    const double bend = std::fmax(std::fabs(2 * record.c + 6 * record.d * (p - record.station)),
                                  std::fabs(2 * record.c + 6 * record.d * (q - record.station)));
    const double n = std::fmax(std::fmax(std::ceil((q - p) / source.step), 1.0),
                               std::ceil((q - p) * std::sqrt(bend / (8 * kSag))));
    // Each stretch samples into one point at least: the road's pieces so far and these are
    // held to the limit before the stretches are made.
    KORVANE_TRY(source.budget.check(n + static_cast<double>(cut)));
    const std::uint64_t count = core::to_count(n);
    cut += count;
    for (std::uint64_t k = 0; k < count; ++k) {
      const double from = p + static_cast<double>(k) * (q - p) / n;
      const double to = k + 1 == count ? q : p + static_cast<double>(k + 1) * (q - p) / n;
      intervals.push_back({from, to});
    }
    source.context.warnings.note(
        support::format("the IR climbs at a constant grade along each piece, so curved "
                        "elevation is read as straight grades at most {} m long, each within "
                        "0.1 mm of the curve, over {{n}} {{stretch|stretches}}",
                        source.step),
        geometry.place(source.road));
  }
  return intervals;
}

// Consecutive stretches whose joint lies on the straight grade from the first's start to
// the second's end become one.
std::vector<Interval> merged(const Elevation& elevation, const std::vector<Interval>& intervals) {
  std::vector<Interval> out;
  for (const Interval& next : intervals) {
    if (!out.empty()) {
      Interval& last = out.back();
      const double a = last.p;
      const double m = last.q;
      const double q = next.q;
      const double za = elevation.height(a);
      const double line = za + (m - a) * (elevation.height(q) - za) / (q - a);
      if (std::fabs(elevation.height(m) - line) < kOnChord) {
        last.q = q;
        continue;
      }
    }
    out.push_back(next);
  }
  return out;
}

bool finite(double a, double b, double c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

}  // namespace

std::vector<double> geometry_stations(const Elevation& elevation, const PlanGeometry& geometry) {
  const double end = geometry.s + geometry.length;
  std::vector<double> stations{geometry.s};
  for (const double station : elevation.stations_within(geometry.s, end)) {
    stations.push_back(station);
  }
  stations.push_back(end);
  return stations;
}

bool straight_between(const Elevation& elevation, double p, double q) {
  const ElevationRecord& record = elevation.in_force(p);
  return std::fabs(record.c) < kFlat && std::fabs(record.d) < kFlat &&
         !elevation.starts_within(p + kStationSlack, q - kStationSlack);
}

support::Result<void, OpenDriveReadError> append_exact_pieces(PieceSource& source,
                                                              const PlanGeometry& geometry,
                                                              const FilePiece& file,
                                                              std::vector<core::Curve>& pieces) {
  const double curv_start = file.curv_start;  // an arc's curvature
  const double curv_end = file.curv_end;
  KORVANE_TRY_ASSIGN(const std::vector<Interval> cut, cut_intervals(source, geometry));
  const Elevation& elevation = source.elevation;
  const double co = std::cos(geometry.hdg);
  const double si = std::sin(geometry.hdg);
  bool first = true;
  for (const Interval& interval : merged(elevation, cut)) {
    const double p = interval.p;
    const double q = interval.q;
    const double run = q - p;
    const double d = p - geometry.s;
    core::Point3 start{geometry.x, geometry.y, elevation.height(p)};
    if (!first) {
      const core::Point3 end = core::Curve::end(pieces.back());
      start.x = end.x;
      start.y = end.y;
    }
    first = false;
    const double end_z = elevation.height(q);
    if (file.kind == FilePiece::Kind::Line) {
      const core::Line3 line{start, {start.x + run * co, start.y + run * si, end_z}};
      if (!(core::plan_distance(line.start, line.end) >= kNoExtent)) {
        return support::fail(GeometryError::no_horizontal_extent());
      }
      pieces.push_back(core::Curve{line});
      KORVANE_TRY(source.budget.take(pieces.back(), source.step));
      continue;
    }
    if (!(run > kNoExtent) || !std::isfinite(run)) {
      return support::fail(GeometryError::no_horizontal_extent());
    }
    if (file.kind == FilePiece::Kind::Arc) {
      const core::Arc3 arc{start, geometry.hdg + curv_start * d, curv_start, run, end_z};
      if (!finite(arc.heading, arc.curvature, arc.end_z)) {
        return support::fail(GeometryError::non_finite_coordinate());
      }
      pieces.push_back(core::Curve{arc});
      KORVANE_TRY(source.budget.take(pieces.back(), source.step));
      continue;
    }
    const double rate = (curv_end - curv_start) / geometry.length;
    const core::Clothoid3 spiral{start,
                                 geometry.hdg + curv_start * d + rate * d * d / 2,
                                 curv_start + rate * d,
                                 curv_start + rate * (d + run),
                                 run,
                                 end_z};
    if (!finite(spiral.heading, spiral.curvature_start, spiral.curvature_end) ||
        !std::isfinite(spiral.end_z)) {
      return support::fail(GeometryError::non_finite_coordinate());
    }
    pieces.push_back(core::Curve{spiral});
    KORVANE_TRY(source.budget.take(pieces.back(), source.step));
  }
  return {};
}

}  // namespace korvane::opendrive
