/*
 * Measures polylines by station and turns stations into points and points back into stations. A
 * station_table is built once per polyline and then read by point_at_station and polyline_between;
 * it holds the polyline's address, not its points. PlanProjector and nearest_station_3d go the
 * other way, from a point to the station nearest it, in plan or in 3-D. LaneFollower joins the
 * two: it walks an edge's table forward and searches the lane's table near its last place, so its
 * calls depend on those before them.
 */
#include "sumo/polyline_measures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "core/geometry/curve_from_points.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// Runs are grouped by the same number, so a group's box spans up to 32 * 32 = 1024 segments.
constexpr std::size_t kRun = 32;  // segments per box

// The infinite distance lets the first segment looked at win, and tells step_to when none was.
struct Nearest {
  double distance = std::numeric_limits<double>::infinity();
  std::size_t segment = 0;
  double station = 0;
};

// The point of segment a → b nearest to p in 3-D: its fraction t of the way along, and how
// far p lies from it.
struct OnSegment {
  double t;
  double distance;
};

// A segment of no length gives t = 0, so the distance is the one to a.
OnSegment nearest_on_segment(const core::Point3& a, const core::Point3& b, const core::Point3& p) {
  const core::Point3 d = b - a;
  const double length_squared = core::dot(d, d);
  const double t =
      length_squared > 0 ? std::clamp(core::dot(p - a, d) / length_squared, 0.0, 1.0) : 0.0;
  return {t, core::distance(p, a + d * t)};
}

}  // namespace

// Heights do not count: points (0, 0), (3, 4), (3, 10) give stations 0, 5, 11. An empty polyline
// still gets the one station 0, so there the table holds more stations than points.
StationTable station_table(const core::Polyline3& polyline) {
  StationTable table{{0}, &polyline};
  const auto& p = polyline.points;
  for (std::size_t i = 1; i < p.size(); ++i) {
    table.stations.push_back(table.stations.back() + std::hypot(p[i].x - p[i - 1].x,
                                                                p[i].y - p[i - 1].y));
  }
  return table;
}

core::Point3 point_at_station(const StationTable& table, double s) {
  const auto& stations = table.stations;
  const auto& points = table.polyline->points;
  if (points.empty()) return {};
  // The first vertex at or past s, which leaves s in the segment that ends there: with stations 0,
  // 5, 11 and s = 8, j = 2 and t = (8 - 5) / 6 = 0.5.
  const std::size_t j = static_cast<std::size_t>(
      std::lower_bound(stations.begin(), stations.end(), s) - stations.begin());
  if (j == 0) return points.front();
  if (j >= points.size()) return points.back();
  const double s0 = stations[j - 1], s1 = stations[j];
  const double t = s0 < s1 ? (s - s0) / (s1 - s0) : 0;
  const core::Point3& a = points[j - 1];
  const core::Point3& b = points[j];
  return core::Point3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

support::Result<core::Polyline3, core::GeometryError> polyline_between(const StationTable& table,
                                                                       double a, double b) {
  std::vector<core::Point3> points{point_at_station(table, a)};
  // The stations ascend: the vertices strictly between a and b are one run.
  const std::size_t n = std::min(table.stations.size(), table.polyline->points.size());
  // Cut to the points there are, as an empty polyline has a station without a vertex.
  const auto stations = std::span(table.stations).first(n);
  const auto first = std::upper_bound(stations.begin(), stations.end(), a);
  // Searched from `first` on, so the run is empty rather than reversed where b lies before a. With
  // stations 0, 5, 11, a = 2 and b = 8 keep just the vertex at 5.
  const auto last = std::lower_bound(first, stations.end(), b);
  for (auto it = first; it < last; ++it) {
    points.push_back(table.polyline->points[static_cast<std::size_t>(it - stations.begin())]);
  }
  points.push_back(point_at_station(table, b));
  KORVANE_TRY_ASSIGN(core::Curve curve, core::polyline_through(points));
  return std::get<core::Polyline3>(std::move(curve.shape));
}

// A segment 4 m long in plan that climbs 3 m counts 5 m here and 4 m in plan_length.
double length_3d(const core::Polyline3& polyline) {
  double length = 0;
  for (std::size_t i = 1; i < polyline.points.size(); ++i) {
    length += core::distance(polyline.points[i - 1], polyline.points[i]);
  }
  return length;
}

double plan_length(const core::Polyline3& polyline) {
  double length = 0;
  for (std::size_t i = 1; i < polyline.points.size(); ++i) {
    length += core::plan_distance(polyline.points[i - 1], polyline.points[i]);
  }
  return length;
}

// The boxes and lengths are taken once from the points, and the polyline is held by reference: it
// must outlive the projector and stay unchanged. With fewer than two points the tables stay empty,
// which station() checks before it reads them.
PlanProjector::PlanProjector(const core::Polyline3& polyline) : polyline_(polyline) {
  const auto& points = polyline.points;
  if (points.size() < 2) return;
  along_.reserve(points.size() - 1);
  double along = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    along_.push_back(along);
    const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
    along += std::sqrt(dx * dx + dy * dy);
  }
  const auto widen = [](Box& box, const Box& other) {
    box.min_x = std::min(box.min_x, other.min_x);
    box.min_y = std::min(box.min_y, other.min_y);
    box.max_x = std::max(box.max_x, other.max_x);
    box.max_y = std::max(box.max_y, other.max_y);
  };
  // Neighbouring runs share a point, since segment i joins points i and i + 1: 40 points make 39
  // segments, in one run over points 0 to 32 and one over points 32 to 39.
  for (std::size_t first = 0; first + 1 < points.size(); first += kRun) {
    const std::size_t last = std::min(first + kRun, points.size() - 1);  // the run's last point
    Box box{points[first].x, points[first].y, points[first].x, points[first].y};
    for (std::size_t i = first + 1; i <= last; ++i) {
      widen(box, Box{points[i].x, points[i].y, points[i].x, points[i].y});
    }
    runs_.push_back(box);
  }
  for (std::size_t first = 0; first < runs_.size(); first += kRun) {
    Box box = runs_[first];
    for (std::size_t i = first + 1; i < std::min(first + kRun, runs_.size()); ++i) {
      widen(box, runs_[i]);
    }
    groups_.push_back(box);
  }
}

