#include "sumo/curve_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

#include "core/map/junction.hpp"
#include "sumo/joint_shapes.hpp"
#include "sumo/simple_outline.hpp"
#include "sumo/node_passes.hpp"
#include "sumo/nodes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/winding_cuts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kProfileWindow = 4.0;
constexpr std::size_t kShortestRun = 15;  // entries; shorter runs are joined to a neighbour

double floored_speed(double speed) {
  return std::max(kLeastCurveSpeed, std::floor(speed * 10) / 10);
}

// Runs of equal flags over whole metres, kept as a list so that joining two is cheap; the short
// ones wait in an ordered set, shortest (then first) in front.
class Runs {
 public:
  explicit Runs(const std::vector<bool>& slow) {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (!runs_.empty() && runs_.back().slow == slow[i]) {
        runs_.back().end = i + 1;
      } else {
        runs_.push_back(Run{i, i + 1, slow[i], runs_.size() - 1, runs_.size() + 1, true});
      }
    }
    if (!runs_.empty()) {
      runs_.front().prev = kNone;
      runs_.back().next = kNone;
    }
    count_ = runs_.size();
    last_ = runs_.empty() ? 0 : runs_.size() - 1;
    for (std::size_t r = 0; r < runs_.size(); ++r) offer(r);
  }

  // Step 3: while a run is shorter than 15 entries, the shortest is joined to a neighbour as
  // one slow run, which then takes in a slow neighbour.
  void join_short_runs() {
    while (count_ >= 2 && !short_.empty()) {
      const std::size_t r = std::get<2>(*short_.begin());
      const Run& run = runs_[r];
      std::size_t partner;
      if (run.prev == kNone) {
        partner = run.next;
      } else if (run.next == kNone) {
        partner = run.prev;
      } else {
        partner = size(run.next) < size(run.prev) ? run.next : run.prev;
      }
      std::size_t joined = join(std::min(r, partner), std::max(r, partner));
      runs_[joined].slow = true;
      if (const std::size_t prev = runs_[joined].prev; prev != kNone && runs_[prev].slow) {
        joined = join(prev, joined);
      }
      if (const std::size_t next = runs_[joined].next; next != kNone && runs_[next].slow) {
        joined = join(joined, next);
      }
      offer(joined);
    }
  }

  // Step 4: the last runs joined back while the last starts after z.
  void end_before(double z) {
    if (count_ < 2) return;
    while (count_ > 1 && static_cast<double>(runs_[last_].start) > z) {
      join(runs_[last_].prev, last_);
    }
  }

  std::vector<std::pair<double, double>> intervals(double length) const {
    std::vector<std::pair<double, double>> out;
    for (std::size_t r = runs_.empty() ? kNone : 0; r != kNone; r = runs_[r].next) {
      out.emplace_back(static_cast<double>(runs_[r].start), static_cast<double>(runs_[r].end));
    }
    if (!out.empty()) out.back().second = length;
    return out;
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  struct Run {
    std::size_t start, end;
    bool slow;
    std::size_t prev, next;
    bool alive;
  };

  std::size_t size(std::size_t r) const { return runs_[r].end - runs_[r].start; }

  void offer(std::size_t r) {
    if (size(r) < kShortestRun) short_.emplace(size(r), runs_[r].start, r);
  }

  void withdraw(std::size_t r) { short_.erase({size(r), runs_[r].start, r}); }

  // Joins run b into the run a just before it; returns a.
  std::size_t join(std::size_t a, std::size_t b) {
    withdraw(a);
    withdraw(b);
    runs_[a].end = runs_[b].end;
    runs_[a].next = runs_[b].next;
    if (runs_[b].next != kNone) runs_[runs_[b].next].prev = a;
    if (b == last_) last_ = a;
    runs_[b].alive = false;
    --count_;
    return a;
  }

  std::vector<Run> runs_;
  std::set<std::tuple<std::size_t, std::size_t, std::size_t>> short_;  // size, start, run
  std::size_t count_ = 0;
  std::size_t last_ = 0;
};

