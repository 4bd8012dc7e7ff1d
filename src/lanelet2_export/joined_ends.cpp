#include "lanelet2_export/joined_ends.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry/curve.hpp"
#include "support/disjoint_sets.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::lanelet2_export {

namespace {

// The cells ends are filed in, each centred on its multiple of kCell: as large as the map's joint
// tolerance, so that the ends near a position lie, but for a few in a hundred, in the
// position's own cell.
constexpr double kCell = core::kJointTolerance;
// How near a cell's edge, in cells, a position's search reaches across it: kOnEnd, with room
// for the rounding of the division.
constexpr double kCellReach = 1.5 * kOnEnd / kCell;

core::Point3 end_of(const core::Curve& curve, core::End end) {
  return end == core::End::Start ? core::Curve::start(curve) : core::Curve::end(curve);
}

// The cell a coordinate lies in: the nearest whole number of cells, halves away from zero
// (saturated; NaN in cell 0).
std::int64_t cell(double metres) {
  return support::saturating_cast<std::int64_t>(std::round(metres / kCell));
}

// The cells on one axis a coordinate within kOnEnd of this one may lie in: its own, and the
// neighbour across whichever edge of it lies within reach.
std::array<std::int64_t, 2> cells_within_reach(double metres) {
  const std::int64_t own = cell(metres);
  const double offset = metres / kCell - static_cast<double>(own);  // -0.5 to 0.5
  if (offset + kCellReach >= 0.5 && own < std::numeric_limits<std::int64_t>::max()) {
    return {own, own + 1};
  }
  if (offset - kCellReach <= -0.5 && own > std::numeric_limits<std::int64_t>::min()) {
    return {own - 1, own};
  }
  return {own, own};
}

}  // namespace

std::optional<core::Point3> way_at_end(const core::Curve& centre, core::End end, double step) {
  const double length = core::Curve::length(centre);
  const double reach = std::isfinite(length) ? std::fmin(kWayReach, length) : 0.0;
  const bool start = end == core::End::Start;
  const core::Point3 own = end_of(centre, end);
  if (const auto beyond = core::Curve::sample_at(centre, start ? reach : length - reach, step);
      beyond) {
    const core::Point3 way = start ? beyond.value().point - own : own - beyond.value().point;
    const double across = std::hypot(way.x, way.y);
    if (across > kOnEnd) return core::Point3{way.x / across, way.y / across, 0};
  }
  auto tangent = start ? core::Curve::start_tangent(centre) : core::Curve::end_tangent(centre);
  if (!tangent) return std::nullopt;
  return tangent.value();
}

bool short_lane(const core::Lane& lane) {
  const core::Curve& centre = lane.centerline;
  return core::distance(core::Curve::start(centre), core::Curve::end(centre)) <= kOnePointLength &&
         core::Curve::length(centre) <= kOnePointLength;
}

std::vector<core::LaneId> lanes_running_back(const core::Map& map,
                                             const std::function<bool(const core::Lane&)>& which) {
  // Of each lane asked about, at its start (0) and its end (1), how many of the lanes joined
  // there run on the way it runs (0) and against it (1), in plan.
  std::unordered_map<core::LaneId, std::array<std::array<int, 2>, 2>> runs;
  const double step = map.metadata.sampling.max_segment_length;
  const auto count = [&](const core::LaneEndpoint& at, const core::LaneEndpoint& other) {
    const core::Lane* lane = map.lanes.get(at.lane);
    if (lane == nullptr || !which(*lane)) return;
    const core::Lane* beyond = map.lanes.get(other.lane);
    if (beyond == nullptr) return;
    // Out of the lane through its end, and into the other through its end.
    const std::optional<core::Point3> out_of = way_at_end(lane->centerline, at.end, step);
    const std::optional<core::Point3> into = way_at_end(beyond->centerline, other.end, step);
    if (!out_of || !into) return;
    const double along = core::plan_dot(*out_of, *into) * (at.end == core::End::End ? 1 : -1) *
                         (other.end == core::End::Start ? 1 : -1);
    std::array<int, 2>& at_end = runs[lane->id][at.end == core::End::End ? 1 : 0];
    if (along > 0) ++at_end[0];
    if (along < 0) ++at_end[1];
  };
  for (const core::LaneConnection& connection : map.connections) {
    count(connection.from, connection.to);
    count(connection.to, connection.from);
  }
  std::vector<core::LaneId> out;
  for (const core::Lane& lane : map.lanes) {
    const auto run = runs.find(lane.id);
    if (run == runs.end()) continue;
    const auto against = [](const std::array<int, 2>& at) { return at[0] == 0 && at[1] > 0; };
    if (against(run->second[0]) && against(run->second[1])) out.push_back(lane.id);
  }
  return out;
}

