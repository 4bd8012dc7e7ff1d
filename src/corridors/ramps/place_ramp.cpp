/*
 * Turns a ramp drawn in a side's local frame into a slip request on the map, all its points at one
 * height.
 */
#include "corridors/ramps/place_ramp.hpp"

#include <cmath>

#include "support/fault.hpp"

namespace korvane::environment {

SlipRequest place_ramp(const InterchangeRamp& ramp, const LocalFrame& frame, double z,
                       double station, std::string name, std::size_t carriageway) {
  KORVANE_ASSERT(!ramp.path.points.empty(), "a ramp is placed from a drawn path");
  SlipRequest request;
  request.kind = SlipKind::GivenPoints;
  request.points.reserve(ramp.path.points.size());
  for (const core::PlanPoint& p : ramp.path.points) {
    const core::PlanPoint mapped = LocalFrame::map_point(frame, p);
    request.points.push_back({mapped.x, mapped.y, z});
  }
  request.name = std::move(name);
  request.carriageway = carriageway;
  request.station = station + ramp.station;
  // Taken from the mapped points, so the loop above must have run.
  request.end = ramp.on ? request.points.back() : request.points.front();
  if (ramp.on) {
    // The path keeps only its heading at the last point, which is the motorway end just for an on
    // ramp; an off ramp needs its start heading, or the u axis.
    request.heading = LocalFrame::map_heading(frame, ramp.path.heading);
  } else {
    request.heading = ramp.start_heading ? LocalFrame::map_heading(frame, *ramp.start_heading)
                                         : std::atan2(frame.u.y, frame.u.x);
  }
  request.on = ramp.on;
  request.loop_radius = ramp.loop_radius;
  return request;
}

}  // namespace korvane::environment
