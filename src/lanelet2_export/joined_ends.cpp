#include "lanelet2_export/joined_ends.hpp"

#include <cmath>
#include <cstdint>

#include "core/geometry/curve.hpp"
#include "core/geometry/grid_cells.hpp"
#include "support/disjoint_sets.hpp"

namespace korvane::lanelet2_export {

namespace {

// An end this close to a joined end is that end: one boundary's end as the curves of the two
// lanes that share the boundary give it (their samples agree within a micrometre), or as the
// boundary's samples give it.
constexpr double kOnEnd = 1e-5;  // metres

// The cells ends are filed in: as large as the map's joint tolerance, so that the ends near a
// position lie, but for one in fifty, in the position's own cell.
constexpr double kCell = core::kJointTolerance;

core::Point3 end_of(const core::Curve& curve, core::End end) {
  return end == core::End::Start ? core::Curve::start(curve) : core::Curve::end(curve);
}

std::int64_t cell(double metres) { return core::grid_cell_index(metres, kCell); }

}  // namespace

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
  // Every cell a point within kOnEnd of the position can lie in.
  const std::int64_t x0 = cell(position.x - kOnEnd), x1 = cell(position.x + kOnEnd);
  const std::int64_t y0 = cell(position.y - kOnEnd), y1 = cell(position.y + kOnEnd);
  const std::int64_t z0 = cell(position.z - kOnEnd), z1 = cell(position.z + kOnEnd);
  for (std::int64_t x = x0;; ++x) {
    for (std::int64_t y = y0;; ++y) {
      for (std::int64_t z = z0;; ++z) {
        if (const auto first = cells_.find(PositionKey{x, y, z})) {
          for (std::size_t end = *first - 1; end != kNoEnd; end = next_in_cell_[end]) {
            if (visit(end)) return;
          }
        }
        if (z == z1) break;
      }
      if (y == y1) break;
    }
    if (x == x1) break;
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

JointPoints JointPoints::of(const core::Map& map) {
  JointPoints out;
  std::vector<std::array<std::size_t, 2>> pairs;
  std::vector<std::size_t> near;
  // The end at the position: one already entered there, else a new one, paired with every
  // end within kOnEnd of it.
  const auto enter = [&](const core::Point3& position) {
    near.clear();
    std::optional<std::size_t> same;
    out.visit_near(position, [&](std::size_t other) {
      if (out.ends_[other] == position) {
        same = other;
        return true;
      }
      if (core::distance(out.ends_[other], position) <= kOnEnd) near.push_back(other);
      return false;
    });
    if (same) return *same;
    const std::size_t index = out.ends_.size();
    out.ends_.push_back(position);
    out.file(index);
    for (std::size_t other : near) pairs.push_back({other, index});
    return index;
  };
  for (const core::LaneConnection& connection : map.connections) {
    const std::optional<JoinedEnds> ends = joined_ends(map, connection);
    if (!ends || !ends->shared()) continue;
    for (const auto& [a, b] : ends->pairs) {
      const std::size_t first = enter(a);
      const std::size_t second = enter(b);
      pairs.push_back({first, second});
    }
  }
  support::DisjointSets sets(out.ends_.size());
  for (const auto& [a, b] : pairs) sets.join(a, b);
  out.groups_.reserve(out.ends_.size());
  for (std::size_t i = 0; i < out.ends_.size(); ++i) out.groups_.push_back(sets.root(i));
  return out;
}

std::optional<std::size_t> JointPoints::group_at(const core::Point3& position) const {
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
  if (!nearest) return std::nullopt;
  return groups_[*nearest];
}

}  // namespace korvane::lanelet2_export