std::optional<JoinedEnds> joined_ends(const core::Map& map,
                                      const core::LaneConnection& connection) {
  const core::Lane* from = map.lanes.get(connection.from.lane);
  const core::Lane* to = map.lanes.get(connection.to.lane);
  if (from == nullptr || to == nullptr) return std::nullopt;
  const core::Point3 a_left = end_of(from->left_boundary, connection.from.end);
  const core::Point3 a_right = end_of(from->right_boundary, connection.from.end);
  const core::Point3 b_left = end_of(to->left_boundary, connection.to.end);
  const core::Point3 b_right = end_of(to->right_boundary, connection.to.end);
  // fmax and fmin let a number win over NaN.
  const double same = std::fmax(core::distance(a_left, b_left), core::distance(a_right, b_right));
  const double crossed =
      std::fmax(core::distance(a_left, b_right), core::distance(a_right, b_left));
  JoinedEnds out;
  out.gap = std::fmin(same, crossed);
  if (out.gap == crossed && !(same == crossed)) {
    out.pairs = {{{a_left, b_right}, {a_right, b_left}}};
  } else {
    out.pairs = {{{a_left, b_left}, {a_right, b_right}}};
  }
  return out;
}

template <typename Visit>
void JointPoints::visit_near(const core::Point3& position, Visit&& visit) const {
  // Every cell a point within kOnEnd of the position can lie in: one to eight.
  const auto [x0, x1] = cells_within_reach(position.x);
  const auto [y0, y1] = cells_within_reach(position.y);
  const auto [z0, z1] = cells_within_reach(position.z);
  for (const std::int64_t x : {x0, x1}) {
    for (const std::int64_t y : {y0, y1}) {
      for (const std::int64_t z : {z0, z1}) {
        if (const auto first = cells_.find(PositionKey{x, y, z})) {
          for (std::size_t end = *first - 1; end != kNoEnd; end = next_in_cell_[end]) {
            if (visit(end)) return;
          }
        }
        if (z1 == z0) break;
      }
      if (y1 == y0) break;
    }
    if (x1 == x0) break;
  }
}

void JointPoints::file(std::size_t end) {
  const core::Point3& position = ends_[end];
  const PositionKey key{cell(position.x), cell(position.y), cell(position.z)};
  next_in_cell_.push_back(kNoEnd);
  const PointIndex::Probe probe = cells_.probe(key);
  if (probe.id == 0) {
    cells_.fill(probe, key, static_cast<lanelet2::PrimitiveId>(end + 1));
    return;
  }
  std::size_t last = static_cast<std::size_t>(probe.id - 1);
  while (next_in_cell_[last] != kNoEnd) last = next_in_cell_[last];
  next_in_cell_[last] = end;
}

std::size_t JointPoints::enter(const core::Point3& position, std::vector<Pair>& pairs) {
  std::optional<std::size_t> same;
  const std::size_t before = pairs.size();
  visit_near(position, [&](std::size_t other) {
    if (ends_[other] == position) {
      same = other;
      return true;
    }
    if (core::distance(ends_[other], position) <= kOnEnd) {
      pairs.push_back({other, ends_.size(), false, false, std::nullopt});
    }
    return false;
  });
  if (same) {
    pairs.resize(before);
    return *same;
  }
  const std::size_t index = ends_.size();
  ends_.push_back(position);
  file(index);
  return index;
}

