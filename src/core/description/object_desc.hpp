// Road furniture as described, before it is placed on the built lanes.
#pragma once

#include <variant>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/ids/id.hpp"
#include "core/map/object.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// Stop lines, traffic lights and traffic signs: by one end of a lane.
struct ObjectAtLaneEnd {
  std::vector<LaneRef> lanes;  // the lanes it serves
  ObjectKind kind;
  LaneRef lane;  // the lane it stands by
  double height = 0;
  double setback = 0;  // metres back from the end, never negative
  End end = End::End;

  friend bool operator==(const ObjectAtLaneEnd&, const ObjectAtLaneEnd&) = default;
};

// A barrier along a whole lane.
struct ObjectAlongLane {
  BarrierObject kind;
  LaneRef lane;

  friend bool operator==(const ObjectAlongLane&, const ObjectAlongLane&) = default;
};

// A crosswalk across a whole road.
struct ObjectAcrossRoad {
  std::vector<LaneRef> lanes;  // every lane of the road
  ObjectKind kind;
  RoadId road;
  double station = 0;  // along the reference line
  double width = 0;

  friend bool operator==(const ObjectAcrossRoad&, const ObjectAcrossRoad&) = default;
};

using ObjectSpec = std::variant<ObjectAtLaneEnd, ObjectAlongLane, ObjectAcrossRoad>;

struct ObjectEntry {
  ObjectId id;
  ObjectSpec spec;

  friend bool operator==(const ObjectEntry&, const ObjectEntry&) = default;
};

}  // namespace korvane::core
