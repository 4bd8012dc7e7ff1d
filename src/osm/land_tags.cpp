/*
 * Maps the kind words of barriers and land covers to OSM tags through chains of exact comparisons.
 * Words without a rule of their own are not dropped: they end up in the tags as written.
 */
#include "osm/land_tags.hpp"

#include <string>

#include "support/number.hpp"

namespace korvane::osm {

OsmTags barrier_tags(std::string_view kind, double height) {
  OsmTags tags;
  if (kind == "wall" || kind == "parapet") {
    tags.emplace("barrier", "wall");
  } else if (kind == "kerb" || kind == "fence" || kind == "guard_rail") {
    tags.emplace("barrier", std::string(kind));
  } else {
    tags.emplace("barrier", "yes");
    tags.emplace("description", std::string(kind));
  }
  tags.emplace("height", support::fixed(height, 2));
  return tags;
}

OsmTags land_cover_tags(const core::LandCover& cover, const core::Site* site) {
  OsmTags tags;
  const std::string_view kind = cover.kind;
  // Case matters: "quarry" matches here, while "Quarry" falls through to the last branch and
  // becomes landuse=Quarry.
  if (kind == "pit" || kind == "quarry") {
    tags.emplace("landuse", "quarry");
  } else if (kind == "pad" || kind == "yard") {
    tags.emplace("landuse", "industrial");
    tags.emplace("industrial", "mine");
  } else if (kind == "water") {
    tags.emplace("natural", "water");
  } else if (kind == "river" || kind == "canal" || kind == "lake" || kind == "pond") {
    tags.emplace("natural", "water");
    // The narrower word is kept beside the general tag: a river gives natural=water and
    // water=river.
    tags.emplace("water", cover.kind);
  } else if (kind == "waste_dump" || kind == "spoil_heap") {
    tags.emplace("man_made", "spoil_heap");
  } else if (kind == "stockpile") {
    tags.emplace("man_made", "spoil_heap");
    tags.emplace("material", "ore");
  } else {
    tags.emplace("landuse", cover.kind);
  }
  // Added after the kind tags, whichever branch was taken; a null site is allowed.
  if (site != nullptr && site->name) tags.emplace("name", *site->name);
  return tags;
}

}  // namespace korvane::osm
