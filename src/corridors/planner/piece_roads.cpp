/*
 * Turns every carriageway piece into a road of the plan. A piece is sampled into points, its plan
 * length is measured from them, and that length places its cross-sections. Name, length and road
 * index are written back to the piece, so the list of pieces must be final before this runs: a
 * piece inserted later would have no road and would put the numbering out.
 */
#include "corridors/planner/piece_roads.hpp"

#include <cmath>

#include "corridors/plan/plan_limits.hpp"
#include "corridors/planner/piece_sections.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kPointStep = 5.0;   // m of carriageway between points, at most
constexpr double kMeeting = 1e-6;    // m: piece stations this close meet

double plan_length(const std::vector<core::Point3>& points) {
  double length = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    length += core::plan_distance(points[k - 1], points[k]);
  }
  return length;
}

support::Result<std::vector<core::Point3>, CorridorError> piece_points(
    const PlanContext& ctx, const Carriageway& c, const CarriagewayPiece& p) {
  // Checked against the limit before the points are reserved, so an overlong line costs no memory.
  const std::uint64_t count = line_points(p.end - p.start, kPointStep, 1);
  if (auto ok = check_line_points(ctx.spec.name, count); !ok) {
    return support::fail(std::move(ok).error());
  }
  const std::uint64_t n = count - 1;
  const double sign = outward(c, ctx.sigma);
  std::vector<core::Point3> points;
  points.reserve(count);
  for (std::uint64_t i = 0; i <= n; ++i) {
    // The last point takes p.end itself, free of rounding. With a count of 4, a piece from 100 to
    // 112 m gets points at 100, 104, 108 and 112.
    const double b = i == n ? p.end
                            : p.start + static_cast<double>(i) * (p.end - p.start) /
                                            static_cast<double>(n);
    // Line and height are looked up by centre-line station, but the sideways shift by the
    // carriageway's own.
    const double d = centre_station(c, b, ctx.length);
    const double o = c.offset + sign * shift_at(c, b);
    points.push_back(offset_point(ctx.alignment.line, d, o, corridor_height_at(ctx, d)));
  }
  return points;
}

}  // namespace

support::Result<void, CorridorError> lay_piece_roads(PlanContext& ctx) {
  for (Carriageway& c : ctx.carriageways) {
    const PieceLanes lanes{c.standard, c.lanes, inner_on_right(ctx)};
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      CarriagewayPiece& p = c.pieces[k];
      p.name = support::format("{}_{}", c.name, k);
      auto points = piece_points(ctx, c, p);
      if (!points) return support::fail(std::move(points).error());
      // Measured along the offset points, since on a bend this differs from p.end - p.start.
      p.length = plan_length(*points);
      auto sections = piece_sections(lanes, p.length, p.after_on, p.before_off);
      if (!sections) return support::fail(std::move(sections).error());

      PlanRoad road;
      road.speed_limit_kph = p.speed;
      road.name = p.name;
      road.points = std::move(points).value();
      road.lanes = std::move(sections->lanes);
      road.sections = std::move(sections->sections);
      road.corridor = true;
      road.type = p.main ? core::RoadType::Motorway : core::RoadType::Rural;
      road.form = c.cd     ? core::RoadForm::SlipRoad
                  : p.main ? core::RoadForm::Motorway
                           : core::RoadForm::MultipleCarriageway;
      // Taken before the push, so it is the index the road is about to get.
      p.road = ctx.plan.roads.size();
      ctx.plan.roads.push_back(std::move(road));

      // Holds between the steps of an end transition, which share their ends. Pieces cut at a nose
      // lie 20 m apart and get no link here.
      if (k > 0 && std::fabs(p.start - c.pieces[k - 1].end) < kMeeting) {
        ctx.plan.connections.push_back(DirectLink{c.pieces[k - 1].name, p.name});
      }
    }
  }
  return {};
}

}  // namespace korvane::environment