double plan_fraction(const core::Point3& a, const core::Point3& b, const core::Point3& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length_squared = dx * dx + dy * dy;
  return length_squared > 0
             ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0, 1.0)
             : 0.0;
}

double PlanProjector::station(const core::Point3& p) const {
  const auto& points = polyline_.points;
  if (points.size() < 2) return 0;
  Nearest best;
  const auto look_at = [&](std::size_t segment) {
    const core::Point3& a = points[segment];
    const core::Point3& b = points[segment + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length_squared = dx * dx + dy * dy;
    const double t = plan_fraction(a, b, p);
    const double distance = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    // Runs are not looked at in order, so a tie is settled by segment index; without that, a line
    // passing twice through one place could answer with its later station.
    if (distance < best.distance || (distance == best.distance && segment < best.segment)) {
      best = Nearest{distance, segment, along_[segment] + t * std::sqrt(length_squared)};
    }
  };
  const auto look_at_run = [&](std::size_t run) {
    const std::size_t end = std::min((run + 1) * kRun, points.size() - 1);
    for (std::size_t segment = run * kRun; segment < end; ++segment) look_at(segment);
  };
  // The squared plan distance from p to a box: a lower bound for every segment in it.
  const auto box_distance = [&](const Box& box) {
    // 0 where p lies within the box's span on that axis, so a box around p is never passed over.
    const double dx = std::max({box.min_x - p.x, 0.0, p.x - box.max_x});
    const double dy = std::max({box.min_y - p.y, 0.0, p.y - box.max_y});
    return dx * dx + dy * dy;
  };
  // A box is passed over only when it lies beyond the best distance found, with a margin for
  // the rounding of a projected point, which may stray an ulp off its box.
  const auto beyond = [&](const Box& box) {
    const double reach = best.distance * (1 + 1e-12) + 1e-12;
    // Both sides are squared, which saves a root per box. A box just as far as the best is still
    // opened, as it may hold an earlier segment that ties.
    return box_distance(box) > reach * reach;
  };
  const auto nearest = [&](const std::vector<Box>& boxes, std::size_t from, std::size_t to) {
    std::size_t found = from;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = from; i < to; ++i) {
      if (const double d = box_distance(boxes[i]); d < least) {
        least = d;
        found = i;
      }
    }
    return found;
  };
  // The run in the nearest box first, for a small bound; then every box that could hold a
  // point as near.
  const std::size_t group = nearest(groups_, 0, groups_.size());
  const std::size_t start =
      nearest(runs_, group * kRun, std::min((group + 1) * kRun, runs_.size()));
  // This run only sets the bound: the nearest box need not hold the nearest segment.
  look_at_run(start);
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    // Passing over a group spares all its runs. The bound shrinks as runs are looked at, so later
    // boxes are passed over more readily.
    if (beyond(groups_[g])) continue;
    for (std::size_t run = g * kRun; run < std::min((g + 1) * kRun, runs_.size()); ++run) {
      if (run != start && !beyond(runs_[run])) look_at_run(run);
    }
  }
  return best.station;
}

