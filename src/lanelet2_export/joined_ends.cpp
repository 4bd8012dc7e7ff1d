#include "lanelet2_export/joined_ends.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/geometry/curve.hpp"
#include "core/geometry/grid_cells.hpp"
#include "support/disjoint_sets.hpp"

namespace korvane::lanelet2_export {

namespace {

// An end this close to a joined end is that end: one boundary's end as the curves of the two
// lanes that share the boundary give it (their samples agree within a micrometre), or as the
// boundary's samples give it.
constexpr double kOnEnd = 1e-5;  // metres

core::Point3 end_of(const core::Curve& curve, core::End end) {
  return end == core::End::Start ? core::Curve::start(curve) : core::Curve::end(curve);
}

std::int64_t cell(double metres) { return core::grid_cell_index(metres, kOnEnd); }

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

std::size_t JointPoints::CellHash::operator()(const PositionKey& key) const {
  return static_cast<std::size_t>(position_hash(key));
}

void JointPoints::cells_of(const core::Point3& position, std::vector<PositionKey>& out) const {
  out.clear();
  const std::int64_t x = cell(position.x);
  const std::int64_t y = cell(position.y);
  const std::int64_t z = cell(position.z);
  // Saturated at the range's ends, where a neighbour is the cell itself.
  const auto near = [](std::int64_t c, int d) {
    if (d < 0 && c == std::numeric_limits<std::int64_t>::min()) return c;
    if (d > 0 && c == std::numeric_limits<std::int64_t>::max()) return c;
    return c + d;
  };
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dz = -1; dz <= 1; ++dz) out.push_back({near(x, dx), near(y, dy), near(z, dz)});
    }
  }
}

JointPoints JointPoints::of(const core::Map& map) {
  JointPoints out;
  std::vector<std::array<std::size_t, 2>> pairs;
  std::vector<PositionKey> cells;
  std::vector<std::size_t> near;
  // The end at the position: one already entered there, else a new one, paired with every
  // end within kOnEnd of it.
  const auto enter = [&](const core::Point3& position) {
    out.cells_of(position, cells);
    near.clear();
    for (const PositionKey& key : cells) {
      const auto found = out.cells_.find(key);
      if (found == out.cells_.end()) continue;
      for (std::size_t other : found->second) {
        if (out.ends_[other] == position) return other;
        if (core::distance(out.ends_[other], position) <= kOnEnd) near.push_back(other);
      }
    }
    const std::size_t index = out.ends_.size();
    out.ends_.push_back(position);
    out.cells_[PositionKey{cell(position.x), cell(position.y), cell(position.z)}].push_back(index);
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
  std::vector<PositionKey> cells;
  cells.reserve(27);
  cells_of(position, cells);
  std::optional<std::size_t> nearest;
  double nearest_distance = 0;
  for (const PositionKey& key : cells) {
    const auto found = cells_.find(key);
    if (found == cells_.end()) continue;
    for (std::size_t end : found->second) {
      const double d = core::distance(ends_[end], position);
      if (d <= kOnEnd && (!nearest || d < nearest_distance)) {
        nearest = end;
        nearest_distance = d;
      }
    }
  }
  if (!nearest) return std::nullopt;
  return groups_[*nearest];
}

}  // namespace korvane::lanelet2_export
