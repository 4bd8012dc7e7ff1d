/*
 * Resolves road identifiers and lane references against a description. Roads are found through
 * road_index; place_lane builds on that to split a lane's road-wide index into a section and a
 * position, from which the lane's spec, side and rank are read. The pointers handed out point into
 * the description's own roads list, so use them before that list grows.
 */
#include "core/description/lookups.hpp"

#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

namespace {

// The section holding the lane and the lane's position inside it.
struct LanePlace {
  const RoadEntry* road = nullptr;
  std::size_t section = 0;
  std::size_t position = 0;
};

// Walks the sections, taking each one's lane count off the index until the rest fits. With
// sections of 2 and 3 lanes, index 3 fails 3 < 2, becomes 1, and gives section 1, position 1.
EditResult<LanePlace> place_lane(const MapDescription& description, const LaneRef& lane) {
  KORVANE_TRY_ASSIGN(auto road, name_lookup(description, lane.road));
  const RoadEntry* entry = road;
  std::uint64_t index = lane.index;
  const auto& sections = entry->spec.cross_sections;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    if (index < sections[k].lanes.size()) return LanePlace{entry, k, static_cast<std::size_t>(index)};
    // Cannot wrap below zero: the test above has just shown that the index is at least this size.
    index -= sections[k].lanes.size();
  }
  // Reports lane.index, because the local index has been reduced by the walk.
  return fail(MapEditError::no_lane_at_index(entry->id.text(), lane.index,
                                              lane_count(entry->spec)));
}

}  // namespace

EditResult<const RoadEntry*> name_lookup(const MapDescription& description, const RoadId& road) {
  const auto found = description.road_index.find(road);
  if (found == description.road_index.end()) return fail(MapEditError::no_such_road(road.text()));
  return &description.roads[found->second];
}

EditResult<const RoadEntry*> name_lookup_str(const MapDescription& description,
                                             std::string_view road) {
  return name_lookup(description, RoadId(road));
}

EditResult<const LaneSpec*> lane_lookup_by_ref(const MapDescription& description,
                                               const LaneRef& lane) {
  KORVANE_TRY_ASSIGN(auto place, place_lane(description, lane));
  return &place.road->spec.cross_sections[place.section].lanes[place.position];
}

EditResult<Side> lane_side(const MapDescription& description, const LaneRef& lane) {
  KORVANE_TRY_ASSIGN(auto spec, lane_lookup_by_ref(description, lane));
  return resolved_side(*spec, description.metadata.handedness);
}

EditResult<std::uint64_t> lane_rank(const MapDescription& description, const LaneRef& lane) {
  KORVANE_TRY_ASSIGN(auto place, place_lane(description, lane));
  const auto handedness = description.metadata.handedness;
  const auto& lanes = place.road->spec.cross_sections[place.section].lanes;
  const Side side = resolved_side(lanes[place.position], handedness);
  std::uint64_t rank = 0;
  // The lane itself is counted, so ranks start at 1. For sides left, right, right, position 2 has
  // rank 2 and position 0 has rank 1.
  for (std::size_t i = 0; i <= place.position; ++i) {
    if (resolved_side(lanes[i], handedness) == side) ++rank;
  }
  return rank;
}

EditResult<std::vector<std::uint64_t>> section_lane_indices(const MapDescription& description,
                                                            const RoadId& road,
                                                            std::uint64_t section) {
  KORVANE_TRY_ASSIGN(auto entry, name_lookup(description, road));
  const auto& sections = entry->spec.cross_sections;
  // An unknown road is returned as an error, but a section number out of range breaks the caller's
  // side of the contract.
  KORVANE_ASSERT(section < sections.size(), "a cross-section number lies within its road");
  std::uint64_t first = 0;
  // With sections of 2 and 3 lanes, section 1 starts at 2 and yields 2, 3, 4.
  for (std::uint64_t k = 0; k < section; ++k) first += sections[k].lanes.size();
  std::vector<std::uint64_t> indices(sections[section].lanes.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = first + i;
  return indices;
}

}  // namespace korvane::core
