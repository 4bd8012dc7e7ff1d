#include "opendrive/read/lanes/read_lane_sections.hpp"

#include <string>
#include <utility>

#include "opendrive/read/context/places.hpp"
#include "opendrive/read/lanes/lane_layout.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

support::Result<void, OpenDriveReadError> read_road_lanes(ReadContext& context, RoadRead& read) {
  core::Road& road = read.road;
  KORVANE_TRY_ASSIGN(const std::vector<SectionRead> sections,
                     section_descriptions(context, *read.element, read.id, road.lane_offset,
                                          road.reference_line));
  KORVANE_TRY_ASSIGN(std::vector<core::Lane> lanes,
                     lay_out_lanes(context, road, read.id, sections));

  const core::RoadId road_id = road.id;
  if (context.map.roads.insert(road_id, std::move(road))) {
    return support::fail(OpenDriveReadError::contradiction(
        support::format("two roads are numbered {}", road_id)));
  }
  context.trace.link(road_id, support::format("road:{}", read.id), trace::LinkRel::Exact);
  for (core::Lane& lane : lanes) {
    core::LaneId lane_id = lane.id;
    if (const auto held = context.map.lanes.insert(std::move(lane_id), std::move(lane))) {
      return support::fail(OpenDriveReadError::contradiction(std::string(held->text())));
    }
  }
  return {};
}

}  // namespace

support::Result<void, OpenDriveReadError> read_lane_sections(ReadContext& context,
                                                             std::vector<RoadRead> roads) {
  context.map.roads.reserve(roads.size());
  for (RoadRead& road : roads) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    const FilePlace place = element_place(*road.element, "road");
    const ReadWarnings::Scope at(context.warnings, place);
    auto read = read_road_lanes(context, road);
    if (!read) return support::fail(std::move(read).error().at(place));
  }
  return {};
}

}  // namespace korvane::opendrive
