// The ego vehicle's track: the route's lane centre lines driven at a constant speed and sampled
// once per camera frame.
//
//   KORVANE_TRY_ASSIGN(auto poses, scenario_ego_track(map, scenario));
//   poses[1].timestamp_micros    // 33333 at 30 Hz
//
// A pose's location is the interpolated centre-line point; its orientation turns the
// vehicle's axes (x forward, y left, z up) onto the map's, rolled by the road's superelevation.
// Where the route steps (two of its points one above the other, steeper than any road, as
// where a road starts higher than the one before it ends; or a lane stepping back across
// from one plan-view piece's frame to the next's) the frames cross the step facing along the
// lane's own direction, not along the step.
#pragma once

#include <cstdint>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/scenario.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"

namespace korvane::clipgt {

struct Quaternion {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;

  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

struct EgoPose {
  std::int64_t timestamp_micros = 0;  // frame i at i x 1,000,000 / frame rate, rounded
  core::Point3 location;
  Quaternion orientation;

  friend bool operator==(const EgoPose&, const EgoPose&) = default;
};

// The most frames one track may hold.
inline constexpr double kMostEgoFrames = 10'000'000;

// The slowest speed and the lowest frame rate a track is made at: below them a frame's step
// along the route outgrows every number (the route would take infinitely many frames, or its
// first frame stand nowhere) and the last frame's timestamp what a timestamp holds.
inline constexpr double kSlowestEgoSpeed = 0.000001;  // m/s
inline constexpr double kLowestFrameRate = 0.00001;   // Hz

// Whether ego_track takes the speed (m/s) or the frame rate (Hz): finite and at least the
// least above.
bool usable_speed(double speed);
bool usable_frame_rate(double frame_rate);

// The unit quaternion of the rotation whose matrix has the columns t, l and u (unit axes).
Quaternion quaternion_from_axes(const core::Point3& t, const core::Point3& l,
                                const core::Point3& u);

// The route's lanes driven in order at `speed` (m/s), one pose every 1 / `frame_rate` s from the
// route's first point until the last whole step before its end, a lane shorter than a route
// drives passed over (core/map/driven_route.hpp). Refused as NoEgoRoute: an
// empty route, a speed or a frame rate that is not usable (above), a lane (or its road)
// the map lacks, fewer than two distinct points, more than kMostEgoFrames frames. A centre
// line that cannot be sampled or a segment without a frame is Geometry, said of the lane, its
// road and the station (export/geometry_place.hpp).
support::Result<std::vector<EgoPose>, ClipGtError> ego_track(const core::Map& map,
                                                             const std::vector<core::LaneId>& route,
                                                             double speed, double frame_rate);

// The lanes the scenario's route drives: its lanes; the successors of its start lane (which
// the map must have); or, without a route, those of the map's first driving or biking lane
// outside a junction from which the route has length.
support::Result<std::vector<core::LaneId>, ClipGtError> scenario_route(
    const core::Map& map, const ClipScenario& scenario);

// ego_track of scenario_route.
support::Result<std::vector<EgoPose>, ClipGtError> scenario_ego_track(
    const core::Map& map, const ClipScenario& scenario);

// Where the route steps in height: two consecutive points of the track further apart in
// height than in plan (steeper than any road), by at least the joint tolerance. Each with the
// lane and road station of the point stepped from and of the point stepped to.
struct EgoStep {
  core::LaneId from_lane;
  double from_station = 0;
  core::LaneId to_lane;
  double to_station = 0;
  double rise = 0;  // metres, negative for a step down
};

// The steps of the route's points, first first; the route's lanes sampled as ego_track samples
// them (refused as it refuses them).
support::Result<std::vector<EgoStep>, ClipGtError> ego_route_steps(
    const core::Map& map, const std::vector<core::LaneId>& route);

}  // namespace korvane::clipgt