// Builds all the boxes for a single point; for many points on one line, keep one PlanProjector.
double plan_station(const core::Polyline3& polyline, const core::Point3& p) {
  return PlanProjector(polyline).station(p);
}

double nearest_station_3d(const core::Polyline3& polyline, const core::Point3& p) {
  const auto& points = polyline.points;
  Nearest best;
  double along = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto [t, distance] = nearest_on_segment(points[i], points[i + 1], p);
    const double plan = std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    // The nearest place is chosen by 3-D distance but given in plan metres: the fraction t holds
    // for both, the segment being straight.
    if (distance < best.distance) best = Nearest{distance, i, along + t * plan};
    along += plan;
  }
  return best.station;
}

// Both tables point at the shapes given, which must outlive the follower.
LaneFollower::LaneFollower(const core::Polyline3& edge, const core::Polyline3& lane,
                           double reach)
    : edge_(station_table(edge)), lane_(station_table(lane)), reach_(reach) {}

// Steps through each edge vertex before the asked station, then to the station itself, so that
// each search window covers one short move. With edge vertices at 0, 5 and 11, asking 8 steps to 5
// and then 8; asking 20 next steps to 11 and then to the edge's end.
double LaneFollower::station(double edge_station) {
  const auto& points = edge_.polyline->points;
  while (next_vertex_ < points.size() && edge_.stations[next_vertex_] < edge_station) {
    step_to(edge_.stations[next_vertex_], points[next_vertex_]);
    ++next_vertex_;
  }
  step_to(edge_station, point_at_station(edge_, edge_station));
  // step_to searches the segment holding lane_at_ from its start, so lane_at_ may slip back within
  // it; the maximum keeps the answers from doing so.
  given_ = std::max(given_, lane_at_);
  return given_;
}

void LaneFollower::step_to(double edge_station, const core::Point3& p) {
  const auto& points = lane_.polyline->points;
  const auto& stations = lane_.stations;
  if (points.size() < 2) return;
  // Never back along the lane: where its turns lie close together (a spiral tightening), an
  // earlier turn may lie nearer the edge's point than the lane's own place beside it.
  const double from = lane_at_;
  // With the lane at 10, the edge moving from 12 to 15 and a reach of 4, the window ends at 10 + 3
  // + 4 = 17.
  const double to = lane_at_ + std::max(edge_station - edge_at_, 0.0) + reach_;
  // The segments that reach into [from, to]: the first one ending past `from` on.
  auto first = std::upper_bound(stations.begin(), stations.end(), from);
  std::size_t i = first == stations.begin() ? 0 : static_cast<std::size_t>(first - stations.begin()) - 1;
  Nearest best;
  // A segment that starts within the window is searched whole, so the place found may lie past
  // `to`.
  for (; i + 1 < points.size() && stations[i] <= to; ++i) {
    const auto [t, distance] = nearest_on_segment(points[i], points[i + 1], p);
    if (distance < best.distance) {
      best = Nearest{distance, i, stations[i] + t * (stations[i + 1] - stations[i])};
    }
  }
  // At the lane's last station no segment is left to look at, and the place stays as it was.
  if (best.distance < std::numeric_limits<double>::infinity()) lane_at_ = best.station;
  edge_at_ = edge_station;
}

std::optional<double> plan_crossing(const core::Point3& p, const core::Point3& q,
                                    const core::Point3& a, const core::Point3& b) {
  const core::Point3 e = q - p, f = b - a;
  const double den = core::plan_cross(e, f);
  // Written as a negation so that a NaN also gives no crossing; a segment of no plan length has
  // den = 0 and ends here too.
  if (!(std::fabs(den) > 1e-15)) return std::nullopt;
  const double t = core::plan_cross(a - p, f) / den;
  const double u = core::plan_cross(a - p, e) / den;
  // For p (0, 0), q (10, 0), a (4, -5), b (4, 5): den = 100, t = 40 / 100 = 0.4 and u = 50 / 100 =
  // 0.5, a crossing 4 m along pq.
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return t;
}

}  // namespace korvane::sumo
