// What the OpenDRIVE viewer reads of a document (document_reader.hpp's element tree): per road
// its length, plan view, lane offsets, lane sections with their lanes, building outlines, and
// bridge and tunnel spans; and the number of roads and junctions. Headers, elevation,
// signals, controllers and all other objects are left alone. A value the document model
// cannot read (an attribute the viewer reads that is missing or not a number) is the model's
// fault, so a file is either read whole or refused before anything is drawn.
//
//   auto document = read_viewer_document(text);   // the records, or the model's fault
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "support/result.hpp"
#include "viewer/opendrive_plan.hpp"

namespace korvane::viewer {

// A lane's first roadMark: its `type` and `color` as written (absent: empty).
struct ViewerRoadMark {
  std::string type;
  std::string colour;
};

struct ViewerLane {
  std::int64_t id = 0;
  std::string type;  // absent: empty
  std::vector<LaneWidthRecord> widths;  // width and border entries in document order
  std::optional<ViewerRoadMark> first_mark;
};

struct ViewerLaneSection {
  double s = 0;
  std::vector<ViewerLane> left;  // document order
  std::vector<ViewerLane> right;
  std::optional<ViewerLane> centre;  // the first lane of `center`
};

// One outline of a building object, in the object's frame.
struct ViewerBuilding {
  ObjectFrame frame;
  std::vector<std::vector<OutlineCorner>> outlines;  // `outlines`' outlines, then its own
};

// A bridge or tunnel: `s` and `length`.
struct ViewerStructure {
  double s = 0;
  double length = 0;
};

struct ViewerRoad {
  std::string id;  // as written, for messages
  double length = 0;
  std::vector<PlanGeometry> geometries;
  std::vector<CubicRecord> lane_offsets;
  std::vector<ViewerLaneSection> sections;
  bool has_objects = false;
  std::vector<ViewerBuilding> buildings;
  std::vector<ViewerStructure> bridges;
  std::vector<ViewerStructure> tunnels;
};

struct ViewerDocument {
  std::vector<ViewerRoad> roads;
  std::size_t junctions = 0;
};

support::Result<ViewerDocument, opendrive::DocumentFault> read_viewer_document(
    std::string_view text);

// A side's lanes nearest the centre first: by |id|, stably, so equal distances keep
// document order.
std::vector<const ViewerLane*> side_lanes_by_distance(const std::vector<ViewerLane>& lanes);

}  // namespace korvane::viewer
