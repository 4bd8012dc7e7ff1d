// A scene of the map and a scenario: each agent drives its route's lane centre lines at a
// constant speed from the route's start, one sample per timestep, and stands at the route's
// end once it gets there; then the map's road elements (gpudrive/road_elements.hpp). The
// lines are written as the lanes are (export/lane_line.hpp): never running back where the
// plan view turns, nor where a movement joins lanes that lie apart and the next starts behind
// the last one's end.
//
// Refused, in this order, as NoRoute: a time step that is not positive and finite, no
// timesteps, more than 10,000,000 samples (agents x steps), and per agent a speed that is
// negative or not finite, a size (width, length, height) that is not finite, a route lane the
// map lacks, an empty route, no drivable lane outside a junction for a route to start on (or
// none from which a route has length), and a route without two distinct points. A route's
// lanes shorter than a route drives (a lane section of a micrometre) are passed over
// (core/map/driven_route.hpp). The time step and the steps are looked at only when
// there is an agent. A scenario made from the export's arguments and a scenario file is held
// to gpudrive/scenario_bounds.hpp before it gets here, so only a scenario made otherwise
// meets the refusals of its numbers here.
#pragma once

#include <cstddef>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "export/short_lanes.hpp"
#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scenario.hpp"
#include "gpudrive/scene.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::gpudrive {

struct SceneBuild {
  Scene scene;
  // Format "gpudrive", no files; the agents' links, then the road elements'.
  trace::ExportTrace trace;
  // The lanes written more than 3 m and 5 % short by the folds taken out of their lines.
  exports::ShortLanes unfolded;
};

// With a cancellation, asked on the caller's thread agent by agent and as the road elements
// are built: told to stop, it ends as Stopped.
support::Result<SceneBuild, GpuDriveError> build_gpudrive_scene(
    const core::Map& map, const Scenario& scenario,
    support::Cancellation* cancellation = nullptr);

// The lanes an agent drives, in order: its list, the successors of its start lane, or those of
// the map's first driving or biking lane outside a junction from which the route has length.
support::Result<std::vector<core::LaneId>, GpuDriveError> resolve_agent_route(
    const core::Map& map, const ScenarioAgent& agent);

std::vector<bool> true_flags(std::size_t count);

// The longest a scene name or scenario id is read, in characters.
inline constexpr std::size_t kSceneNameLength = 31;

}  // namespace korvane::gpudrive