struct LaneTable {
  StationTable table;
  std::vector<double> profile;
};

// The intervals cut further where a stretch winds round onto itself (winding_parts), each such
// stretch into parts that share its turning (winding_cuts); one interval, the whole edge, into
// the edge's `whole_parts` (edge_parts). The last interval's parts start no later than z, so
// that the last holds every stop line: the parts before it share the stretch up to z.
support::Result<std::vector<std::pair<double, double>>, SumoError> unwound(
    const SumoEdge& edge, const StationTable& edge_table,
    const std::vector<std::pair<double, double>>& intervals, double z, std::size_t whole_parts) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    const auto [from, to] = intervals[i];
    std::optional<core::Polyline3> piece;
    if (intervals.size() > 1) {
      KORVANE_TRY_ASSIGN(piece, polyline_between(edge_table, from, to));
    }
    const core::Polyline3& stretch = piece ? *piece : edge.shape;
    const std::size_t parts = piece ? winding_parts(stretch) : whole_parts;
    if (parts == 1) {
      out.emplace_back(from, to);
      continue;
    }
    std::vector<double> cuts = winding_cuts(stretch, parts);
    if (i + 1 == intervals.size() && z > from && z < from + cuts.back()) {
      KORVANE_TRY_ASSIGN(const core::Polyline3 before, polyline_between(edge_table, from, z));
      cuts = winding_cuts(before, parts - 1);
      cuts.push_back(z - from);
    }
    double start = from;
    for (const double cut : cuts) {
      out.emplace_back(start, from + cut);
      start = from + cut;
    }
    out.emplace_back(start, to);
  }
  return out;
}

// A stretch shorter than the joint tolerance makes no piece: it joins the piece before it
// (the first one, the piece after it).
std::vector<std::pair<double, double>> without_slivers(
    const std::vector<std::pair<double, double>>& intervals) {
  std::vector<std::pair<double, double>> out;
  const auto sliver = [](const std::pair<double, double>& i) {
    return i.second - i.first < core::kJointTolerance;
  };
  for (const auto& interval : intervals) {
    if (!out.empty() && (sliver(interval) || sliver(out.back()))) {
      out.back().second = interval.second;
    } else {
      out.push_back(interval);
    }
  }
  return out;
}

// The stretches the edge is written as: at the speeds its bends allow under an acceleration a,
// else whole; a stretch that winds round onto itself in parts (unwound), the edge being cut
// into `parts` (edge_parts); and, where the outlines of its nodes are given, a stretch that passes a
// node of its own cut again (node_pass_cuts). z: 0.1 m before the edge's most upstream stop
// line, which the last stretch holds. Whether a stretch passes a node of its own is said in
// `passes`.
support::Result<std::vector<std::pair<double, double>>, SumoError> edge_intervals(
    const SumoEdge& edge, const StationTable& edge_table, std::optional<double> a, double z,
    std::size_t parts, const EdgeEnds* ends, bool* passes) {
  std::vector<std::pair<double, double>> intervals{{0.0, edge_table.length()}};
  if (a) {
    double reference = edge.speed;
    for (const SumoLane& lane : edge.lanes) {
      reference = std::max(reference, lane.speed.value_or(edge.speed));
    }
    intervals = curve_runs(speed_profile(edge_table, *a), edge_table.length(), reference, z);
  }
  if (parts > 1) {
    KORVANE_TRY_ASSIGN(intervals, unwound(edge, edge_table, intervals, z, parts));
  }
  if (ends) {
    const std::size_t before = intervals.size();
    intervals = node_pass_cuts(edge, intervals, *ends);
    if (passes) *passes = intervals.size() > before;
  }
  return without_slivers(intervals);
}

