// The OpenDRIVE identifiers of a map's elements: roads 0..R-1, junctions from R on, lanes by
// their signed ordinal (right lanes negative), objects 0..O-1 (signals and objects share the
// sequence), buildings from O on, then one id per carried entry of every structure.
// Built once per export; the CARLA package asks the three queries for the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "core/ids/arena.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The position of a record held by `arena`, from its address; nothing for a record held
// elsewhere.
template <class T, class I>
std::optional<std::size_t> held_position(const core::Arena<T, I>& arena, const T& record) {
  const auto& elements = arena.elements();
  const std::less<const T*> before;
  if (elements.empty() || before(&record, elements.data()) ||
      !before(&record, elements.data() + elements.size())) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(&record - elements.data());
}

// Identifiers are kept by arena position; a lookup by identifier goes through the map's own
// index, one by record (held by the map) through the record's position. The map must outlive
// the numbering.
class OpenDriveIds {
 public:
  static OpenDriveIds assign(const core::Map& map);
  // The numbering keeps a pointer to the map: a temporary one would be gone before its use.
  static OpenDriveIds assign(const core::Map&& map) = delete;

  support::Result<std::string_view, OpenDriveExportError> require_road(
      const core::RoadId& road) const;
  support::Result<std::string_view, OpenDriveExportError> require_road(
      const core::Road& road) const;
  support::Result<std::string_view, OpenDriveExportError> require_junction(
      const core::JunctionId& junction) const;
  support::Result<std::string_view, OpenDriveExportError> require_junction(
      const core::Junction& junction) const;
  support::Result<std::int64_t, OpenDriveExportError> require_lane(const core::LaneId& lane) const;
  support::Result<std::int64_t, OpenDriveExportError> require_lane(const core::Lane& lane) const;
  support::Result<std::string_view, OpenDriveExportError> require_object(
      const core::ObjectId& object) const;
  support::Result<std::string_view, OpenDriveExportError> require_object(
      const core::MapObject& object) const;

  // Nothing when the element was not numbered.
  const std::string* building(const core::BuildingId& building) const;
  // The deck of the structure's carried entry at `position` of its `carries` list.
  const std::string* deck(const core::StructureId& structure, std::size_t position) const;

  // Each numbers the whole map afresh and answers for one element; nothing when the element
  // is not on the map (or, for signal_id, is neither a traffic light nor a traffic sign).
  static std::optional<std::string> junction_id(const core::Map& map,
                                                const core::JunctionId& junction);
  // The lane's road id and lane number.
  static std::optional<std::pair<std::string, std::int64_t>> lane_id(const core::Map& map,
                                                                     const core::LaneId& lane);
  static std::optional<std::string> signal_id(const core::Map& map,
                                              const core::ObjectId& object);

 private:
  const core::Map* map_ = nullptr;
  std::vector<std::string> roads_;       // by road position
  std::vector<std::string> junctions_;   // by junction position
  std::vector<std::string> objects_;     // by object position
  std::vector<std::string> buildings_;   // by building position
  std::vector<std::vector<std::string>> decks_;  // by structure position, then carried entry
};

}  // namespace korvane::opendrive
