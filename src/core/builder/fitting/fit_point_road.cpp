#include "core/builder/fitting/fit_point_road.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "core/builder/fitting/station_map.hpp"
#include "support/fault.hpp"
#include "core/builder/fitting/corner_rules.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

namespace {

struct Chord {
  double length = 0;
  Point3 direction;  // plan unit vector
};

struct Corner {
  bool rounded = false;  // false: no corner at this point
  double angle = 0;
  double sign = 1;
  double inner_width = 0;
  double radius = 0;

  double tangent() const { return rounded ? radius * std::tan(angle / 2.0) : 0.0; }
};

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

MapEditError corner_error(const RoadId& road, std::size_t vertex, double angle,
                          std::string_view reason) {
  return MapEditError::corner_in_road(road.text(), vertex, degrees(angle), reason);
}

// The summed width at s of the lanes on `side` of the cross section that applies at s.
double inner_width(const RoadSpec& road, Handedness handedness, double s, Side side) {
  const auto& sections = road.cross_sections;
  if (sections.empty()) return 0;
  std::size_t applies = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    if (sections[k].station <= s + kPointEpsilon) applies = k;
  }
  double width = 0;
  for (const LaneSpec& lane : sections[applies].lanes) {
    if (resolved_side(lane, handedness) == side) width += WidthProfile::width_at(lane.width, s);
  }
  return width;
}

Point3 along(const Point3& from, const Point3& to, double f) { return from + f * (to - from); }

// The radius of the circle through a corner and its two neighbours, in plan.
double circle_radius(const Point3& before, const Point3& after, double angle) {
  return plan_distance(before, after) / (2.0 * std::sin(angle));
}

// Corners of points sampled from a designed curve: each is rounded with the radius of the
// curve the points lie on (the circle through it and its neighbours, never below the least
// radius the lanes take), within the room its chords leave. A chord between two corners is
// first shared half and half (a corner wanting less leaves the rest to the other), then each
// corner takes what its neighbours leave it, in order, so that consecutive arcs of one curve
// meet without a straight between them.
template <class Shrink>
EditResult<void> fit_sampled_curve(std::vector<Corner>& corners, const std::vector<Chord>& chords,
                                   const std::vector<Point3>& p, const Shrink& shrink) {
  const std::size_t n = p.size();
  std::vector<double> wanted(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    Corner& corner = corners[i];
    if (!corner.rounded) continue;
    corner.radius =
        std::max(corner.radius, circle_radius(p[i - 1], p[i + 1], corner.angle));
    wanted[i] = corner.tangent();
  }
  // The room corner `i` has on chord `k` when its other end wants `other`.
  const auto room = [&](std::size_t k, double other) {
    const double length = chords[k].length;
    return other <= length / 2 ? length - other : length / 2;
  };
  std::vector<double> taken(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!corners[i].rounded) continue;
    taken[i] = std::min({wanted[i], room(i - 1, wanted[i - 1]), room(i, wanted[i + 1])});
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!corners[i].rounded) continue;
    taken[i] = std::min({wanted[i], chords[i - 1].length - taken[i - 1],
                         chords[i].length - taken[i + 1]});
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!corners[i].rounded || taken[i] >= wanted[i]) continue;
    if (auto r = shrink(i, taken[i] / wanted[i]); !r) return r;
  }
  return {};
}

}  // namespace