void JointPoints::settle(const std::vector<Pair>& pairs) {
  support::DisjointSets sets(ends_.size());
  for (const Pair& pair : pairs) {
    if (!pair.join) sets.join(pair.a, pair.b);
  }
  // The short sides whose two ends lie apart so far, listed under the group of each end.
  std::vector<std::vector<std::size_t>> sides_at(ends_.size());
  for (std::size_t k = 0; k < short_sides_.size(); ++k) {
    const std::size_t start = sets.root(short_sides_[k][0]);
    const std::size_t end = sets.root(short_sides_[k][1]);
    if (start == end) continue;
    sides_at[start].push_back(k);
    sides_at[end].push_back(k);
  }
  // The joins in order, each made unless it would make one point of a short side's two ends.
  std::vector<bool> made(pairs.size(), true);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!pairs[i].join) continue;
    std::size_t a = sets.root(pairs[i].a);
    std::size_t b = sets.root(pairs[i].b);
    if (a == b) continue;
    if (sides_at[b].size() < sides_at[a].size()) std::swap(a, b);
    const bool across = std::any_of(sides_at[a].begin(), sides_at[a].end(), [&](std::size_t k) {
      const std::size_t start = sets.root(short_sides_[k][0]);
      const std::size_t end = sets.root(short_sides_[k][1]);
      return (start == a && end == b) || (start == b && end == a);
    });
    if (across) {
      made[i] = false;
      continue;
    }
    // The shorter list (a's) appended to the longer, which the joined group keeps.
    sides_at[b].insert(sides_at[b].end(), sides_at[a].begin(), sides_at[a].end());
    std::vector<std::size_t>().swap(sides_at[a]);
    if (const std::size_t root = sets.join(a, b); root != b) std::swap(sides_at[root], sides_at[b]);
  }
  roots_.clear();
  roots_.reserve(ends_.size());
  groups_.assign(ends_.size(), Group{});
  any_placed_ = false;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const std::size_t root = sets.root(i);
    roots_.push_back(root);
    Group& group = groups_[root];
    // The root is the lowest end of its group, so it is met first.
    group.low = root == i ? ends_[i] : core::Point3{std::fmin(group.low.x, ends_[i].x),
                                                    std::fmin(group.low.y, ends_[i].y),
                                                    std::fmin(group.low.z, ends_[i].z)};
    group.high = root == i ? ends_[i] : core::Point3{std::fmax(group.high.x, ends_[i].x),
                                                     std::fmax(group.high.y, ends_[i].y),
                                                     std::fmax(group.high.z, ends_[i].z)};
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!made[i]) continue;
    const Pair& pair = pairs[i];
    Group& group = groups_[roots_[pair.a]];
    group.apart = group.apart || pair.apart || pair.one_point.has_value();
    if (!group.one_point) group.one_point = pair.one_point;
    any_placed_ = any_placed_ || group.apart;
  }
}

void JointPoints::collapse(const core::Lane& lane, std::vector<Pair>& pairs) {
  if (!collapsed_.insert(lane.id).second) return;
  for (const core::Curve* side : {&lane.left_boundary, &lane.right_boundary}) {
    const std::size_t start = enter(core::Curve::start(*side), pairs);
    const std::size_t end = enter(core::Curve::end(*side), pairs);
    pairs.push_back({start, end, true, false, lane.id});
  }
}

double JointPoints::spread(std::optional<std::size_t> group) const {
  if (!group || groups_[*group].apart) return 0;
  const Group& g = groups_[*group];
  return core::distance(g.low, g.high) + kOnEnd;
}