// Where each cut lies on each lane, the edge's stations `cuts` ascending: projected in plan;
// on an edge that winds or passes a node of its own, followed along the lane from its start
// (LaneFollower), since the plan alone cannot tell its turns apart.
std::vector<double> lane_cuts(const SumoEdge& edge, const StationTable& edge_table,
                              std::size_t lane, bool follow, const std::vector<double>& cuts) {
  std::vector<double> out;
  out.reserve(cuts.size());
  const core::Polyline3& shape = edge.lanes[lane].shape;
  if (follow) {
    LaneFollower follower(edge.shape, shape, follow_reach(edge));
    for (const double cut : cuts) out.push_back(follower.station(cut));
  } else {
    const PlanProjector plan(shape);
    for (const double cut : cuts) out.push_back(plan.station(point_at_station(edge_table, cut)));
  }
  return out;
}

// The edge's pieces, cut into the stretches of edge_intervals. Without stop offsets (an edge
// not yet in the network), no stop line holds the last piece; without the outlines of its
// nodes, no stretch is looked at for passing them.
support::Result<std::vector<EdgePiece>, SumoError> pieces_of(
    const std::map<LaneSlot, StopOffset>* stop_offsets, const SumoEdge& edge, std::uint64_t index,
    std::optional<double> a, std::size_t parts, const EdgeEnds* ends) {
  const bool winds = parts > 1;
  const StationTable edge_table = station_table(edge.shape);
  std::vector<StationTable> lane_tables;
  lane_tables.reserve(edge.lanes.size());
  for (const SumoLane& lane : edge.lanes) lane_tables.push_back(station_table(lane.shape));

  // The pieces end at the last one holding every stop line: 0.1 m before each stop line.
  double z = kInfinity;
  for (auto it = stop_offsets ? stop_offsets->lower_bound(LaneSlot{index, 0})
                              : std::map<LaneSlot, StopOffset>::const_iterator();
       stop_offsets && it != stop_offsets->end() && it->first.edge == index; ++it) {
    if (it->first.lane >= edge.lanes.size()) continue;
    const StationTable& lane = lane_tables[it->first.lane];
    const core::Point3 q = point_at_station(lane, lane.length() - it->second.offset - 0.1);
    z = std::min(z, winds ? nearest_station_3d(edge.shape, q) : plan_station(edge.shape, q));
  }

  bool passes = false;
  KORVANE_TRY_ASSIGN(const auto intervals,
                     edge_intervals(edge, edge_table, a, z, parts, ends, &passes));
  std::vector<double> cuts;
  for (std::size_t k = 1; k < intervals.size(); ++k) cuts.push_back(intervals[k].first);

  // Where each piece starts on each lane.
  std::vector<std::vector<double>> lane_stations(edge.lanes.size());
  for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
    std::vector<double>& stations = lane_stations[l];
    stations.push_back(0);
    if (!cuts.empty()) {
      const std::vector<double> on_lane = lane_cuts(edge, edge_table, l, winds || passes, cuts);
      stations.insert(stations.end(), on_lane.begin(), on_lane.end());
    }
    stations.push_back(lane_tables[l].length());
  }
  std::vector<std::vector<double>> lane_profiles;
  lane_profiles.reserve(edge.lanes.size());
  if (a) {
    for (const StationTable& table : lane_tables) lane_profiles.push_back(speed_profile(table, *a));
  }

  std::vector<EdgePiece> pieces;
  pieces.reserve(intervals.size());
  const bool whole = intervals.size() == 1;
  for (std::size_t k = 0; k < intervals.size(); ++k) {
    EdgePiece piece;
    piece.id = k == 0 ? edge.id : support::format("{}.p{}", edge.id, k);
    piece.from = k == 0 ? edge.from : support::format("n_{}_p{}", edge.id, k);
    piece.to = k + 1 == intervals.size() ? edge.to : support::format("n_{}_p{}", edge.id, k + 1);
    if (whole) {
      piece.shape = edge.shape;
    } else {
      KORVANE_TRY_ASSIGN(piece.shape,
                         polyline_between(edge_table, intervals[k].first, intervals[k].second));
    }
    for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
      const double sa = lane_stations[l][k], sb = lane_stations[l][k + 1];
      if (whole) {
        piece.lane_shapes.push_back(edge.lanes[l].shape);
      } else {
        KORVANE_TRY_ASSIGN(core::Polyline3 shape, polyline_between(lane_tables[l], sa, sb));
        piece.lane_shapes.push_back(std::move(shape));
      }
      if (!a) {
        piece.lane_limits.push_back(PieceLaneLimit{});
        continue;
      }
      const std::vector<double>& profile = lane_profiles[l];
      const double last = static_cast<double>(profile.size() - 1);
      const double ceil_a = std::ceil(sa) < 0 ? 0 : std::ceil(sa);
      const double lo = std::min(ceil_a, last);
      double hi = std::max(std::ceil(sb) - 1, 0.0);
      if (hi < lo) hi = ceil_a;
      hi = std::min(hi, last);
      double least = kInfinity;
      for (auto i = static_cast<std::size_t>(lo); static_cast<double>(i) <= hi; ++i) {
        if (!std::isnan(profile[i])) least = std::min(least, profile[i]);
      }
      const double speed = floored_speed(least);
      const double lane_speed = edge.lanes[l].speed.value_or(edge.speed);
      piece.lane_limits.push_back(PieceLaneLimit{lane_speed - 0.5 > speed, speed});
    }
    for (const core::Polyline3& shape : piece.lane_shapes) {
      piece.length = std::max(piece.length, length_3d(shape));
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The outline of the node between pieces k - 1 and k: a strip across the mouths of the two
// pieces' lanes there (joint_shapes.hpp); none where they make none.
std::vector<core::Point3> piece_joint(const SumoEdge& edge, const std::vector<EdgePiece>& pieces,
                                      std::size_t k) {
  std::vector<std::vector<Mouth>> places;
  for (const bool at_end : {true, false}) {
    const EdgePiece& piece = pieces[at_end ? k - 1 : k];
    std::vector<MouthLane> lanes;
    for (std::size_t l = 0; l < piece.lane_shapes.size(); ++l) {
      lanes.push_back(MouthLane{&piece.lane_shapes[l], edge.lanes[l].width});
    }
    const std::optional<Mouth> mouth = lanes_mouth(lanes, at_end);
    if (!mouth) return {};
    places.push_back({*mouth});
  }
  return simple_outline(joint_outline(places, pieces[k].shape.points.front()));
}

EdgePiece whole_edge(const SumoEdge& edge) {
  EdgePiece piece{edge.id, edge.from, edge.to, edge.shape, {}, {}, 0};
  for (const SumoLane& lane : edge.lanes) {
    piece.lane_shapes.push_back(lane.shape);
    piece.lane_limits.push_back(PieceLaneLimit{});
    piece.length = std::max(piece.length, length_3d(lane.shape));
  }
  return piece;
}

}  // namespace

