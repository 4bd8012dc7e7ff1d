/*
 * Runs the checks of a newly added part, each stopping at the first refusal. A part's own check
 * comes first because the outline helpers lay out points and rely on its finite sizes and point
 * limits. The name comes last, so a part with a bad shape and a bad name reports the shape.
 */
#include "environment/sites/new_parts.hpp"

#include "buildings/accept_rules.hpp"
#include "environment/sites/part_limits.hpp"
#include "environment/sites/part_name.hpp"
#include "environment/sites/part_outline.hpp"
#include "support/try.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_new_pit(const PitSpec& pit) {
  KORVANE_TRY(check_pit(pit, kAddedPartSpacing));
  // The outline tested is the rim at the height of the centre, not the smaller floor ring.
  KORVANE_TRY(check_outline_area(
      "pit", pit.name, pit_rim(pit, pit_rim_offset(pit), pit.centre.z, kAddedPartSpacing)));
  return check_part_name(pit.name);
}

support::Result<void, EnvironmentError> check_new_heap(const HeapSpec& heap) {
  KORVANE_TRY(check_heap(heap, kAddedPartSpacing));
  KORVANE_TRY(check_outline_area(
      "heap", heap.name, heap_circle(heap, heap.radius, heap.centre.z, kAddedPartSpacing)));
  return check_part_name(heap.name);
}

support::Result<void, EnvironmentError> check_new_hill(const HillSpec& hill) {
  // A hill becomes a swell, which carries no identifier and no outline, so neither is checked.
  return check_hill(hill);
}

support::Result<void, EnvironmentError> check_new_river(const RiverSpec& river) {
  KORVANE_TRY(check_river(river, kAddedPartSpacing));
  KORVANE_TRY(check_outline_area("river", river.name, river_outline(river, kAddedPartSpacing)));
  return check_part_name(river.name);
}

support::Result<void, EnvironmentError> check_new_pad(const PadSpec& pad) {
  KORVANE_TRY(check_pad(pad, kAddedPartSpacing));
  // The corners are enough here: points added along straight edges would not change the area.
  KORVANE_TRY(check_outline_area("pad", pad.name, pad_outline(pad)));
  return check_part_name(pad.name);
}

support::Result<std::optional<std::string>, buildings::BuildingRulesError> pad_building_rules(
    const std::optional<std::string>& argument) {
  if (!argument) return std::optional<std::string>{};
  auto text = buildings::accept_building_rules(*argument);
  if (!text) return support::fail(std::move(text).error());
  return std::optional<std::string>(std::move(text).value());
}

}  // namespace korvane::environment
