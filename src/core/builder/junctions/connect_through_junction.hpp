// A movement through a junction, built as a one-lane connecting road between two lane ends.
#pragma once

#include "core/builder/layout/road_layout.hpp"
#include "core/builder/map_builder.hpp"
#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// A connecting road laid out and not yet entered.
struct ConnectingRoad {
  RoadId id;
  BuiltRoad built;
  RoadFrames end_frames;  // the end samples of its frames, all later stages read
};

// Lays out the connecting road `id` (connecting_road_id of the junction and the two lanes)
// from lane `a` at end `a_end` to lane `b` at end `b_end`; reads the builder only. Where no
// lane runs between the two ends (they meet at one point in plan, or the turn between them is
// too tight for the lane's width) the movement is refused with CannotConnect, naming both
// roads, their ends and the lanes.
EditResult<ConnectingRoad> lay_out_connecting_road(const MapBuilder& builder,
                                                   const JunctionId& junction, const RoadId& id,
                                                   const Lane& a, End a_end, const Lane& b,
                                                   End b_end);

// What a later step reads of a connecting road: its end frames (a movement leaving or
// entering one of its lanes), its section layouts (a crosswalk across it).
struct ConnectingRoadUse {
  bool frames = true;
  bool layouts = true;
};

// Enters a laid-out connecting road, lists it in its junction, and enters the two lane
// connections into and out of it; the builder keeps what `use` says is read later.
EditResult<void> enter_connecting_road(MapBuilder& builder, const JunctionId& junction,
                                       const LaneEndpoint& from, const LaneEndpoint& to,
                                       ConnectingRoad road, ConnectingRoadUse use = {});

}  // namespace korvane::core
