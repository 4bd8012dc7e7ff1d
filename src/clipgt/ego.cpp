#include "clipgt/ego.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "core/geometry/curve.hpp"
#include "core/geometry/frames.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/map/driven_route.hpp"
#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "core/map/route_refusal.hpp"
#include "export/geometry_place.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

using core::LaneId;
using core::Point3;
using support::fail;
using support::format;

// Consecutive route points closer than this (3-D) are one point.
constexpr double kSamePoint = 1e-6;

struct RoutePoint {
  Point3 position;
  double roll = 0;      // radians
  Point3 tangent;       // the lane's own direction of travel there, unit
  std::size_t lane = 0; // its position in the route
  double station = 0;   // of the lane's road
};

ClipGtError missing_lane(const LaneId& lane) {
  return ClipGtError::no_ego_route(core::missing_route_lane(lane));
}

// The road's superelevation at `station`; a profile without pieces does not roll.
double superelevation_at(const core::Road& road, double station) {
  if (road.superelevation.pieces.empty()) return 0;
  return core::Poly3Profile::value_at(road.superelevation, station);
}

// The points of the route's lanes, a lane shorter than a route drives passed over
// (core/map/driven_route.hpp): its lanes either side are joined, as the lane it continues.
support::Result<std::vector<RoutePoint>, ClipGtError> route_points(
    const core::Map& map, const std::vector<LaneId>& route) {
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<RoutePoint> points;
  for (std::size_t k = 0; k < route.size(); ++k) {
    const LaneId& id = route[k];
    const core::Lane* lane = map.lanes.get(id);
    if (lane == nullptr) return fail(missing_lane(id));
    if (core::driven_length(*lane) < core::kShortestDriven) continue;
    const core::Road* road = map.roads.get(lane->road);
    if (road == nullptr) return fail(ClipGtError::no_ego_route(format("{} has no road", id)));
    auto sampled = core::Curve::sample(lane->centerline, step);
    if (!sampled) return fail(said_at(ClipGtError(sampled.error()), exports::lane_place(*lane)));
    std::vector<core::CurveSample> samples = std::move(sampled).value();
    const bool backward = lane->direction == core::Direction::Backward;
    if (backward) std::reverse(samples.begin(), samples.end());
    for (const core::CurveSample& sample : samples) {
      if (!points.empty() && core::distance(points.back().position, sample.point) < kSamePoint) {
        continue;
      }
      const double station = sample.station + lane->station_range.first;
      const Point3 tangent = backward ? -sample.tangent : sample.tangent;
      points.push_back({sample.point, superelevation_at(*road, station), tangent, k, station});
    }
  }
  return points;
}

double plan_length(const Point3& v) { return std::hypot(v.x, v.y); }

// Whether a segment rises (or falls) more than it runs: steeper than any road, as where two
// lanes meet one above the other, whether at one point in plan or a few millimetres or
// centimetres apart (a banked road's lane beside a level one's).
bool steeper_than_a_road(const Point3& d) { return std::fabs(d.z) > plan_length(d); }

Point3 segment(std::span<const RoutePoint> points, std::size_t k) {
  return points[k + 1].position - points[k].position;
}

// Whether segment k (from point k to k + 1) is a step rather than a stretch of road, so that
// its direction is the step's and not the road's: it is steeper than a road, or it runs back
// against the segments either side of it, as where a lane steps from one plan-view piece's
// frame to the next's round the outside of a turn. Any other segment, a gap between lanes
// that do not meet included, is driven along its chord.
bool is_step(std::span<const RoutePoint> points, std::size_t k) {
  const Point3 d = segment(points, k);
  if (steeper_than_a_road(d)) return true;
  return k > 0 && k + 2 < points.size() && core::plan_dot(d, segment(points, k - 1)) < 0 &&
         core::plan_dot(d, segment(points, k + 1)) < 0;
}

// Where the segment from a to b lies, for a message: the point it leaves, and the one it
// reaches when that lies on another lane.
std::string segment_place(const core::Map& map, const std::vector<LaneId>& route,
                          const RoutePoint& a, const RoutePoint& b) {
  const auto place = [&](const RoutePoint& p) {
    return exports::lane_place(*map.lanes.get(route[p.lane]), p.station);
  };
  if (a.lane == b.lane) return place(a);
  return format("{} where it meets {}", place(a), place(b));
}