bool JointPoints::collapse_turned_lanes(const core::Map& map, std::vector<Pair>& pairs) {
  // Collapsed once all are found: collapsing enters ends the groups do not hold yet.
  std::vector<const core::Lane*> turned_lanes;
  for (const core::Lane& lane : map.lanes) {
    if (collapsed_.contains(lane.id)) continue;
    bool turned = false;
    for (const core::Curve* side : {&lane.left_boundary, &lane.right_boundary}) {
      const core::Point3 start = core::Curve::start(*side);
      const core::Point3 end = core::Curve::end(*side);
      const std::optional<std::size_t> first = group_at(start);
      const std::optional<std::size_t> last = group_at(end);
      if (!first && !last) continue;
      // A short lane's side whose start and end are one point already: no length there.
      if (first == last) {
        turned = turned || short_lane(lane);
        continue;
      }
      // Where the side's ends are written: at a placed group's point, else at the end of its
      // group written first, which lies anywhere in the group's box (spread).
      const core::Point3 from = (first ? placed(*first) : std::nullopt).value_or(start);
      const core::Point3 to = (last ? placed(*last) : std::nullopt).value_or(end);
      const double spreads = spread(first) + spread(last);
      // Only a short side, no longer than its ends may move, can be turned round by the moves.
      const double length = core::Curve::length(*side);
      const double moves = core::distance(from, start) + core::distance(to, end) + spreads;
      const core::Point3 chord = end - start;
      const double chord_length = std::sqrt(core::plan_dot(chord, chord));
      turned = turned || (length <= kOnePointLength && length <= moves + core::kJointTolerance &&
                          core::plan_dot(to - from, chord) <= spreads * chord_length);
    }
    if (turned) turned_lanes.push_back(&lane);
  }
  for (const core::Lane* lane : turned_lanes) collapse(*lane, pairs);
  return !turned_lanes.empty();
}

JointPoints JointPoints::of(const core::Map& map) {
  JointPoints out;
  std::vector<Pair> pairs;
  for (const core::LaneConnection& connection : map.connections) {
    const std::optional<JoinedEnds> ends = joined_ends(map, connection);
    if (!ends || !ends->shared()) continue;
    for (const auto& [a, b] : ends->pairs) {
      const std::size_t first = out.enter(a, pairs);
      const std::size_t second = out.enter(b, pairs);
      pairs.push_back(
          {first, second, core::distance(a, b) > core::kJointTolerance, true, std::nullopt});
    }
  }
  std::unordered_set<core::LaneId> short_lanes;
  for (const core::Lane& lane : map.lanes) {
    if (!short_lane(lane)) continue;
    short_lanes.insert(lane.id);
    for (const core::Curve* side : {&lane.left_boundary, &lane.right_boundary}) {
      const std::optional<std::size_t> start = out.nearest_end(core::Curve::start(*side));
      const std::optional<std::size_t> end = out.nearest_end(core::Curve::end(*side));
      if (start && end && start != end) out.short_sides_.push_back({*start, *end});
    }
  }
  if (!short_lanes.empty()) {
    const auto asked = [&](const core::Lane& lane) { return short_lanes.contains(lane.id); };
    for (const core::LaneId& id : lanes_running_back(map, asked)) {
      out.collapse(*map.lanes.get(id), pairs);
    }
  }
  out.settle(pairs);
  // A short lane may come out turned round where its ends are written; each lane written as
  // one point moves the points it is joined at, which may turn another.
  for (std::size_t round = 0; round <= map.lanes.size() && out.collapse_turned_lanes(map, pairs);
       ++round) {
    out.settle(pairs);
  }
  return out;
}

std::optional<std::size_t> JointPoints::nearest_end(const core::Point3& position) const {
  if (ends_.empty()) return std::nullopt;
  std::optional<std::size_t> nearest;
  double nearest_distance = 0;
  visit_near(position, [&](std::size_t end) {
    const double d = core::distance(ends_[end], position);
    if (d <= kOnEnd && (!nearest || d < nearest_distance)) {
      nearest = end;
      nearest_distance = d;
    }
    return false;
  });
  return nearest;
}

std::optional<std::size_t> JointPoints::group_at(const core::Point3& position) const {
  const std::optional<std::size_t> nearest = nearest_end(position);
  if (!nearest) return std::nullopt;
  return roots_[*nearest];
}

bool JointPoints::joined(const core::Point3& a, const core::Point3& b) const {
  const std::optional<std::size_t> group = group_at(a);
  return group && group == group_at(b);
}

std::optional<core::Point3> JointPoints::placed(std::size_t group) const {
  const Group& g = groups_[group];
  if (!g.apart) return std::nullopt;
  return (g.low + g.high) * 0.5;
}

}  // namespace korvane::lanelet2_export
