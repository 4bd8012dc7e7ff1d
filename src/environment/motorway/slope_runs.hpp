// The runs of like slope samples along one side of a pavement edge, as breaklines and land
// covers.
#pragma once

#include <span>
#include <string_view>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "environment/motorway/motorway_earthworks.hpp"
#include "environment/motorway/slope_trace.hpp"

namespace korvane::environment {

// For each maximal run of two or more consecutive samples of the same kind, cut or fill (one
// sample per edge point), in order: a breakline "{base}/cut_crest/{n}" or "{base}/fill_toe/{n}"
// along the slope points (n counting this call's runs from 0), a land cover "cutting" or
// "embankment" of `road` outlined by the run's edge points and then its slope points
// backwards, and that outline in plan as an area.
void append_slope_runs(std::string_view base, std::span<const core::Point3> edge,
                       std::span<const SlopeSample> samples, const core::RoadId& road,
                       MotorwayEarthworks& out);

}  // namespace korvane::environment