// The direction segment k is driven in: its own, or at a step the road's there: that of the
// segment before it, else after it, that is no step and runs in plan, else the lane's own at
// either end (of the lane left, or of the one climbed onto when the lane left runs straight
// up).
support::Result<Point3, core::GeometryError> segment_direction(std::span<const RoutePoint> points,
                                                               std::size_t k) {
  if (!is_step(points, k)) {
    const auto tangent = core::unit(segment(points, k));
    if (!tangent) return fail(core::GeometryError::zero_length_vector());
    return *tangent;
  }
  // A segment that is no step runs at least as far in plan as it rises.
  const auto road_way = [&](std::size_t j) {
    return is_step(points, j) ? std::nullopt : core::unit(segment(points, j));
  };
  if (k > 0) {
    if (const auto way = road_way(k - 1)) return *way;
  }
  if (k + 2 < points.size()) {
    if (const auto way = road_way(k + 1)) return *way;
  }
  for (const RoutePoint* p : {&points[k], &points[k + 1]}) {
    if (plan_length(p->tangent) >= core::kVerticalTangent) return p->tangent;
  }
  return fail(core::GeometryError::vertical_tangent());
}

// The rolled frame of segment k at `origin`.
support::Result<Quaternion, core::GeometryError> segment_orientation(
    std::span<const RoutePoint> points, std::size_t k, const Point3& origin, double roll) {
  KORVANE_TRY_ASSIGN(const Point3 tangent, segment_direction(points, k));
  KORVANE_TRY_ASSIGN(const core::Frame frame, core::frame_from_tangent(origin, tangent));
  const core::Frame rolled = core::roll_frame(frame, roll);
  return quaternion_from_axes(rolled.tangent, rolled.left, rolled.up);
}

