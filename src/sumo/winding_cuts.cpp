#include "sumo/winding_cuts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/point.hpp"
#include "core/map/junction.hpp"
#include "sumo/folded_roads.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// The heading at a station: the heading of the segment there, taken at its middle.
struct Knot {
  double station = 0;
  double heading = 0;  // unwound: it runs on past ±pi as the stretch turns
};

// A knot at the middle of each step the stretch takes, its heading unwound from the one
// before. A step runs from one point to the next that lies the joint tolerance or more from it
// in plan: points closer than that are one place, whose headings (a flip back and forth where
// a file's pieces overlap by a hair) say nothing of where the stretch turns. Stations are the
// stretch's own, counted over every segment.
std::vector<Knot> heading_knots(const core::Polyline3& shape) {
  const auto& points = shape.points;
  std::vector<Knot> knots;
  if (points.empty()) return knots;
  double along = 0, from_station = 0;
  const core::Point3* from = &points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    along += core::plan_distance(points[i - 1], points[i]);
    const double dx = points[i].x - from->x, dy = points[i].y - from->y;
    if (!(std::hypot(dx, dy) >= core::kJointTolerance)) continue;
    double heading = std::atan2(dy, dx);
    if (!knots.empty()) {
      heading = knots.back().heading +
                std::remainder(heading - knots.back().heading, 2 * std::numbers::pi);
    }
    knots.push_back({(from_station + along) / 2, heading});
    from = &points[i];
    from_station = along;
  }
  return knots;
}

}  // namespace

std::size_t winding_parts(const core::Polyline3& shape) {
  const auto& points = shape.points;
  if (points.size() < 2) return 1;
  // The heading turned through from the first segment, its least and most.
  double least = 0, most = 0;
  const std::vector<Knot> knots = heading_knots(shape);
  for (const Knot& knot : knots) {
    least = std::min(least, knot.heading - knots.front().heading);
    most = std::max(most, knot.heading - knots.front().heading);
  }
  const double range = most - least;
  // Ends that meet after less than a half turn are those of a stretch too short to wind (a
  // lane section a hair long), not of one that comes round to its start.
  const bool ends_meet = core::plan_distance(points.front(), points.back()) < kShortestEdge &&
                         range >= std::numbers::pi;
  if (!ends_meet && range < 2 * std::numbers::pi) return 1;
  return std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(range / std::numbers::pi)));
}

std::size_t edge_parts(const SumoEdge& edge) {
  return std::max<std::size_t>(winding_parts(edge.shape), edge.from == edge.to ? 2 : 1);
}

std::vector<double> winding_cuts(const core::Polyline3& shape, std::size_t parts) {
  std::vector<double> cuts;
  if (parts < 2) return cuts;
  const std::vector<Knot> knots = heading_knots(shape);
  const double length = plan_length(shape);
  // The stretch from station 0 to its length as pieces of a straight heading line: before the
  // first middle and past the last as beside them, between middles from one to the next.
  std::vector<Knot> line;
  if (knots.size() >= 2) {
    const auto at = [](const Knot& a, const Knot& b, double s) {
      return a.heading + (b.heading - a.heading) * (s - a.station) / (b.station - a.station);
    };
    line.push_back({0, at(knots[0], knots[1], 0)});
    line.insert(line.end(), knots.begin(), knots.end());
    const std::size_t n = knots.size();
    line.push_back({length, at(knots[n - 2], knots[n - 1], length)});
  }
  double total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    total += std::fabs(line[i].heading - line[i - 1].heading);
  }
  const double count = static_cast<double>(parts);
  if (!(total > 0)) {
    for (std::size_t k = 1; k < parts; ++k) {
      cuts.push_back(length * static_cast<double>(k) / count);
    }
    return cuts;
  }
  // Walk the pieces, turning through each one's share, and cut where a part's share is met.
  double turned = 0;
  std::size_t k = 1;
  for (std::size_t i = 1; i < line.size() && k < parts; ++i) {
    const double turn = std::fabs(line[i].heading - line[i - 1].heading);
    while (k < parts && turned + turn >= total * static_cast<double>(k) / count) {
      const double share = total * static_cast<double>(k) / count - turned;
      const double span = line[i].station - line[i - 1].station;
      cuts.push_back(line[i - 1].station + (turn > 0 ? span * share / turn : 0));
      ++k;
    }
    turned += turn;
  }
  while (cuts.size() + 1 < parts) cuts.push_back(length);
  return cuts;
}

}  // namespace korvane::sumo
