/*
 * Writes closed OSM ways for buildings, bridge decks and land covers, and links each way made to
 * the map item it came from. Each stage walks one collection of the builder's map, works out the
 * tags and hands ring and tags to add_area_way, which makes or reuses the nodes. A ring too small
 * to enclose anything yields no way and no link, but the walk goes on; an error ends the stage at
 * once.
 */
#include "osm/area_ways.hpp"

#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "osm/building_tags.hpp"
#include "osm/land_tags.hpp"
#include "osm/structure_tags.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

// A deck carrying no road stands at layer 1.
constexpr std::int64_t kDeckLayerAlone = 1;

}  // namespace

std::size_t base_part(std::span<const core::BuildingPart* const> parts) {
  std::size_t best = 0;
  double lowest = ring_heights(parts.front()->solid.footprint.ring).low;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const double low = ring_heights(parts[i]->solid.footprint.ring).low;
    // Strictly lower, so a tie keeps the earlier part: lows of 2.0, 1.5 and 1.5 give index 1.
    if (low < lowest) {
      best = i;
      lowest = low;
    }
  }
  return best;
}

support::Result<void, exports::ExportError> add_building_ways(OsmBuilder& builder) {
  for (const core::Building& building : builder.map.buildings) {
    const std::vector<const core::BuildingPart*> parts =
        core::building_parts_of(builder.map, building.id);
    // base_part reads the first part unasked, so a building without parts must stop here.
    if (parts.empty()) continue;
    const core::BuildingPart& base = *parts[base_part(parts)];
    // Heights of the outline and of each part are measured from this one level, so they can be
    // compared with one another.
    const double base_height = ring_heights(base.solid.footprint.ring).low;
    KORVANE_TRY_ASSIGN(const std::optional<OsmId> outline,
                       builder.add_area_way(base.solid.footprint.ring,
                                            building_tags(building, parts, base_height)));
    if (outline) {
      builder.trace.link(building.id, OsmBuilder::way_ref(*outline), trace::LinkRel::Exact,
                         "outline");
      // A lone part gets no way of its own, so its id is traced to the outline that carries its
      // heights.
      if (parts.size() == 1) {
        builder.trace.link(parts.front()->id, OsmBuilder::way_ref(*outline),
                           trace::LinkRel::Exact, "outline");
      }
    }
    if (parts.size() == 1) continue;
    // The base part is included, so its ring is drawn twice: once as the outline and once as a
    // part, on the same nodes, since node_at finds them again.
    for (const core::BuildingPart* part : parts) {
      KORVANE_TRY_ASSIGN(const std::optional<OsmId> way,
                         builder.add_area_way(part->solid.footprint.ring,
                                              building_part_tags(*part, base_height)));
      if (way) builder.trace.link(part->id, OsmBuilder::way_ref(*way), trace::LinkRel::Exact);
    }
  }
  return {};
}

support::Result<void, exports::ExportError> add_bridge_deck_ways(OsmBuilder& builder) {
  for (const core::Structure& structure : builder.map.structures) {
    if (!std::holds_alternative<core::Bridge>(structure.kind)) continue;
    const std::int64_t layer = structure_layer(builder.map, structure, kDeckLayerAlone);
    KORVANE_TRY_ASSIGN(const std::optional<OsmId> way,
                       builder.add_area_way(structure.outline.ring, deck_tags(structure, layer)));
    if (way) {
      builder.trace.link(structure.id, OsmBuilder::way_ref(*way), trace::LinkRel::Exact,
                         "outline");
    }
  }
  return {};
}

support::Result<void, exports::ExportError> add_land_cover_ways(OsmBuilder& builder) {
  for (const core::LandCover& cover : builder.map.land_covers) {
    // A cover without a site, or whose site id finds nothing, passes null on and merely goes
    // without a name.
    const core::Site* site = cover.site ? builder.map.sites.get(*cover.site) : nullptr;
    KORVANE_TRY_ASSIGN(const std::optional<OsmId> way,
                       builder.add_area_way(cover.area.ring, land_cover_tags(cover, site)));
    if (way) builder.trace.link(cover.id, OsmBuilder::way_ref(*way), trace::LinkRel::Exact);
  }
  return {};
}

}  // namespace korvane::osm
