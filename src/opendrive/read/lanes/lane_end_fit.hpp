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
//   RoadJoints joints(road, plan, step);   // once for the road's sections
//   lanes = lay_out_fitting(context.warnings, "5", road, joints, frames, section, lay);
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/lane.hpp"
#include "core/map/road.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The section's lanes laid on the frames given.
using LayOutSection =
    std::function<support::Result<std::vector<core::Lane>, core::GeometryError>(
        const core::RoadFrames& frames)>;

// A road's plan-view joints and the map's frames there, for all of its sections: a joint
// found by binary search, the reference line located once, at the first section end on a
// joint (a road of many pieces, a section at each, is not walked again for every one).
// Stations are the file's, as the sections are laid out along them; the map's reference line
// runs from 0 where the plan view starts (ReadContext::plan_starts), and the road's profiles
// are measured from there too once it is entered.
class RoadJoints {
 public:
  // `road` (its reference line and superelevation) and `plan` must outlive it.
  RoadJoints(const core::Road& road, const FilePlan& plan, double step);
  // Whether a station is where one of the plan view's pieces starts, after the first: the
  // only places its frames can turn or step.
  bool at(double station) const;
  // The map's frame at the file's station, as core::road_frame_at gives it on the road
  // entered (bit for bit).
  support::Result<core::Frame, core::GeometryError> frame_at(double station);
  // The map's reference line there, its sample at the file's station.
  support::Result<core::CurveSample, core::GeometryError> sample_at(double station);

 private:
  const core::RoadFrameLocator& frames();

  const core::Road& road_;
  const FilePlan& plan_;
  double step_ = 0;
  // The road measured from where its plan view starts, when that is not s = 0.
  std::optional<core::Road> measured_;
  std::optional<core::RoadFrameLocator> frames_;
};

// `road` holds its reference line and superelevation; `frames` are all of the road's.
support::Result<std::vector<core::Lane>, core::GeometryError> lay_out_fitting(
    ReadWarnings& warnings, std::string_view road_id, const core::Road& road,
    RoadJoints& joints, const core::RoadFrames& frames, const SectionRead& section,
    const LayOutSection& lay);

}  // namespace korvane::opendrive