double curvature_at(const StationTable& table, double s, double w) {
  const double lo = std::max(s - w, 0.0);
  const double hi = std::min(s + w, table.length());
  if (w > hi - lo) return 0;
  const core::Point3 p0 = point_at_station(table, lo);
  const core::Point3 p1 = point_at_station(table, s);
  const core::Point3 p2 = point_at_station(table, hi);
  const double product =
      core::plan_distance(p0, p1) * core::plan_distance(p1, p2) * core::plan_distance(p0, p2);
  if (product < 1e-12) return 0;
  return 2 * std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) / product;
}

std::vector<double> speed_profile(const StationTable& table, double a) {
  const double length = table.length();
  const std::size_t n = length >= 0 ? static_cast<std::size_t>(std::floor(length)) : 0;
  std::vector<double> profile(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const double k = curvature_at(table, static_cast<double>(i), kProfileWindow);
    profile[i] = k > 1e-9 ? std::sqrt(a / k) : kInfinity;
  }
  return profile;
}

std::vector<std::pair<double, double>> curve_runs(const std::vector<double>& profile,
                                                  double length, double reference_speed,
                                                  double z) {
  const double threshold = reference_speed - 0.5;
  std::vector<bool> slow(profile.size());
  for (std::size_t i = 0; i < profile.size(); ++i) slow[i] = threshold > profile[i];
  Runs runs(slow);
  runs.join_short_runs();
  runs.end_before(z);
  return runs.intervals(length);
}

