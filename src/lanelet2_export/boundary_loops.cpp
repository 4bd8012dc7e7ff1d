#include "lanelet2_export/boundary_loops.hpp"

#include "core/geometry/point.hpp"
#include "core/map/junction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace korvane::lanelet2_export {

namespace {

// A segment shorter than this says nothing of the way a line runs.
constexpr double kLeastSegment = 1e-6;  // metres
// The two sides of a loop at its crossing lie within this height of one another; a line that
// crosses itself further apart passes over itself.
constexpr double kLoopRise = 1.0;  // metres

bool long_enough(const core::Point3& segment) {
  return std::hypot(segment.x, segment.y) > kLeastSegment;
}

// The vertices that turn the line back by more than a right angle (its segments on either
// side, leaving out those too short to say which way it runs, running against one another).
std::vector<std::size_t> turning_back(const core::Polyline3& line) {
  std::vector<std::size_t> out;
  std::optional<core::Point3> before;
  for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
    const core::Point3 segment = line.points[i + 1] - line.points[i];
    if (!long_enough(segment)) continue;
    if (before && core::plan_dot(*before, segment) < 0) out.push_back(i);
    before = segment;
  }
  return out;
}

// Where segments a0-a1 and b0-b1 cross in plan: the share along each; nothing when they do not
// cross or run parallel.
std::optional<std::pair<double, double>> crossing(const core::Point3& a0, const core::Point3& a1,
                                                  const core::Point3& b0, const core::Point3& b1) {
  const core::Point3 r = a1 - a0;
  const core::Point3 s = b1 - b0;
  const double denominator = core::plan_cross(r, s);
  if (denominator == 0 || !std::isfinite(denominator)) return std::nullopt;
  const core::Point3 q = b0 - a0;
  const double t = core::plan_cross(q, s) / denominator;
  const double u = core::plan_cross(q, r) / denominator;
  if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1)) return std::nullopt;
  return std::pair{t, u};
}

// The loop out of the segment `first`: the first segment after the next that comes back
// across it in plan with a vertex turning the line back between them, at about its height
// (not the line passing over itself), and where along `first` it crosses.
std::optional<std::pair<std::size_t, double>> loop_from(const std::vector<core::Point3>& points,
                                                        std::span<const std::size_t> turns,
                                                        std::size_t first) {
  const auto turn = std::upper_bound(turns.begin(), turns.end(), first);
  if (turn == turns.end()) return std::nullopt;
  for (std::size_t j = std::max(first + 2, *turn); j + 1 < points.size(); ++j) {
    const auto shares = crossing(points[first], points[first + 1], points[j], points[j + 1]);
    if (!shares) continue;
    const core::Point3 at = points[first] + (points[first + 1] - points[first]) * shares->first;
    const core::Point3 back = points[j] + (points[j + 1] - points[j]) * shares->second;
    if (std::fabs(at.z - back.z) <= kLoopRise) return std::pair{j, shares->first};
  }
  return std::nullopt;
}

// The nearest segment of the centre line to the point, its direction in plan.
core::Point3 nearest_direction(const core::Polyline3& centre, const core::Point3& p) {
  double best = std::numeric_limits<double>::infinity();
  core::Point3 direction{};
  for (std::size_t i = 0; i + 1 < centre.points.size(); ++i) {
    const core::Point3& a = centre.points[i];
    const core::Point3 ab = centre.points[i + 1] - a;
    const double length2 = core::plan_dot(ab, ab);
    if (!(length2 > 0)) continue;
    const double t = std::clamp(core::plan_dot(p - a, ab) / length2, 0.0, 1.0);
    const core::Point3 off = p - (a + ab * t);
    const double d = std::hypot(off.x, off.y);
    if (d < best) {
      best = d;
      direction = ab;
    }
  }
  return direction;
}

}  // namespace

bool driven(const core::Lane& lane) {
  return lane.lane_type == core::LaneType::Driving || lane.lane_type == core::LaneType::Biking;
}

std::optional<core::Polyline3> without_loops(const core::Polyline3& line,
                                             std::vector<double>* at) {
  if (line.points.size() < 4) return std::nullopt;
  const std::vector<std::size_t> turns = turning_back(line);
  if (turns.empty()) return std::nullopt;
  std::vector<core::Point3> out;
  out.reserve(line.points.size());
  std::vector<double> places;
  const std::vector<core::Point3>& points = line.points;
  bool cut = false;
  std::size_t i = 0;
  while (i + 1 < points.size()) {
    out.push_back(points[i]);
    places.push_back(static_cast<double>(i));
    const auto loop = loop_from(points, turns, i);
    if (!loop) {
      ++i;
      continue;
    }
    // On from where the loop comes back across: the crossing, then the far segment's end.
    const auto [j, t] = *loop;
    const core::Point3 crossing = points[i] + (points[i + 1] - points[i]) * t;
    if (core::distance(crossing, out.back()) > 0) {
      out.push_back(crossing);
      places.push_back(static_cast<double>(i) + t);
    }
    cut = true;
    i = j + 1;
  }
  out.push_back(points.back());
  places.push_back(static_cast<double>(points.size() - 1));
  if (!cut) return std::nullopt;
  if (at != nullptr) *at = std::move(places);
  return core::Polyline3{std::move(out)};
}

namespace {

// The length each stretch of consecutive segments running against the centre line runs back
// along it, handed to `back` in order; stops when `back` says so.
template <class Back>
void backward_runs(const core::Polyline3& bound, const core::Polyline3& centre, const Back& back) {
  const bool alike = bound.points.size() == centre.points.size();
  double run = 0;
  for (std::size_t i = 0; i + 1 < bound.points.size(); ++i) {
    const core::Point3 segment = bound.points[i + 1] - bound.points[i];
    if (!long_enough(segment)) continue;
    const core::Point3 along =
        alike ? centre.points[i + 1] - centre.points[i]
              : nearest_direction(centre, (bound.points[i] + bound.points[i + 1]) * 0.5);
    const double length = std::hypot(along.x, along.y);
    const double ahead = length > 0 ? core::plan_dot(segment, along) / length : 0;
    if (ahead < 0) {
      run -= ahead;
      continue;
    }
    if (run > 0 && back(run)) return;
    run = 0;
  }
  if (run > 0) back(run);
}

}  // namespace

bool runs_against(const core::Polyline3& bound, const core::Polyline3& centre) {
  bool found = false;
  backward_runs(bound, centre, [&](double) { return found = true; });
  return found;
}

bool folds_back(const core::Polyline3& bound, const core::Polyline3& centre) {
  bool found = false;
  backward_runs(bound, centre, [&](double run) { return found = run > core::kJointTolerance; });
  return found;
}

}  // namespace korvane::lanelet2_export
