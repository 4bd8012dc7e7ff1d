// A section's lanes laid so that their ends fit the map's own frame. Where a section starts
// or ends at a joint of the plan view, its lanes are laid on the piece after the joint, as
// the file's readers take a station there. The map's frame at that station
// (core::road_frame_at, which validation and the exports measure a lane's ends across) may
// lie on the piece before it: a piece cut short of its curve, or one that starts turned from
// where the one before ends, leaves the two apart. Where the lanes' boundaries then do not
// span their width across the map's frame, the section is laid again with that end on the
// map's own frame (at its start stepping from there across to the piece after the joint), with
// a warning that names the road, the station and the lanes.
//
//   lanes = lay_out_fitting(context.warnings, "5", road, plan, frames, section, step, lay);
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/lane.hpp"
#include "core/map/road.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The section's lanes laid on the frames given.
using LayOutSection =
    std::function<support::Result<std::vector<core::Lane>, core::GeometryError>(
        const core::RoadFrames& frames)>;

// `road` holds its reference line and superelevation; `frames` are all of the road's.
support::Result<std::vector<core::Lane>, core::GeometryError> lay_out_fitting(
    ReadWarnings& warnings, std::string_view road_id, const core::Road& road,
    const FilePlan& plan, const core::RoadFrames& frames, const SectionRead& section,
    double step, const LayOutSection& lay);

}  // namespace korvane::opendrive
