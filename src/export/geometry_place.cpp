/*
 * Words the places that export errors name, and puts such a place before a geometry kernel's
 * sentence. The whole-lane overload goes through lanes_place, so one lane and several are worded
 * by the same code.
 */
#include "export/geometry_place.hpp"

#include <utility>

#include "support/format.hpp"

namespace korvane::exports {

std::string road_place(const core::RoadId& road, double station) {
  return support::format("{} at station {}", road, station);
}

std::string lane_place(const core::Lane& lane, double station) {
  return support::format("{} on {} at station {}", lane.id, lane.road, station);
}

std::string lane_place(const core::Lane& lane) {
  return lanes_place({&lane.id, 1}, lane.road, lane.station_range.first,
                     lane.station_range.second);
}

std::string lanes_place(std::span<const core::LaneId> lanes, const core::RoadId& road,
                        double from, double to) {
  std::string listed;
  for (const core::LaneId& lane : lanes) {
    // The separator goes in only once something is listed, so ids a and b give "a, b" with none
    // trailing.
    if (!listed.empty()) listed += ", ";
    listed += lane.text();
  }
  return support::format("{} on {} from station {} to {}", listed, road, from, to);
}

std::string object_place(const core::Map& map, const core::MapObject& object) {
  // Only the first lane served is looked up; an object with no lanes and one whose lane is not
  // found both end as null and are named by id alone.
  const core::Lane* lane = object.lanes.empty() ? nullptr : map.lanes.get(object.lanes.front());
  if (lane == nullptr) return std::string(object.id.text());
  return support::format("{} serving {} on {}", object.id, lane->id, lane->road);
}

ExportError said_at(ExportError error, std::string_view place) {
  if (error.kind != ExportError::Kind::Geometry) return error;
  // Only the sentence changes; the kind stays Geometry, so a second call would put another place
  // in front.
  error.sentence = support::format("{}: {}", place, error.sentence);
  return error;
}

}  // namespace korvane::exports
