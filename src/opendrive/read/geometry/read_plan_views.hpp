// The plan-view step of a read: every `road` of the document, in document order, as the Road
// it becomes without its lanes. Per road: 1 plan-view pieces by station, from whose start to
// whose end the road runs (a stated `length` other than that extent is said in a warning; a
// road starting past s = 0 is measured from there, lanes/read_lane_sections.hpp), 2 elevation
// records, 3 the reference line, 4 lane offset, 5 lateral profile, 6 road type and speed,
// 7 junction membership, 8 links, 9 pavement. A road none of whose plan view has length is left out
// (context/left_out_roads.hpp), said in a warning, and so is one whose plan view an unread
// `<include>` would give (context/includes.hpp), and one whose lane offset carries its lanes
// further than any road's lie (context/record_reach.hpp). The lane offset and pavement are
// read from the road's own layer of lanes, any other named (context/lane_layers.hpp). The
// first failure ends the read.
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
