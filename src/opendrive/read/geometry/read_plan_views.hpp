// The plan-view step of a read: every `road` of the document, in document order, as the Road
// it becomes without its lanes. Per road: 1 elevation records, 2 plan-view pieces and the
// reference line, 3 lane offset, 4 lateral profile, 5 road type and speed, 6 junction
// membership, 7 links, 8 pavement. The first failure ends the read.
//
// The lanes are laid out, and the road entered into the map, by the lane-section step
// (lanes/read_lane_sections.hpp); its junction gets it as a connecting road in the links
// step.
#pragma once

#include <string>
#include <vector>

#include "core/map/road.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// One `road` read up to its lanes.
struct RoadRead {
  const XmlElement* element = nullptr;
  std::string id;  // the document id, as messages name the road
  core::Road road;  // no lanes and no sections yet
  FilePlan plan;    // the plan view and heights as the file states them
};

support::Result<std::vector<RoadRead>, OpenDriveReadError> read_plan_views(ReadContext& context);

}  // namespace korvane::opendrive
