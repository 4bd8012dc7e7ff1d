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

template <class Id>
support::Result<std::string_view, OpenDriveExportError> lookup(
    const std::unordered_map<Id, std::string>& map, const Id& id) {
  const auto found = map.find(id);
  if (found == map.end()) return support::fail(OpenDriveExportError::missing_id(id.str()));
  return std::string_view(found->second);
}

}  // namespace

OpenDriveIds OpenDriveIds::assign(const core::Map& map) {
  OpenDriveIds ids;
  const std::size_t road_count = map.roads.size();
  ids.roads_.reserve(road_count);
  for (std::size_t i = 0; i < road_count; ++i) ids.roads_[map.roads[i].id] = decimal(i);
  ids.junctions_.reserve(map.junctions.size());
  for (std::size_t j = 0; j < map.junctions.size(); ++j) {
    ids.junctions_[map.junctions[j].id] = decimal(road_count + j);
  }
  ids.lanes_.reserve(map.lanes.size());
  for (const core::Lane& lane : map.lanes) {
    const auto number = static_cast<std::int64_t>(lane.ordinal);
    ids.lanes_[lane.id] = lane.side == core::Side::Right ? -number : number;
  }
  const std::size_t object_count = map.objects.size();
  ids.objects_.reserve(object_count);
  for (std::size_t k = 0; k < object_count; ++k) ids.objects_[map.objects[k].id] = decimal(k);
  ids.buildings_.reserve(map.buildings.size());
  for (std::size_t b = 0; b < map.buildings.size(); ++b) {
    ids.buildings_[map.buildings[b].id] = decimal(object_count + b);
  }
  std::uint64_t counter = object_count + map.buildings.size();
  for (const core::Structure& structure : map.structures) {
    for (std::size_t position = 0; position < structure.carries.size(); ++position) {
      ids.decks_[DeckKey{structure.id, position}] = decimal(counter++);
    }
  }
  return ids;
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_road(
    const core::RoadId& road) const {
  return lookup(roads_, road);
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_junction(
    const core::JunctionId& junction) const {
  return lookup(junctions_, junction);
}

support::Result<std::int64_t, OpenDriveExportError> OpenDriveIds::require_lane(
    const core::LaneId& lane) const {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return support::fail(OpenDriveExportError::missing_id(lane.str()));
  return found->second;
}

support::Result<std::string_view, OpenDriveExportError> OpenDriveIds::require_object(
    const core::ObjectId& object) const {
  return lookup(objects_, object);
}

const std::string* OpenDriveIds::building(const core::BuildingId& building) const {
  const auto found = buildings_.find(building);
  return found == buildings_.end() ? nullptr : &found->second;
}

const std::string* OpenDriveIds::deck(const core::StructureId& structure,
                                      std::size_t position) const {
  const auto found = decks_.find(DeckKey{structure, position});
  return found == decks_.end() ? nullptr : &found->second;
}

std::optional<std::string> OpenDriveIds::junction_id(const core::Map& map,
                                                     const core::JunctionId& junction) {
  const OpenDriveIds ids = assign(map);
  const auto found = ids.junctions_.find(junction);
  if (found == ids.junctions_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::pair<std::string, std::int64_t>> OpenDriveIds::lane_id(
    const core::Map& map, const core::LaneId& lane) {
  const OpenDriveIds ids = assign(map);
  const core::Lane* record = map.lanes.get(lane);
  if (record == nullptr) return std::nullopt;
  const auto road = ids.roads_.find(record->road);
  const auto number = ids.lanes_.find(lane);
  if (road == ids.roads_.end() || number == ids.lanes_.end()) return std::nullopt;
  return std::pair{road->second, number->second};
}

std::optional<std::string> OpenDriveIds::signal_id(const core::Map& map,
                                                   const core::ObjectId& object) {
  const core::MapObject* record = map.objects.get(object);
  if (record == nullptr) return std::nullopt;
  if (!std::holds_alternative<core::TrafficLightObject>(record->kind) &&
      !std::holds_alternative<core::TrafficSignObject>(record->kind)) {
    return std::nullopt;
  }
  const OpenDriveIds ids = assign(map);
  const auto found = ids.objects_.find(object);
  if (found == ids.objects_.end()) return std::nullopt;
  return found->second;
}

}  // namespace korvane::opendrive