EditResult<void> fit_point_road(MapDescription& description, const RoadStationIndex& index,
                                const RoadId& road) {
  const auto found = description.road_index.find(road);
  if (found == description.road_index.end()) return fail(MapEditError::no_such_road(road.text()));
  const RoadSpec& spec = description.roads[found->second].spec;
  const auto* polyline = std::get_if<Polyline3>(&spec.reference_line.shape);
  if (polyline == nullptr || polyline->points.size() < 3) return {};
  const std::vector<Point3>& p = polyline->points;
  const std::size_t n = p.size();

  std::vector<Chord> chords(n - 1);
  std::vector<double> cum(n, 0.0);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double dx = p[k + 1].x - p[k].x;
    const double dy = p[k + 1].y - p[k].y;
    const double length = std::hypot(dx, dy);
    if (!(length >= kDirectionEpsilon) || !std::isfinite(length)) {
      return fail(MapEditError::from(GeometryError::zero_length_vector()));
    }
    chords[k] = Chord{length, Point3{dx / length, dy / length, 0}};
    cum[k + 1] = cum[k] + length;
  }

  std::vector<Corner> corners(n);
  bool any = false;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Point3& in = chords[i - 1].direction;
    const Point3& out = chords[i].direction;
    const double theta = std::acos(std::clamp(dot(in, out), -1.0, 1.0));
    if (theta < (spec.sampled_curve ? kSampledCornerLeastDeflection : kCornerLeastDeflection)) {
      continue;
    }
    if (theta > kCornerMostDeflection) {
      return fail(corner_error(road, i, theta, "the road all but doubles back on itself"));
    }
    const double sign = in.x * out.y - in.y * out.x > 0 ? 1.0 : -1.0;
    const Side inside = sign > 0 ? Side::Left : Side::Right;
    const double width = inner_width(spec, description.metadata.handedness, cum[i], inside);
    corners[i] = Corner{true, theta, sign, width, width + kCornerRadiusMargin};
    any = true;
  }
  if (!any) return {};

  // Tangent fitting: a chord too short for the tangents at both its ends shrinks both radii
  // by the same ratio.
  const auto shrink = [&](std::size_t vertex, double ratio) -> EditResult<void> {
    Corner& corner = corners[vertex];
    if (!corner.rounded) return {};
    const double before = corner.tangent();
    corner.radius *= ratio;
    if (corner.inner_width + kCornerLeastClearance > corner.radius) {
      return fail(corner_error(
          road, vertex, corner.angle,
          support::format("rounding it needs {:.1} m of straight road on each side and the "
                          "chords either side leave {:.1} m",
                          before, corner.tangent())));
    }
    return {};
  };
  if (spec.sampled_curve) {
    if (auto r = fit_sampled_curve(corners, chords, p, shrink); !r) return r;
  } else {
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const double need = corners[k].tangent() + corners[k + 1].tangent();
      if (chords[k].length >= need) continue;
      const double ratio = chords[k].length / need;
      if (auto r = shrink(k, ratio); !r) return r;
      if (auto r = shrink(k + 1, ratio); !r) return r;
    }
  }

  std::vector<Curve> pieces;
  StationMap map;
  map.pairs.emplace_back(0.0, 0.0);
  Point3 pen = p[0];
  double station = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const Corner& corner = corners[k + 1];
    const double t = corner.tangent();
    const Point3 b = along(p[k], p[k + 1], (chords[k].length - t) / chords[k].length);
    const double d = plan_distance(pen, b);
    if (d > kPointEpsilon) pieces.push_back(Curve{Line3{pen, b}});
    station += d;
    if (!corner.rounded) {
      map.pairs.emplace_back(cum[k + 1], station);
      pen = b;
      continue;
    }
    map.pairs.emplace_back(cum[k + 1] - t, station);
    const Point3 exit = along(p[k + 1], p[k + 2], t / chords[k + 1].length);
    const Arc3 arc{b, std::atan2(chords[k].direction.y, chords[k].direction.x),
                   corner.sign / corner.radius, corner.radius * corner.angle, exit.z};
    if (!(arc.horizontal_length > kPointEpsilon) || !std::isfinite(arc.horizontal_length)) {
      return fail(MapEditError::from(GeometryError::no_horizontal_extent()));
    }
    if (!std::isfinite(exit.z) || !std::isfinite(arc.heading) || !std::isfinite(arc.curvature)) {
      return fail(MapEditError::from(GeometryError::non_finite_coordinate()));
    }
    const double miss = plan_distance(Arc3::eval(arc, arc.horizontal_length).point, exit);
    if (miss > kCornerArcMiss) {
      return fail(corner_error(road, k + 1, corner.angle,
                               support::format("the arc misses the next chord by {:.3} m", miss)));
    }
    pieces.push_back(Curve{arc});
    station += arc.horizontal_length;
    map.pairs.emplace_back(cum[k + 1] + t, station);
    pen = exit;
  }

  KORVANE_TRY_ASSIGN(auto line, Curve::composite(std::move(pieces)));
  map.length = station;
  restation_road(description, index, road, std::move(line),
                 [&map](double s) { return remap_station(map, s); });
  return {};
}

}  // namespace korvane::core
