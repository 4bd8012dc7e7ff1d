/*
 * Outlines each junction by gathering the sampled boundary points of its connecting roads' lanes
 * and taking their convex hull in plan. convex_hull sorts the points and drops repeats, which
 * half_hull relies on, then joins a forward and a backward chain into one ring. A junction whose
 * hull is empty gets neither a row nor a trace link.
 */
#include "clipgt/intersection_areas.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/map/queries.hpp"
#include "export/geometry_place.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

using core::Point3;

// Points whose x and y both differ by less than this are one.
constexpr double kSamePlace = 1e-9;

// Above zero when p lies left of the line from a to b, zero on it, below zero to its right; z
// plays no part. For a (0, 0), b (2, 0) and p (1, 1) it is 2.
double cross(const Point3& a, const Point3& b, const Point3& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The hull's vertices, or nothing when the points give no area.
std::vector<Point3> convex_hull(std::vector<Point3> points) {
  if (points.size() < 3) return {};
  // Stable, so of points with equal x and y the one gathered first stays first, and its z is the
  // one kept below.
  std::stable_sort(points.begin(), points.end(), [](const Point3& a, const Point3& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  std::vector<Point3> distinct;
  distinct.reserve(points.size());
  for (const Point3& p : points) {
    if (!distinct.empty() && std::fabs(p.x - distinct.back().x) < kSamePlace &&
        std::fabs(p.y - distinct.back().y) < kSamePlace) {
      continue;
    }
    distinct.push_back(p);
  }
  if (distinct.size() < 3) return {};
  // Each chain leaves out its last point because the other starts with it. The square (0, 0), (0,
  // 2), (2, 0), (2, 2) gives (0, 0), (2, 0) forward and (2, 2), (0, 2) backward.
  std::vector<Point3> hull = half_hull(distinct, HullWalk::Forward);
  const std::vector<Point3> upper = half_hull(distinct, HullWalk::Backward);
  hull.insert(hull.end(), upper.begin(), upper.end());
  // Points on one line leave each chain with just its starting end, two points in all and no area.
  if (hull.size() <= 2) return {};
  return hull;
}

}  // namespace

std::vector<Point3> half_hull(std::span<const Point3> points, HullWalk walk) {
  std::vector<Point3> chain;
  const auto add = [&](const Point3& p) {
    // Drops the last point while it does not make a left turn towards p; the equality also drops
    // points in the middle of a straight edge.
    while (chain.size() >= 2 && cross(chain[chain.size() - 2], chain.back(), p) <= 0) {
      chain.pop_back();
    }
    chain.push_back(p);
  };
  if (walk == HullWalk::Forward) {
    for (const Point3& p : points) add(p);
  } else {
    for (auto p = points.rbegin(); p != points.rend(); ++p) add(*p);
  }
  // A single point leaves an empty chain; the check covers empty input, where pop_back would be
  // undefined.
  if (!chain.empty()) chain.pop_back();
  return chain;
}

support::Result<LayerTable, ClipGtError> build_intersection_areas(const core::Map& map,
                                                                  double step,
                                                                  trace::ExportTrace& trace) {
  std::vector<std::vector<Point3>> areas;
  for (const core::Junction& junction : map.junctions) {
    std::vector<Point3> points;
    for (const core::RoadId& road : junction.connecting_roads) {
      for (const core::Lane* lane : core::road_lanes(map, road)) {
        // Inner boundaries go in too: the hull discards whatever lies inside, so the outer lanes
        // need not be found first.
        for (const core::Curve* boundary : {&lane->left_boundary, &lane->right_boundary}) {
          auto side = curve_points(*boundary, step);
          if (!side) {
            return support::fail(said_at(std::move(side).error(), exports::lane_place(*lane)));
          }
          points.insert(points.end(), side->begin(), side->end());
        }
      }
    }
    std::vector<Point3> hull = convex_hull(std::move(points));
    if (hull.empty()) continue;
    trace.link(junction.id, row_key("intersection_area", areas.size()), trace::LinkRel::Exact);
    areas.push_back(std::move(hull));
  }
  return location_layer("intersection_area", areas);
}

}  // namespace korvane::clipgt