// i x `micros_per_frame` rounded half away from zero, saturated to 64 bits.
std::int64_t frame_timestamp(std::size_t i, double micros_per_frame) {
  const double micros = std::round(static_cast<double>(i) * micros_per_frame);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (micros >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (micros < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(micros);
}

// The refusals (NoEgoRoute) of a speed and a frame rate that are not usable.
ClipGtError speed_refusal(double speed) {
  if (speed > 0 && std::isfinite(speed)) {
    return ClipGtError::no_ego_route(
        format("a speed of {} m/s is slower than a clip is driven at, at least {} m/s", speed,
               kSlowestEgoSpeed));
  }
  return ClipGtError::no_ego_route(format("a speed of {} m/s gets nowhere", speed));
}

ClipGtError frame_rate_refusal(double frame_rate) {
  if (frame_rate > 0 && std::isfinite(frame_rate)) {
    return ClipGtError::no_ego_route(
        format("a frame rate of {} Hz is lower than a clip is timed at, at least {} Hz",
               frame_rate, kLowestFrameRate));
  }
  return ClipGtError::no_ego_route(format("a frame rate of {} Hz has no frames", frame_rate));
}

}  // namespace

bool usable_speed(double speed) { return speed >= kSlowestEgoSpeed && std::isfinite(speed); }

bool usable_frame_rate(double frame_rate) {
  return frame_rate >= kLowestFrameRate && std::isfinite(frame_rate);
}

Quaternion quaternion_from_axes(const Point3& t, const Point3& l, const Point3& u) {
  const double trace = t.x + l.y + u.z;
  if (trace > 0) {
    const double s = 2 * std::sqrt(trace + 1);
    return {(l.z - u.y) / s, (u.x - t.z) / s, (t.y - l.x) / s, s / 4};
  }
  if (t.x > l.y && t.x > u.z) {
    const double s = 2 * std::sqrt(1 + t.x - l.y - u.z);
    return {s / 4, (t.y + l.x) / s, (t.z + u.x) / s, (l.z - u.y) / s};
  }
  if (l.y > u.z) {
    const double s = 2 * std::sqrt(1 + l.y - t.x - u.z);
    return {(l.x + t.y) / s, s / 4, (u.y + l.z) / s, (u.x - t.z) / s};
  }
  const double s = 2 * std::sqrt(1 + u.z - t.x - l.y);
  return {(u.x + t.z) / s, (l.z + u.y) / s, s / 4, (t.y - l.x) / s};
}

support::Result<std::vector<EgoPose>, ClipGtError> ego_track(const core::Map& map,
                                                             const std::vector<LaneId>& route,
                                                             double speed, double frame_rate) {
  if (route.empty()) return fail(ClipGtError::no_ego_route(std::string(core::kEmptyRoute)));
  if (!usable_speed(speed)) return fail(speed_refusal(speed));
  if (!usable_frame_rate(frame_rate)) return fail(frame_rate_refusal(frame_rate));
  KORVANE_TRY_ASSIGN(const std::vector<RoutePoint> points, route_points(map, route));
  const std::size_t n = points.size();
  if (n < 2) return fail(ClipGtError::no_ego_route("the route is shorter than one segment"));

  std::vector<double> lengths(n, 0.0);
  for (std::size_t j = 1; j < n; ++j) {
    lengths[j] = lengths[j - 1] + core::distance(points[j - 1].position, points[j].position);
  }
  const double total = lengths.back();
  const double step = speed / frame_rate;
  // Counted in floating point first: a tiny step gives more frames than any integer holds.
  const double frames = std::floor(total / step) + 1;
  if (!(frames <= kMostEgoFrames)) {
    return fail(ClipGtError::no_ego_route(format(
        "the route would take {} frames at this speed and frame rate, and a clip holds at most "
        "10000000",
        frames)));
  }
  const auto count = static_cast<std::size_t>(frames);
  const double micros_per_frame = 1'000'000 / frame_rate;

  std::vector<EgoPose> poses;
  poses.reserve(count);
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = std::min(static_cast<double>(i) * step, total);
    while (k + 2 < n && d > lengths[k + 1]) ++k;
    const double span = lengths[k + 1] - lengths[k];
    const double t = span > 0 ? std::clamp((d - lengths[k]) / span, 0.0, 1.0) : 0.0;
    const RoutePoint& a = points[k];
    const RoutePoint& b = points[k + 1];
    const Point3 position = a.position + t * (b.position - a.position);
    const double roll = a.roll + t * (b.roll - a.roll);
    const auto orientation = segment_orientation(points, k, position, roll);
    if (!orientation) {
      return fail(said_at(ClipGtError(orientation.error()), segment_place(map, route, a, b)));
    }
    poses.push_back({frame_timestamp(i, micros_per_frame), position, *orientation});
  }
  return poses;
}

support::Result<std::vector<LaneId>, ClipGtError> scenario_route(const core::Map& map,
                                                                 const ClipScenario& scenario) {
  if (scenario.route) {
    if (const auto* lanes = std::get_if<std::vector<LaneId>>(&*scenario.route)) return *lanes;
    const LaneId& start = std::get<EgoStart>(*scenario.route).lane;
    if (map.lanes.get(start) == nullptr) return fail(missing_lane(start));
    return core::lane_route(map, start);
  }
  auto found = core::default_driven_route(map);
  if (!found) return fail(ClipGtError::no_ego_route(std::move(found).error()));
  return std::move(found).value();
}

support::Result<std::vector<EgoPose>, ClipGtError> scenario_ego_track(
    const core::Map& map, const ClipScenario& scenario) {
  KORVANE_TRY_ASSIGN(const std::vector<LaneId> route, scenario_route(map, scenario));
  return ego_track(map, route, scenario.speed, scenario.frame_rate);
}

support::Result<std::vector<EgoStep>, ClipGtError> ego_route_steps(
    const core::Map& map, const std::vector<LaneId>& route) {
  KORVANE_TRY_ASSIGN(const std::vector<RoutePoint> points, route_points(map, route));
  std::vector<EgoStep> steps;
  for (std::size_t j = 1; j < points.size(); ++j) {
    const RoutePoint& a = points[j - 1];
    const RoutePoint& b = points[j];
    const double rise = b.position.z - a.position.z;
    if (!steeper_than_a_road(b.position - a.position) || std::fabs(rise) < core::kJointTolerance) {
      continue;
    }
    steps.push_back({route[a.lane], a.station, route[b.lane], b.station, rise});
  }
  return steps;
}

}  // namespace korvane::clipgt
