// Where the map's lane graph joins two lanes, as Lanelet2 must see it. Lanelet2 follows one
// lanelet into another only where the first one's bounds end on the very points the second
// one's start from, so the export makes the boundary ends a connection joins one point each
// wherever they lie within kJoinReach of each other, however they round. Ends within the map's
// joint tolerance (core::kJointTolerance, the tolerance the builder links lane sections by and
// validation holds the map's joins to) meet where the first boundary written puts them; ends
// further apart meet halfway, each moved by half the gap. The format warnings name every join
// moved more than a centimetre and every join left apart.
//
// A lane Lanelet2 cannot take the right way round once its ends are placed is written as one
// point on each side, its start and its end made one: a short lane that runs back against the
// lanes joined at both its ends (a plan view jumping back a few millimetres over a sliver of a
// section), a short lane whose ends, at the points they are joined at, may come out in the
// wrong order (moved there, or put where the first boundary end written there lies), and a
// short lane a side of which has no length (its start and end one point already). Such a lane
// has no lanelet (a lanelet of one point follows itself in lanelet2's routing graph): the
// lanes joined at its ends meet across it. A lane that runs on and cannot come out turned,
// however short, keeps its length.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/junction.hpp"
#include "core/map/map.hpp"
#include "lanelet2_export/point_index.hpp"

namespace korvane::lanelet2_export {

// How far apart the ends of two lanes the map joins may lie and still be made one point.
inline constexpr double kJoinReach = 0.1;  // metres
// The longest side of a lane the export may write as one point: one whose two ends are each
// moved by up to its reach.
inline constexpr double kOnePointLength = 2 * kJoinReach;  // metres
// An end this close to a joined end is that end: one boundary's end as the curves of the two
// lanes that share the boundary give it (their samples agree within a micrometre), or as the
// boundary's samples give it. A side no longer than this has no length.
inline constexpr double kOnEnd = 1e-5;  // metres

// The boundary ends one connection joins: for each of the two boundary pairs, the from lane's
// end and the to lane's, paired as they meet (left with left, or left with right where one lane
// is entered against the other's direction, as pedestrians walk a sidewalk), and how far apart
// the farther pair lies.
struct JoinedEnds {
  std::array<std::array<core::Point3, 2>, 2> pairs;
  double gap = 0;

  // Whether the ends lie near enough for the export to make each pair one point (JointPoints
  // makes them one unless that would make a short lane one point).
  bool shared() const { return gap <= kJoinReach; }
};

// How far along a lane from its end the way it runs there is judged over.
inline constexpr double kWayReach = 0.1;  // metres

// The way a lane's centre line runs at one of its ends, in plan: from its start to its point
// kWayReach along it, or from its point kWayReach before its end to its end (the whole lane
// where it is shorter), a unit vector; a point sampled a millimetre behind the end does not turn
// it round. Where that has no length, the curve's tangent there; none when that fails too.
// `step`: the sampling step a curve that is not evaluated directly is sampled with.
std::optional<core::Point3> way_at_end(const core::Curve& centre, core::End end, double step);

// Whether the lane is no longer than kOnePointLength, end to end and along its centre line.
bool short_lane(const core::Lane& lane);

// The lanes, of those `which` holds, joined at both ends, that run back against every lane the
// map joins them to, in map order: where the lane runs on out of its end at a joint, the lane
// joined there runs the other way in plan (way_at_end), at its start and at its end. A plan view that jumps
// back a few millimetres over a sliver of a section makes the sliver's lane run so.
std::vector<core::LaneId> lanes_running_back(const core::Map& map,
                                             const std::function<bool(const core::Lane&)>& which);

// The ends the connection joins, at the ends of the two lanes it names; nothing when either
// lane is not on the map.
std::optional<JoinedEnds> joined_ends(const core::Map& map, const core::LaneConnection& connection);

// Every boundary end that a shared join makes one point, in groups: ends a join pairs, directly
// or through other joins, the two ends of each side of a lane written as one point, and ends
// within a hundredth of a millimetre of one another (one boundary's end as two lanes' curves
// give it) are one group. A join that would make one point of the two ends of a short lane's
// side (a lane joined on both sides of a gap the join spans) is left apart: the lane keeps its
// length, and the format warnings name the join.
class JointPoints {
 public:
  JointPoints() = default;
  // The groups of the map's shared joins.
  static JointPoints of(const core::Map& map);

