/*
 * Turns one road element of the document into a Road of the map, together with its lanes. The Road
 * is built as a local value, each step filling in what later steps take, and goes into the map
 * only once its lanes are laid out. The lanes follow it, and last its junction is told of it. The
 * first step to fail ends the work and hands its error to the caller.
 */
#include "opendrive/read/geometry/read_roads.hpp"

#include <string>
#include <utility>

#include "opendrive/document_values.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/lateral.hpp"
#include "opendrive/read/geometry/reference_line.hpp"
#include "opendrive/read/geometry/road_records.hpp"
#include "opendrive/read/lanes/lane_layout.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_roads(ReadContext& context,
                                                     const OdrElement& element) {
  KORVANE_TRY_ASSIGN(const std::string id, required_text(element, "id"));
  core::Road road;
  road.id = core::RoadId::named(id);
  road.name = attribute_text(element, "name");

  // Read ahead of the reference line, which takes these heights as an argument.
  KORVANE_TRY_ASSIGN(const Elevation elevation, read_elevation(element));
  KORVANE_TRY_ASSIGN(road.reference_line,
                     read_reference_line(context, element, id, elevation));
  KORVANE_TRY_ASSIGN(road.lane_offset, read_lane_offset(element));
  KORVANE_TRY_ASSIGN(road.superelevation, read_superelevation(context, element));
  KORVANE_TRY_ASSIGN(const RoadTypeRead type, read_road_type(context, element));
  road.road_type = type.type;
  road.speed_limit = type.speed_limit;
  road.junction = read_junction_membership(context, element, id);
  KORVANE_TRY_ASSIGN(road.link, read_road_links(context, element, id));
  KORVANE_TRY_ASSIGN(road.pavement, read_pavement(context, element, id));
  // Needs the lane offset and reference line already set on the road.
  KORVANE_TRY_ASSIGN(const std::vector<SectionRead> sections,
                     read_lane_sections(context, element, id, road.lane_offset,
                                        road.reference_line));
  // Must come before the insert below, which moves the road away.
  KORVANE_TRY_ASSIGN(std::vector<core::Lane> lanes,
                     lay_out_lanes(context, road, id, sections));

  // Junction and id are copied out here because both are still needed after the road is moved into
  // the map.
  const std::optional<core::JunctionId> junction = road.junction;
  const core::RoadId road_id = road.id;
  // A true result means the id is already held, so a second road "5" fails the read.
  if (context.map.roads.insert(road_id, std::move(road))) {
    return support::fail(OpenDriveReadError::contradiction(
        support::format("two roads are numbered {}", road_id)));
  }
  // Linked after the insert, so a refused duplicate gets no link; id "5" gives "road:5".
  context.trace.link(road_id, support::format("road:{}", id), trace::LinkRel::Exact);
  for (core::Lane& lane : lanes) {
    // Copied in a statement of its own, since the arguments of one call have no fixed order and
    // the lane could be moved from before its id is read.
    core::LaneId lane_id = lane.id;
    if (const auto held = context.map.lanes.insert(std::move(lane_id), std::move(lane))) {
      return support::fail(OpenDriveReadError::contradiction(std::string(held->text())));
    }
  }
  // Reached only when every lane went in; a road without a junction skips it.
  if (junction) context.map.junctions.get_mut(*junction)->connecting_roads.push_back(road_id);
  return {};
}

}  // namespace korvane::opendrive
