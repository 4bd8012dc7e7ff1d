// Stages whose work is not built yet. Each one succeeds when the description needs nothing of
// it and otherwise fails the build with a "... is not supported yet" message, so that nothing
// the caller described is silently dropped.
//
// When a stage is built, delete its definition (and any helper only it uses) from this file
// and define it in the stage's own source file.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "core/build/connect_through_junction.hpp"
#include "core/build/stages.hpp"
#include "core/description/map_description.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

MapEditError not_supported_yet(std::string_view what) {
  return MapEditError::message_text(support::format("{} is not supported yet", what));
}

}  // namespace

EditResult<void> add_corner_connections(MapBuilder& builder) {
  const MapDescription& description = builder.description;
  for (const JunctionSpec& junction : description.junctions) {
    // Corner connections join sidewalks of two road ends that meet in the junction.
    int ends_with_sidewalks = 0;
    for (const RoadEntry& road : description.roads) {
      const bool incoming = std::find(junction.incoming_roads.begin(), junction.incoming_roads.end(),
                                      road.id) != junction.incoming_roads.end();
      if (!incoming || road.spec.cross_sections.empty()) continue;
      for (const End end : {End::Start, End::End}) {
        const LinkSpec& link = end == End::Start ? road.predecessor : road.successor;
        const auto* target = link ? std::get_if<JunctionId>(&*link) : nullptr;
        if (!target || *target != junction.id) continue;
        const SectionSpec& section =
            end == End::Start ? road.spec.cross_sections.front() : road.spec.cross_sections.back();
        const bool sidewalk =
            std::any_of(section.lanes.begin(), section.lanes.end(),
                        [](const LaneSpec& lane) { return lane.lane_type == LaneType::Sidewalk; });
        if (sidewalk) ++ends_with_sidewalks;
      }
    }
    if (ends_with_sidewalks >= 2) {
      return support::fail(not_supported_yet(
          support::format("rounding the sidewalk corners of {}", junction.id.text())));
    }
  }
  return {};
}

EditResult<void> connect_through_junction(MapBuilder&, const JunctionId& junction, const Lane& a,
                                          End, const Lane& b, End) {
  return support::fail(not_supported_yet(support::format(
      "connecting {} to {} through {}", a.id.text(), b.id.text(), junction.text())));
}

EditResult<void> place_road_objects(MapBuilder& builder) {
  if (builder.description.objects.empty()) return {};
  return support::fail(not_supported_yet(
      support::format("placing {}", builder.description.objects.front().id.text())));
}

EditResult<void> resolve_rules(MapBuilder& builder) {
  if (builder.description.rules.empty()) return {};
  return support::fail(not_supported_yet("resolving traffic rules"));
}

EditResult<void> insert_interchanges(MapBuilder& builder) {
  if (builder.description.interchanges.empty()) return {};
  return support::fail(not_supported_yet(
      support::format("building {}", builder.description.interchanges.front().id.text())));
}

EditResult<void> separate_grades(MapBuilder& builder) {
  // Without structures no crossing is grade-separated.
  if (builder.map.structures.empty()) {
    builder.map.grade_separations = {};
    return {};
  }
  return support::fail(not_supported_yet("finding grade separations"));
}

}  // namespace korvane::core