  // The group of the joined end nearest the position, when one lies within a hundredth of a
  // millimetre of it; nothing otherwise. Groups are numbered below group_count().
  std::optional<std::size_t> group_at(const core::Point3& position) const;
  std::size_t group_count() const { return ends_.size(); }
  // Whether the two ends are one point: a join made them one, or the map's joints put them
  // within a hundredth of a millimetre of each other.
  bool joined(const core::Point3& a, const core::Point3& b) const;

  // Where the group's point goes when its ends lie apart beyond the joint tolerance, or a lane
  // is written as one point in it: the middle of the box round its ends. Nothing when the
  // first boundary end written there places it.
  std::optional<core::Point3> placed(std::size_t group) const;

  // Whether a line whose ends lie in these groups, `length` metres long in plan, is a side of a
  // lane written as one point: both ends in one group that holds a lane's side, and no longer
  // than a side written so (a ring's two ends, joined, stay apart).
  bool one_point(std::optional<std::size_t> first, std::optional<std::size_t> last,
                 double length) const {
    return first && first == last && groups_[*first].one_point && length <= kOnePointLength;
  }

  // Whether any group's point is placed (placed), rather than put where the first boundary end
  // written there lies.
  bool any_placed() const { return any_placed_; }

  // The first lane, in the order they were found, written as one point on each side with a
  // side's ends in the group; none if there is none.
  const std::optional<core::LaneId>& one_point_lane(std::size_t group) const {
    return groups_[group].one_point;
  }

 private:
  struct Pair {
    std::size_t a = 0;
    std::size_t b = 0;
    bool apart = false;  // the ends lie apart beyond the joint tolerance
    bool join = false;   // a connection's: not made where it would make a short side one point
    // A lane written as one point, whose side's start and end these are.
    std::optional<core::LaneId> one_point;
  };
  struct Group {
    core::Point3 low;
    core::Point3 high;
    bool apart = false;
    std::optional<core::LaneId> one_point;  // the first lane written as one point in it
  };

  // Calls `visit` with every end filed in a cell a point within a hundredth of a millimetre of
  // the position can lie in, until it returns true.
  template <typename Visit>
  void visit_near(const core::Point3& position, Visit&& visit) const;

  // The end nearest the position within a hundredth of a millimetre of it, if any.
  std::optional<std::size_t> nearest_end(const core::Point3& position) const;
  // Files the end in its cell, after the cell's other ends.
  void file(std::size_t end);
  // The end at the position: one already entered there, else a new one, paired with every end
  // within a hundredth of a millimetre of it.
  std::size_t enter(const core::Point3& position, std::vector<Pair>& pairs);
  // Each end's group and each group's box, from the pairs: every pair made, but a join that
  // would make one point of the two ends of a short lane's side (short_sides_) that no other
  // pair makes one (the lane keeps its length, and the join is left apart).
  void settle(const std::vector<Pair>& pairs);
  // Pairs each side's start with its end: the lane is written as one point on each side. A
  // lane collapsed already is left as it is.
  void collapse(const core::Lane& lane, std::vector<Pair>& pairs);
  // How far from an end of the group the group's point may lie: none for a placed group (or
  // none), else anywhere in the box round its ends, where the first boundary end written there
  // lies.
  double spread(std::optional<std::size_t> group) const;
  // Pairs each side's start with its end for every lane written as one point that is not yet:
  // a short lane a side of which may come out turned round where its ends are written, or has
  // its start and end in one group; false when there is none.
  bool collapse_turned_lanes(const core::Map& map, std::vector<Pair>& pairs);

  static constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);
  std::vector<core::Point3> ends_;
  std::vector<std::size_t> roots_;  // each end's group: the lowest end in it
  std::vector<Group> groups_;       // by group
  // The start and end of each side of a short lane (short_lane), where both are joined ends.
  std::vector<std::array<std::size_t, 2>> short_sides_;
  // The lanes written as one point on each side.
  std::unordered_set<core::LaneId> collapsed_;
  bool any_placed_ = false;
  // Each cell's first end (its index + 1), and after each end the next in its cell.
  PointIndex cells_;
  std::vector<std::size_t> next_in_cell_;
};

}  // namespace korvane::lanelet2_export
