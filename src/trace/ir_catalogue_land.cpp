// Entries of what stands beside and above the roads: buildings, sites, TIN surfaces and
// breaklines, land covers, structures, grade separations and interchanges.
#include "core/geometry/overload.hpp"
#include "support/number.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_catalogue_entries.hpp"
#include "trace/ir_words.hpp"

namespace korvane::trace {

namespace {

SpanEntry span_entry(const core::RoadSpan& span) { return {span.road.str(), span.from, span.to}; }

}  // namespace

std::string under_text(const core::GradeSeparationUnder& under) {
  return std::visit(core::Overload{
                        [](const core::RoadSpan& span) {
                          std::string text = span.road.str();
                          text += '@';
                          support::append_fixed(text, span.from, 3);
                          text += '-';
                          support::append_fixed(text, span.to, 3);
                          return text;
                        },
                        [](const core::LandCoverId& cover) { return cover.str(); },
                    },
                    under);
}

BuildingEntry building_entry(const core::Building& building) {
  // Stays empty for a building without frontage, which is written as null; otherwise only the
  // road's id is kept.
  std::optional<std::string> frontage;
  if (building.frontage) frontage = building.frontage->road.str();
  return {building.id.str(), building.kind, id_texts(building.parts), std::move(frontage)};
}

// Filled by position: the last three lists share one type, so swapping two of them would still
// compile and put ids under the wrong key.
SiteEntry site_entry(const core::Site& site) {
  return {site.id.str(),          site.name,
          site.kind,              id_texts(site.land_covers),
          id_texts(site.surfaces), id_texts(site.roads)};
}

// Only the node and triangle counts are recorded, so moving a node without adding or removing any
// leaves this entry unchanged.
TinSurfaceEntry tin_surface_entry(const core::TinSurface& surface) {
  return {surface.id.str(), id_text(surface.site), id_texts(surface.breaklines),
          surface.tin.nodes.size(), surface.tin.triangles.size()};
}

TinBreaklineEntry tin_breakline_entry(const core::TinBreakline& breakline) {
  return {breakline.id.str(), breakline.surface.str(), breakline.kind};
}

LandCoverEntry land_cover_entry(const core::LandCover& cover) {
  return {cover.id.str(), id_text(cover.site), cover.kind, id_text(cover.draped_on)};
}

StructureEntry structure_entry(const core::Structure& structure) {
  StructureEntry entry;
  entry.id = structure.id.str();
  entry.name = structure.name;
  // Kind and form are two words drawn from the same `structure.kind`, so a new kind has to be
  // covered by both word functions.
  entry.kind = ir_kind_word(structure.kind);
  entry.form = ir_form_word(structure.kind);
  entry.carries.reserve(structure.carries.size());
  for (const auto& span : structure.carries) entry.carries.push_back(span_entry(span));
  entry.site = id_text(structure.site);
  return entry;
}

// `over` keeps its stations as numbers, while `under` is already rounded text.
GradeSeparationEntry grade_separation_entry(const core::GradeSeparation& separation) {
  return {separation.id.str(), span_entry(separation.over), under_text(separation.under),
          separation.via.str()};
}

InterchangeEntry interchange_entry(const core::Interchange& interchange) {
  return {interchange.id.str(),          interchange.name,
          interchange.kind,              id_texts(interchange.junctions),
          id_texts(interchange.roads),   id_texts(interchange.structures)};
}

}  // namespace korvane::trace
