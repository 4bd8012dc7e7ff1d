// Where the map's lane graph joins two lanes, as Lanelet2 must see it. Lanelet2 follows one
// lanelet into another only where the first one's bounds end on the very points the second
// one's start from, so the export makes the boundary ends a connection joins one point each
// wherever they lie within the map's joint tolerance (core::kJointTolerance, the tolerance the
// builder links lane sections by and validation holds the map's joins to), however they
// round; the format warnings name every other join.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/junction.hpp"
#include "core/map/map.hpp"
#include "lanelet2_export/point_index.hpp"

namespace korvane::lanelet2_export {

// The boundary ends one connection joins: for each of the two boundary pairs, the from lane's
// end and the to lane's, paired as they meet (left with left, or left with right where one lane
// is entered against the other's direction, as pedestrians walk a sidewalk), and how far apart
// the farther pair lies.
struct JoinedEnds {
  std::array<std::array<core::Point3, 2>, 2> pairs;
  double gap = 0;

  // Whether the export makes each pair one point.
  bool shared() const { return gap <= core::kJointTolerance; }
};

// The ends the connection joins, at the ends of the two lanes it names; nothing when either
// lane is not on the map.
std::optional<JoinedEnds> joined_ends(const core::Map& map, const core::LaneConnection& connection);

// Every boundary end that a shared join makes one point, in groups: ends a join pairs, directly
// or through other joins, and ends within a hundredth of a millimetre of one another (one
// boundary's end as two lanes' curves give it) are one group.
class JointPoints {
 public:
  JointPoints() = default;
  // The groups of the map's shared joins.
  static JointPoints of(const core::Map& map);

  // The group of the joined end nearest the position, when one lies within a hundredth of a
  // millimetre of it; nothing otherwise.
  std::optional<std::size_t> group_at(const core::Point3& position) const;

 private:
  // Calls `visit` with every end filed in a cell a point within a hundredth of a millimetre of
  // the position can lie in, until it returns true.
  template <typename Visit>
  void visit_near(const core::Point3& position, Visit&& visit) const;

  // Files the end in its cell, after the cell's other ends.
  void file(std::size_t end);

  static constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);
  std::vector<core::Point3> ends_;
  std::vector<std::size_t> groups_;  // each end's group
  // Each cell's first end (its index + 1), and after each end the next in its cell.
  PointIndex cells_;
  std::vector<std::size_t> next_in_cell_;
};

}  // namespace korvane::lanelet2_export
