#include "corridors/planner/terminal_turns.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "core/geometry/width_profile.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::PlanPoint;

namespace {

constexpr double kLeastRadius = 10.0;  // m, of a turn through a terminal
constexpr int kSamples = 200;          // along a turn's cubic

// Where a lane leaves or enters a junction, and its heading of travel there.
struct LaneEnd {
  PlanPoint p;
  PlanPoint d;  // unit
};

// The lateral position of lane k's centre, left positive: the lanes of each side stack
// outward from the reference line in list order, on the side their direction takes.
double lane_centre(const PlanRoad& road, std::size_t k, core::Direction right_hand) {
  const auto side_of = [right_hand](const core::LaneSpec& lane) {
    return lane.side.value_or(lane.direction == right_hand ? core::Side::Right : core::Side::Left);
  };
  const core::Side side = side_of(road.lanes[k]);
  double out = 0;
  for (std::size_t i = 0; i < k; ++i) {
    if (side_of(road.lanes[i]) == side) out += core::WidthProfile::width_at(road.lanes[i].width, 0);
  }
  out += core::WidthProfile::width_at(road.lanes[k].width, 0) / 2;
  return side == core::Side::Left ? out : -out;
}

// Lane k's end the movement leaves by (`leaving`) or enters by.
std::optional<LaneEnd> lane_end(const PlanRoad& road, std::size_t k, bool leaving,
                                core::Direction right_hand) {
  if (k >= road.lanes.size() || road.points.size() < 2) return std::nullopt;
  const bool forward = road.lanes[k].direction == core::Direction::Forward;
  const bool at_end = leaving == forward;
  const core::Point3& a = at_end ? road.points[road.points.size() - 2] : road.points[0];
  const core::Point3& b = at_end ? road.points.back() : road.points[1];
  const double n = std::hypot(b.x - a.x, b.y - a.y);
  if (!(n > 0)) return std::nullopt;
  const PlanPoint along{(b.x - a.x) / n, (b.y - a.y) / n};
  const core::Point3& end = at_end ? b : a;
  const double t = lane_centre(road, k, right_hand);
  const PlanPoint p{end.x - t * along.y, end.y + t * along.x};
  return LaneEnd{p, forward ? along : PlanPoint{-along.x, -along.y}};
}

// The least radius of the cubic from one lane end to the other.
double least_radius(const LaneEnd& from, const LaneEnd& to) {
  const double d = std::hypot(to.p.x - from.p.x, to.p.y - from.p.y);
  const PlanPoint p0 = from.p;
  const PlanPoint p1{p0.x + from.d.x * d / 3, p0.y + from.d.y * d / 3};
  const PlanPoint p3 = to.p;
  const PlanPoint p2{p3.x - to.d.x * d / 3, p3.y - to.d.y * d / 3};
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    const double u = 1 - t;
    const double dx = 3 * u * u * (p1.x - p0.x) + 6 * u * t * (p2.x - p1.x) + 3 * t * t * (p3.x - p2.x);
    const double dy = 3 * u * u * (p1.y - p0.y) + 6 * u * t * (p2.y - p1.y) + 3 * t * t * (p3.y - p2.y);
    const double ddx = 6 * u * (p2.x - 2 * p1.x + p0.x) + 6 * t * (p3.x - 2 * p2.x + p1.x);
    const double ddy = 6 * u * (p2.y - 2 * p1.y + p0.y) + 6 * t * (p3.y - 2 * p2.y + p1.y);
    const double bend = std::fabs(dx * ddy - dy * ddx);
    if (bend > 0) least = std::fmin(least, std::pow(dx * dx + dy * dy, 1.5) / bend);
  }
  return least;
}

}  // namespace

void note_tight_terminals(PlanContext& ctx) {
  const std::unordered_set<std::string> crossroads(ctx.plan.crossroads.begin(),
                                                   ctx.plan.crossroads.end());
  std::unordered_map<std::string, const PlanRoad*> roads;
  for (const PlanRoad& road : ctx.plan.roads) roads.emplace(road.name, &road);
  const core::Direction right_hand = ctx.handedness == core::Handedness::RightHand
                                         ? core::Direction::Forward
                                         : core::Direction::Backward;
  // The tightest turn of each junction, the junctions in the order they were named.
  std::unordered_map<std::string, double> tightest;
  for (const PlanConnection& c : ctx.plan.connections) {
    const auto* m = std::get_if<Movement>(&c);
    if (!m || !(crossroads.contains(m->from_road) || crossroads.contains(m->to_road))) continue;
    const auto from = roads.find(m->from_road);
    const auto to = roads.find(m->to_road);
    if (from == roads.end() || to == roads.end()) continue;
    const auto a = lane_end(*from->second, m->from_lane, true, right_hand);
    const auto b = lane_end(*to->second, m->to_lane, false, right_hand);
    if (!a || !b) continue;
    const double r = least_radius(*a, *b);
    auto [it, fresh] = tightest.emplace(m->junction, r);
    if (!fresh) it->second = std::fmin(it->second, r);
  }
  for (const std::string& junction : ctx.plan.junctions) {
    const auto found = tightest.find(junction);
    if (found == tightest.end() || !(found->second < kLeastRadius)) continue;
    ctx.plan.notes.push_back(support::format(
        "{}: a turn through the terminal has a radius of {:.1} m, under {:.0} m", junction,
        found->second, kLeastRadius));
  }
}

}  // namespace korvane::environment
