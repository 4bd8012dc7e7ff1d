#include "environment/sites/new_parts.hpp"

#include "buildings/accept_rules.hpp"
#include "environment/sites/part_limits.hpp"
#include "environment/sites/part_name.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_new_pit(const PitSpec& pit) {
  if (auto checked = check_pit(pit, kAddedPartSpacing); !checked) return checked;
  return check_part_name(pit.name);
}

support::Result<void, EnvironmentError> check_new_heap(const HeapSpec& heap) {
  if (auto checked = check_heap(heap, kAddedPartSpacing); !checked) return checked;
  return check_part_name(heap.name);
}

support::Result<void, EnvironmentError> check_new_hill(const HillSpec& hill) {
  return check_hill(hill);
}

support::Result<void, EnvironmentError> check_new_river(const RiverSpec& river) {
  if (auto checked = check_river(river, kAddedPartSpacing); !checked) return checked;
  return check_part_name(river.name);
}

support::Result<void, EnvironmentError> check_new_pad(const PadSpec& pad) {
  if (auto checked = check_pad(pad, kAddedPartSpacing); !checked) return checked;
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
