/*
 * Appends records to the description's lists and keeps the indexes for roads, junctions and
 * objects in step with them: an index entry holds the position of its record in the list.
 * Identifiers are formed and looked up before a record is stored. Structures, rules and
 * interchanges have no index, so finding an interchange means a scan.
 */
#include "core/description/map_description.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/description/structure_spans.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;
using support::format;

MapDescription new_map_description(MapMetadata metadata) {
  MapDescription description;
  description.metadata = std::move(metadata);
  return description;
}

EditResult<RoadId> MapDescription::add_road(RoadSpec spec) {
  // One empty section is enough to refuse the road, even when the others have lanes.
  const bool has_lanes =
      !spec.cross_sections.empty() &&
      std::none_of(spec.cross_sections.begin(), spec.cross_sections.end(),
                   [](const SectionSpec& section) { return section.lanes.empty(); });
  if (!has_lanes) {
    // The refusal names the identifier the road would have had, reading the counter without
    // advancing it.
    const RoadId would_be =
        spec.name ? RoadId::named(*spec.name) : RoadId::named(format("r{}", next_road_number));
    return fail(MapEditError::road_has_no_lanes(would_be.text()));
  }
  RoadId id;
  if (spec.name) {
    id = RoadId::named(*spec.name);
  } else {
    id = RoadId::named(format("r{}", next_road_number));
    // If road/r0 was already added by name, the first unnamed road is refused, but the counter is
    // now 1 and the next one becomes road/r1.
    ++next_road_number;
  }
  if (road_index.contains(id)) return fail(MapEditError::duplicate_identifier(id.text()));
  // The size is read before the append, so it equals the position the new entry takes. Swapping
  // the two lines would make the index point one past it.
  road_index.emplace(id, roads.size());
  roads.push_back(RoadEntry{std::move(spec), std::nullopt, std::nullopt, id});
  return id;
}

JunctionId MapDescription::add_junction(std::optional<std::string> name) {
  JunctionId id;
  if (name) {
    id = JunctionId::named(*name);
  } else {
    id = JunctionId::named(format("j{}", next_junction_number));
    ++next_junction_number;
  }
  if (junction_index.contains(id)) return id;
  junction_index.emplace(id, junctions.size());
  JunctionSpec junction;
  // Moved only now, since the identifier above is formed from the name.
  junction.name = std::move(name);
  junction.id = id;
  junctions.push_back(std::move(junction));
  return id;
}

EditResult<ObjectId> MapDescription::add_object(std::string_view name, ObjectSpec spec) {
  ObjectId id = ObjectId::named(name);
  if (object_index.contains(id)) return fail(MapEditError::duplicate_identifier(id.text()));
  object_index.emplace(id, objects.size());
  objects.push_back(ObjectEntry{id, std::move(spec)});
  return id;
}

void MapDescription::add_right_of_way(std::vector<LaneRef> right_of_way,
                                      std::vector<LaneRef> yielding,
                                      std::optional<ObjectId> stop_line) {
  rules.push_back(
      RightOfWayRuleSpec{std::move(stop_line), std::move(right_of_way), std::move(yielding)});
}

// Looks up the roads of all spans before checking the stretches. Lengths are collected in span
// order, so road_lengths[i] belongs to spec.spans[i], and the push at the end is the only change
// to the description.
EditResult<void> add_structure(MapDescription& description, StructureSpec spec) {
  std::vector<double> road_lengths;
  road_lengths.reserve(spec.spans.size());
  for (const RoadSpan& span : spec.spans) {
    const auto found = description.road_index.find(span.road);
    if (found == description.road_index.end()) {
      return fail(MapEditError::no_such_road(span.road.text()));
    }
    road_lengths.push_back(Curve::length(description.roads[found->second].spec.reference_line));
  }
  // With no spans the loop above does nothing, so this refusal is still reached.
  if (spec.spans.empty()) {
    return fail(MapEditError::message_text("a structure has to carry some road"));
  }
  KORVANE_TRY(check_structure_spans(spec.spans, road_lengths));
  description.structures.push_back(std::move(spec));
  return {};
}

bool has_road(const MapDescription& description, const RoadId& road) {
  return description.road_index.contains(road);
}

bool has_junction(const MapDescription& description, const JunctionId& junction) {
  return description.junction_index.contains(junction);
}

bool has_interchange(const MapDescription& description, const InterchangeId& interchange) {
  return std::any_of(description.interchanges.begin(), description.interchanges.end(),
                     [&](const InterchangeRecord& record) { return record.id == interchange; });
}

}  // namespace korvane::core
