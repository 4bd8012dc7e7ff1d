// One catalogue entry per kind of map element; build_ir_catalogue calls them in list order.
#pragma once

#include <cstddef>

#include "core/map/map.hpp"
#include "trace/ir_document.hpp"

namespace korvane::trace {

// The catalogue builders call most of these from several threads at once, so an implementation
// must not change shared state.
MetadataEntry metadata_entry(const core::MapMetadata& metadata);
RoadEntry road_entry(const core::Road& road);
LaneEntry lane_entry(const core::Lane& lane);
JunctionEntry junction_entry(const core::Junction& junction);
ConnectionEntry connection_entry(const core::LaneConnection& connection);
ObjectEntry object_entry(const core::MapObject& object);
// The position is the rule's zero-based index in the map's list and goes into its name, so
// inserting a rule renames those after it. The extra argument keeps it out of the one-argument
// helper the other lists use.
RuleEntry rule_entry(const core::Rule& rule, std::size_t position);

BuildingEntry building_entry(const core::Building& building);
SiteEntry site_entry(const core::Site& site);
TinSurfaceEntry tin_surface_entry(const core::TinSurface& surface);
TinBreaklineEntry tin_breakline_entry(const core::TinBreakline& breakline);
LandCoverEntry land_cover_entry(const core::LandCover& cover);
StructureEntry structure_entry(const core::Structure& structure);
GradeSeparationEntry grade_separation_entry(const core::GradeSeparation& separation);
InterchangeEntry interchange_entry(const core::Interchange& interchange);

// Identifier texts, in order.
template <class Id>
std::vector<std::string> id_texts(const std::vector<Id>& ids) {
  // Duplicates are kept, and an empty list gives an empty one.
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const auto& id : ids) texts.push_back(id.str());
  return texts;
}

template <class Id>
std::optional<std::string> id_text(const std::optional<Id>& id) {
  // Absence is passed on as absence, not as an empty text.
  if (!id) return std::nullopt;
  return id->str();
}

}  // namespace korvane::trace
