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
#include <unordered_map>
#include <utility>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

class OpenDriveIds {
 public:
  static OpenDriveIds assign(const core::Map& map);

  support::Result<std::string_view, OpenDriveExportError> require_road(
      const core::RoadId& road) const;
  support::Result<std::string_view, OpenDriveExportError> require_junction(
      const core::JunctionId& junction) const;
  support::Result<std::int64_t, OpenDriveExportError> require_lane(const core::LaneId& lane) const;
  support::Result<std::string_view, OpenDriveExportError> require_object(
      const core::ObjectId& object) const;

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
  struct DeckKey {
    core::StructureId structure;
    std::size_t position = 0;
    friend bool operator==(const DeckKey&, const DeckKey&) = default;
  };
  struct DeckKeyHash {
    std::size_t operator()(const DeckKey& key) const noexcept {
      return std::hash<core::StructureId>{}(key.structure) * 31 + key.position;
    }
  };

  std::unordered_map<core::RoadId, std::string> roads_;
  std::unordered_map<core::JunctionId, std::string> junctions_;
  std::unordered_map<core::LaneId, std::int64_t> lanes_;
  std::unordered_map<core::ObjectId, std::string> objects_;
  std::unordered_map<core::BuildingId, std::string> buildings_;
  std::unordered_map<DeckKey, std::string, DeckKeyHash> decks_;
};

}  // namespace korvane::opendrive
