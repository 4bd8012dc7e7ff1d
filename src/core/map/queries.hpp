// Read-only lookups on the built map shared by the build stages, validation and exporters.
// Unknown identifiers give empty results, never errors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/arena.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Lane topology, in connection-arena order.
std::vector<const LaneConnection*> connections_from(const Map& map, const LaneId& lane);
std::vector<const LaneConnection*> connections_to(const Map& map, const LaneId& lane);
// The `to` lane of each connection leaving the lane; a lane reached twice is listed twice.
std::vector<LaneId> successors(const Map& map, const LaneId& lane);
// From `start`, following the first connection that leaves each lane, until a dead end or a
// lane already on the route. Never holds a lane twice.
std::vector<LaneId> lane_route(const Map& map, const LaneId& start);
// The first lane in map order that is a driving or biking lane of a road outside every
// junction, where a vehicle's route starts when none is given; nothing when there is none.
const Lane* first_drivable_lane_outside_junction(const Map& map);

// Where the road's reference line ends at `end`.
Point3 road_end_point(const Road& road, End end);
// Whether the road's first lane section starts past its line's start by more than the joint
// tolerance: the map holds no lane over that stretch.
bool starts_without_lanes(const Road& road);
// Where a lane's centre line ends at `end`; nothing for a lane not on the map.
std::optional<Point3> lane_end_point(const Map& map, const LaneEndpoint& end);
// The distance between two lane ends' centres; nothing when either lane is not on the map.
std::optional<double> lane_end_gap(const Map& map, const LaneEndpoint& a, const LaneEndpoint& b);

// The road's lanes, of all sections or of one section (counted from 0), in the road's order.
std::vector<const Lane*> road_lanes(const Map& map, const RoadId& road);
std::vector<const Lane*> section_lanes(const Map& map, const RoadId& road, std::uint64_t section);
std::vector<const BuildingPart*> building_parts_of(const Map& map, const BuildingId& building);

// The road's reference line sampled at the map's step plus every station where something along
// it changes: cross sections, structure spans, lane height knots, and along width tapers.
support::Result<std::vector<CurveSample>, GeometryError> road_samples(const Map& map,
                                                                      const RoadId& road);

struct EdgeHeights {
  double left = 0;
  double right = 0;

  friend bool operator==(const EdgeHeights&, const EdgeHeights&) = default;
};

// Heights of the lane's left and right edges above the surface at station s.
EdgeHeights edge_heights(const Lane& lane, double s);

// The point nearest (least squares) to the lines along which the roads arrive at the junction;
// nothing when no road arrives or an end tangent cannot be found.
std::optional<Point3> junction_centre(const Arena<Road, RoadId>& roads,
                                      const JunctionId& junction);
// The same point for the given road ends alone (ends of roads the arena does not hold are
// passed over): where a junction's roads arrive at several places, each place's.
std::optional<Point3> road_ends_centre(const Arena<Road, RoadId>& roads,
                                       std::span<const RoadEndpoint> ends);
// junction_centre of every junction a road outside a junction is linked to, in one pass over
// the roads.
std::unordered_map<JunctionId, std::optional<Point3>> junction_centres(
    const Arena<Road, RoadId>& roads);

// The lanes a rule refers to, duplicates kept: a light's lanes; right-of-way lanes then
// yielding lanes; a speed limit's lanes.
std::vector<LaneId> rule_lanes(const Rule& rule);

struct LaneGroup {
  std::optional<ObjectId> object;
  std::vector<LaneId> lanes;  // never empty

  friend bool operator==(const LaneGroup&, const LaneGroup&) = default;
};

// Splits the lanes by the first listed object that serves each; the lanes no object serves
// form a last group without one. One object takes every lane.
std::vector<LaneGroup> group_lanes_by_object(const Map& map, std::span<const ObjectId> objects,
                                             std::span<const LaneId> lanes);

}  // namespace korvane::core
