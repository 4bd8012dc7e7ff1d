#include "sumo/node_passes.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// No more cuts than this are made in one edge: each is made at the middle of a stretch clear
// of the node passed, so a shape needs as many passes as this to reach it.
constexpr std::size_t kMostCuts = 64;

// Stretches shorter than this between a pass and the end it passes are not cut: there is no
// room for a node between them.
constexpr double kLeastRoom = 0.01;

using Interval = std::pair<double, double>;

double half_width(const SumoEdge& edge) {
  double width = 0;
  for (const SumoLane& lane : edge.lanes) width += lane.width;
  return width / 2;
}

}  // namespace

double lane_spread(const SumoEdge& edge) {
  const auto& shape = edge.shape.points;
  double spread = 0;
  if (shape.empty()) return spread;
  for (const SumoLane& lane : edge.lanes) {
    if (lane.shape.points.empty()) continue;
    spread = std::max({spread, core::plan_distance(lane.shape.points.front(), shape.front()),
                       core::plan_distance(lane.shape.points.back(), shape.back())});
  }
  return spread;
}

namespace {

// The stretches of [a, b] that lie within `radius` of `centre` in plan, in order.
std::vector<Interval> within(const StationTable& table, double a, double b,
                             const core::Point3& centre, double radius) {
  std::vector<Interval> out;
  const auto& points = table.polyline->points;
  const auto& stations = table.stations;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double s0 = stations[i], s1 = stations[i + 1];
    if (!(s1 > s0) || s1 < a || s0 > b) continue;
    // |p + t d - c|^2 < r^2 over t in [0, 1], as the roots of a quadratic in t.
    const double dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    const double px = points[i].x - centre.x, py = points[i].y - centre.y;
    const double qa = dx * dx + dy * dy;
    const double qb = 2 * (dx * px + dy * py);
    const double qc = px * px + py * py - radius * radius;
    const double discriminant = qb * qb - 4 * qa * qc;
    if (!(discriminant > 0)) continue;
    const double root = std::sqrt(discriminant);
    const double t0 = std::max((-qb - root) / (2 * qa), 0.0);
    const double t1 = std::min((-qb + root) / (2 * qa), 1.0);
    if (!(t0 < t1)) continue;
    const double from = std::max(s0 + t0 * (s1 - s0), a);
    const double to = std::min(s0 + t1 * (s1 - s0), b);
    if (!(from < to)) continue;
    if (!out.empty() && from <= out.back().second + 1e-9) {
      out.back().second = std::max(out.back().second, to);
    } else {
      out.emplace_back(from, to);
    }
  }
  return out;
}

struct Cutter {
  const StationTable& table;
  double half_width;  // of the edge: the reach of a node between two of its pieces
  double widen;       // how much farther than a node's reach its pass is looked for
  std::size_t cuts = 0;
  std::vector<Interval> out;

  NodeReach joint_at(double station) const { return {point_at_station(table, station), half_width}; }

  // Where [a, b] is cut so that it no longer passes `from`, the node it starts at: midway
  // between where it leaves that node's reach and where it comes back; none when it does not.
  std::optional<double> from_cut(double a, double b, const NodeReach& from) const {
    const auto near = within(table, a, b, from.centre, from.radius + widen);
    std::size_t k = 0;
    double left = a;
    if (!near.empty() && near.front().first <= a + 1e-9) {
      left = near.front().second;
      k = 1;
    }
    if (k >= near.size() || near[k].first - left < kLeastRoom) return std::nullopt;
    return (left + near[k].first) / 2;
  }

  // The same for `to`, the node it ends at: midway between where it last passes that node's
  // reach and where it comes in to end there.
  std::optional<double> to_cut(double a, double b, const NodeReach& to) const {
    const auto near = within(table, a, b, to.centre, to.radius + widen);
    std::size_t n = near.size();
    double enters = b;
    if (n > 0 && near.back().second >= b - 1e-9) {
      enters = near.back().first;
      --n;
    }
    if (n == 0 || enters - near[n - 1].second < kLeastRoom) return std::nullopt;
    return (near[n - 1].second + enters) / 2;
  }

  void cut(double a, double b, const NodeReach& from, const NodeReach& to) {
    std::optional<double> at;
    if (cuts < kMostCuts) {
      at = from_cut(a, b, from);
      if (!at) at = to_cut(a, b, to);
    }
    if (!at) {
      out.emplace_back(a, b);
      return;
    }
    ++cuts;
    const NodeReach joint = joint_at(*at);
    cut(a, *at, from, joint);
    cut(*at, b, joint, to);
  }
};

}  // namespace

NodeReaches node_reaches(const SumoNetwork& network) {
  NodeReaches reaches;
  const auto reach_to = [&](const std::string& id, const core::Point3& end, double half) {
    const auto node = network.nodes.find(id);
    if (node == network.nodes.end()) return;
    auto [at, added] = reaches.try_emplace(id, NodeReach{node->second.position, 0});
    at->second.radius =
        std::max(at->second.radius, core::plan_distance(node->second.position, end) + half);
  };
  for (const SumoEdge& edge : network.edges) {
    if (edge.shape.points.empty()) continue;
    const double half = half_width(edge);
    reach_to(edge.from, edge.shape.points.front(), half);
    reach_to(edge.to, edge.shape.points.back(), half);
  }
  return reaches;
}

EdgeEnds edge_ends(const NodeReaches& reaches, const SumoEdge& edge) {
  const auto reach = [&](const std::string& id, bool front) {
    if (const auto found = reaches.find(id); found != reaches.end()) return found->second;
    const auto& points = edge.shape.points;
    if (points.empty()) return NodeReach{};
    return NodeReach{front ? points.front() : points.back(), 0};
  };
  return EdgeEnds{reach(edge.from, true), reach(edge.to, false)};
}

std::vector<std::pair<double, double>> node_pass_cuts(
    const SumoEdge& edge, const std::vector<std::pair<double, double>>& intervals,
    const EdgeEnds& ends) {
  const StationTable table = station_table(edge.shape);
  Cutter cutter{table, half_width(edge), lane_spread(edge) + kPassMargin, 0, {}};
  for (std::size_t k = 0; k < intervals.size(); ++k) {
    const auto [a, b] = intervals[k];
    cutter.cut(a, b, k == 0 ? ends.from : cutter.joint_at(a),
               k + 1 == intervals.size() ? ends.to : cutter.joint_at(b));
  }
  return std::move(cutter.out);
}

}  // namespace korvane::sumo
