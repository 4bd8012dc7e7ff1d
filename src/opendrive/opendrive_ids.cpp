/*
 * Numbers a map's elements by their position in the map's arenas and answers lookups from those
 * numbers. One pass builds lists of decimal strings parallel to the arenas; a query then finds an
 * element's position through the map and reads the string at that index. This holds only while the
 * map keeps the elements and order it had when numbered. The static queries compute the same
 * numbers directly from a map, so their arithmetic has to match that of the pass.
 */
#include "opendrive/opendrive_ids.hpp"

#include <variant>

#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

std::string decimal(std::uint64_t n) {
  std::string out;
  support::append_uint(out, n);
  return out;
}

// Ordinal 2 gives -2 on the right side and 2 otherwise. The cast comes first so that the minus
// acts on a signed 64-bit value.
std::int64_t lane_number(const core::Lane& lane) {
  const auto number = static_cast<std::int64_t>(lane.ordinal);
  return lane.side == core::Side::Right ? -number : number;
}

template <class T, class I>
support::Result<std::string_view, OpenDriveExportError> by_position(
    const core::Arena<T, I>& arena, const std::vector<std::string>& numbers, const I& id) {
  const auto position = arena.position_of(id);
  if (!position) return support::fail(OpenDriveExportError::missing_id(id.str()));
  // The view points into the numbering's own string, so it must not outlive the OpenDriveIds it
  // came from.
  return std::string_view(numbers[*position]);
}

// The address gives the position without an index lookup. A copy of a record lies outside the
// arena and is found by its id instead, so it gets the number of the element it was copied from.
template <class T, class I>
support::Result<std::string_view, OpenDriveExportError> by_record(
    const core::Arena<T, I>& arena, const std::vector<std::string>& numbers, const T& record) {
  if (const auto position = held_position(arena, record)) {
    return std::string_view(numbers[*position]);
  }
  return by_position(arena, numbers, record.id);
}

}  // namespace

OpenDriveIds OpenDriveIds::assign(const core::Map& map) {
  OpenDriveIds ids;
  ids.map_ = &map;
  // Roads and junctions share one sequence: with 3 roads and 2 junctions, the roads get 0 to 2 and
  // the junctions 3 and 4.
  const std::size_t road_count = map.roads.size();
  ids.roads_.reserve(road_count);
  for (std::size_t i = 0; i < road_count; ++i) ids.roads_.push_back(decimal(i));
  ids.junctions_.reserve(map.junctions.size());
  for (std::size_t j = 0; j < map.junctions.size(); ++j) {
    ids.junctions_.push_back(decimal(road_count + j));
  }
  // A second sequence starts again at 0, so an object and a road can carry the same number. With 4
  // objects and 2 buildings, the objects get 0 to 3 and the buildings 4 and 5.
  const std::size_t object_count = map.objects.size();
  ids.objects_.reserve(object_count);
  for (std::size_t k = 0; k < object_count; ++k) ids.objects_.push_back(decimal(k));
  ids.buildings_.reserve(map.buildings.size());
  for (std::size_t b = 0; b < map.buildings.size(); ++b) {
    ids.buildings_.push_back(decimal(object_count + b));
  }
  // Continues after the buildings and runs on across structures: from 6, structures carrying 2 and
  // 1 entries get 6, 7 and then 8.
  std::uint64_t counter = object_count + map.buildings.size();
  ids.decks_.reserve(map.structures.size());
  for (const core::Structure& structure : map.structures) {
    // A structure that carries nothing still gets an empty list, which keeps the outer index equal
    // to the structure's position.
    std::vector<std::string>& decks = ids.decks_.emplace_back();
    decks.reserve(structure.carries.size());
    for (std::size_t position = 0; position < structure.carries.size(); ++position) {
      decks.push_back(decimal(counter++));
    }
  }
  return ids;
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_road(
    const core::RoadId& road) const {
  return by_position(map_->roads, roads_, road);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_road(
    const core::Road& road) const {
  return by_record(map_->roads, roads_, road);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_junction(
    const core::JunctionId& junction) const {
  return by_position(map_->junctions, junctions_, junction);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_junction(
    const core::Junction& junction) const {
  return by_record(map_->junctions, junctions_, junction);
}

support::Result<std::int64_t, OpenDriveExportError> OpenDriveIds::require_lane(
    const core::LaneId& lane) const {
  const core::Lane* record = map_->lanes.get(lane);
  if (record == nullptr) return support::fail(OpenDriveExportError::missing_id(lane.str()));
  return lane_number(*record);
}

support::Result<std::int64_t, OpenDriveExportError> OpenDriveIds::require_lane(
    const core::Lane& lane) const {
  // A lane held by the map is numbered from its own fields; for any other, the map's record with
  // that id decides, not the side and ordinal passed in.
  if (held_position(map_->lanes, lane)) return lane_number(lane);
  return require_lane(lane.id);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_object(
    const core::ObjectId& object) const {
  return by_position(map_->objects, objects_, object);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_object(
    const core::MapObject& object) const {
  return by_record(map_->objects, objects_, object);
}

const std::string* OpenDriveIds::building(const core::BuildingId& building) const {
  const auto position = map_->buildings.position_of(building);
  // The pointer leads into the numbering and lives no longer than it does.
  return position ? &buildings_[*position] : nullptr;
}

const std::string* OpenDriveIds::deck(const core::StructureId& structure,
                                      std::size_t position) const {
  const auto at = map_->structures.position_of(structure);
  // An unknown structure and a position past its carried entries both give null.
  if (!at || position >= decks_[*at].size()) return nullptr;
  return &decks_[*at][position];
}

std::optional<std::string> OpenDriveIds::junction_id(const core::Map& map,
                                                     const core::JunctionId& junction) {
  const auto position = map.junctions.position_of(junction);
  if (!position) return std::nullopt;
  // The same offset as in `assign`; changing one without the other would make references to
  // junctions disagree.
  return decimal(map.roads.size() + *position);
}

std::optional<std::pair<std::string, std::int64_t>> OpenDriveIds::lane_id(
    const core::Map& map, const core::LaneId& lane) {
  const core::Lane* record = map.lanes.get(lane);
  if (record == nullptr) return std::nullopt;
  // A lane whose road is not on the map gets no answer, even though its lane number could be told.
  const auto road = map.roads.position_of(record->road);
  if (!road) return std::nullopt;
  return std::pair{decimal(*road), lane_number(*record)};
}

std::optional<std::string> OpenDriveIds::signal_id(const core::Map& map,
                                                   const core::ObjectId& object) {
  const auto position = map.objects.position_of(object);
  if (!position) return std::nullopt;
  const core::MapObject& record = map.objects[*position];
  // Other kinds of object do have a number in this sequence, but it is withheld here because they
  // are not signals.
  if (!std::holds_alternative<core::TrafficLightObject>(record.kind) &&
      !std::holds_alternative<core::TrafficSignObject>(record.kind)) {
    return std::nullopt;
  }
  // The position counts all objects, not signals alone: a traffic light that is third in the arena
  // gets "2".
  return decimal(*position);
}

}  // namespace korvane::opendrive