double last_part_length(const SumoEdge& edge, std::size_t lane, const EdgeEnds& ends) {
  const core::Polyline3& shape = edge.lanes[lane].shape;
  const std::size_t parts = edge_parts(edge);
  const StationTable edge_table = station_table(edge.shape);
  bool passes = false;
  const auto intervals =
      edge_intervals(edge, edge_table, std::nullopt, kInfinity, parts, &ends, &passes);
  if (!intervals) return 0.0;
  if (intervals->size() < 2) return length_3d(shape);
  std::vector<double> cuts;
  for (std::size_t k = 1; k < intervals->size(); ++k) cuts.push_back((*intervals)[k].first);
  const StationTable lane_table = station_table(shape);
  const double from = lane_cuts(edge, edge_table, lane, parts > 1 || passes, cuts).back();
  const auto last = polyline_between(lane_table, from, lane_table.length());
  return last ? length_3d(*last) : 0.0;
}

std::optional<double> curve_speed(const core::Polyline3& polyline, double a) {
  const StationTable table = station_table(polyline);
  const double length = table.length();
  const double w = std::min(length / 3, kProfileWindow);
  if (w < 1 || length - w < w) return std::nullopt;
  double most = 0;
  for (std::size_t i = 0; w + static_cast<double>(i) <= length - w; ++i) {
    const double k = curvature_at(table, w + static_cast<double>(i), w);
    if (!std::isnan(k)) most = std::max(most, k);
  }
  if (!(most > 1e-9)) return std::nullopt;
  return floored_speed(std::sqrt(a / most));
}

support::Result<void, SumoError> check_pieces(const SumoEdge& edge, std::optional<double> a) {
  const std::size_t parts = edge_parts(edge);
  if (!a && parts == 1) return {};
  KORVANE_TRY(pieces_of(nullptr, edge, 0, a, parts, nullptr));
  return {};
}

support::Result<void, SumoError> cut_curves(SumoNetwork& network) {
  const NodeOutlines outlines = node_outlines(network);
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    SumoEdge& edge = network.edges[e];
    const std::size_t parts = edge_parts(edge);
    const EdgeEnds ends = edge_ends(outlines, edge);
    if (!network.curve_lateral_acceleration && parts == 1 &&
        node_pass_cuts(edge, {{0.0, plan_length(edge.shape)}}, ends).size() == 1) {
      edge.pieces = {whole_edge(edge)};
      continue;
    }
    auto cut = pieces_of(&network.stop_offsets, edge, e, network.curve_lateral_acceleration, parts,
                         &ends);
    // The edge was checked whole and where it winds (check_pieces); a cut beside a node that
    // the geometry cannot make leaves the edge as netconvert would have it, not the export
    // refused.
    if (!cut) {
      cut = pieces_of(&network.stop_offsets, edge, e, network.curve_lateral_acceleration, parts,
                      nullptr);
    }
    if (!cut) return support::fail(said_at(cut.error(), edge_place(network.map, edge)));
    std::vector<EdgePiece> pieces = std::move(*cut);
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      add_node(network, pieces[k].from, pieces[k].shape.points.front(), SumoNode::Kind::Plain,
               false, std::nullopt);
      network.nodes.at(pieces[k].from).shape.points = piece_joint(edge, pieces, k);
    }
    network.edges[e].pieces = std::move(pieces);
  }
  return {};
}

}  // namespace korvane::sumo
