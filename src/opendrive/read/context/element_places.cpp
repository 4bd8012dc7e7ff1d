#include "opendrive/read/context/element_places.hpp"

#include <optional>
#include <utility>
#include <variant>

#include "core/ids/feature_ref.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

ElementPlaces::ElementPlaces(const ReadContext& context) : context_(context) {
  // A later element of the same id takes the id, as the reader's tables have it.
  for (const XmlElement* road : children_named(context.document, "road")) {
    if (const std::optional<std::string> id = attribute_text(*road, "id")) {
      roads_.insert_or_assign(core::RoadId::named(*id), std::pair(*id, road->line));
    }
  }
  for (const XmlElement* junction : children_named(context.document, "junction")) {
    if (const std::optional<std::string> id = attribute_text(*junction, "id")) {
      junctions_.insert_or_assign(core::JunctionId::named(*id), std::pair(*id, junction->line));
    }
  }
  // Turns the context's table round, from lane to document key. It is a copy taken now, so a lane
  // added to the context later is not found here and is named by its identifier.
  for (const auto& [key, lane] : context.lane_ids) lanes_.insert_or_assign(lane, key);
}

std::string ElementPlaces::road_id(const core::RoadId& road) const {
  const auto found = roads_.find(road);
  return found != roads_.end() ? found->second.first : road.str();
}

FilePlace ElementPlaces::road(const core::RoadId& road) const {
  const auto found = roads_.find(road);
  if (found == roads_.end()) return FilePlace{0, road.str()};
  return FilePlace{found->second.second, support::format("road {}", found->second.first)};
}

std::string ElementPlaces::lane_words(const core::LaneId& lane) const {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return lane.str();
  const DocumentLane& key = found->second;
  const core::Road* road = context_.map.roads.get(key.road);
  // The key's section is an index into the map road's sections, so it is checked before use;
  // without that section the lane's number alone is given.
  if (road == nullptr || key.section >= road->sections.size()) {
    return support::format("lane {}", key.lane);
  }
  return support::format("lane {} of the section at s={}", key.lane,
                         station_shown(file_station(context_, road->id,
                                                    road->sections[key.section].station)));
}

FilePlace ElementPlaces::lane(const core::LaneId& lane) const {
  const core::Lane* held = context_.map.lanes.get(lane);
  if (held == nullptr) return FilePlace{0, lane.str()};
  FilePlace place = road(held->road);
  // The line stays that of the road's element, since no line is kept for lanes.
  place.element += support::format(", {}", lane_words(lane));
  return place;
}

FilePlace ElementPlaces::junction(const core::JunctionId& junction) const {
  const auto found = junctions_.find(junction);
  if (found == junctions_.end()) return FilePlace{0, junction.str()};
  return FilePlace{found->second.second, support::format("junction {}", found->second.first)};
}

FilePlace ElementPlaces::of(std::string_view element) const {
  const std::optional<core::FeatureRef> ref = core::FeatureRef::parse(element);
  if (!ref) return {};
  if (const auto* road_ref = std::get_if<core::RoadId>(&ref->value)) return road(*road_ref);
  if (const auto* lane_ref = std::get_if<core::LaneId>(&ref->value)) return lane(*lane_ref);
  if (const auto* junction_ref = std::get_if<core::JunctionId>(&ref->value)) {
    return junction(*junction_ref);
  }
  if (const auto* movement = std::get_if<core::ConnectionId>(&ref->value)) {
    // A movement the map does not hold falls through to the empty place below.
    if (const core::LaneConnection* held = context_.map.connections.get(*movement)) {
      return lane(held->from.lane);
    }
  }
  return {};
}

}  // namespace korvane::opendrive
