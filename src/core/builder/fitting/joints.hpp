// Joints: roads joined end to end without a junction, made to meet tangent-continuously by
// trimming both straight end pieces and putting two half arcs of one circle between them.
#pragma once

#include <vector>

#include "core/builder/fitting/restation.hpp"
#include "core/description/map_description.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/id.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// Road a's end `a.end` meets road b's end `b.end`; a is the road whose link was met first.
struct Joint {
  RoadEndpoint a;
  RoadEndpoint b;

  friend bool operator==(const Joint&, const Joint&) = default;
};

// Every road-to-road link of the description once, in order of first mention (roads in
// order, the start link before the end link); links to a junction or to the same road's
// other end are no joints.
std::vector<Joint> collect_joints(const MapDescription& description);

// Rounds the joint on the roads as they stand: nothing when they already meet within
// 0.001 rad; otherwise both roads trimmed by the tangent length, given a half arc each and
// re-stationed. Refuses joints that turn back by more than 150°, that arrive on a curve or
// that lack room (CornerBetweenRoads), and roads that are not described (NoSuchRoad).
EditResult<void> round_joint(MapDescription& description, const RoadStationIndex& index,
                             const Joint& joint);

// Metres of straight road at `end` (on `line`, the road's current reference line) that a
// rounding may take: the end segment or the stretch of the end cross section, whichever is
// shorter, less 1 m. `deflection` (radians) is the joint's, for the refusal of an end that
// is not straight.
EditResult<double> available_run(const MapDescription& description, const Joint& joint,
                                 double deflection, const RoadEndpoint& end, const Curve& line);

// The summed width at the road's end of the lanes of its end cross section that lie on `side`
// as seen looking out of the road through that end.
EditResult<double> inner_width_at_end(const MapDescription& description, const RoadEndpoint& end,
                                      Side side);

// Gives the road `line`, whose joint end is a half arc of plan length `arc` replacing
// `trimmed` metres of the old line, and re-stations it: the trimmed stretch is spread over
// the half arc and every other station keeps its distance from the far end. `length` is the
// new line's plan length.
void apply_joint(MapDescription& description, const RoadStationIndex& index, const RoadId& road,
                 Curve line, double trimmed, double arc, double length, End end);

}  // namespace korvane::core
