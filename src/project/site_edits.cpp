/*
 * Adds parts of the land to the project's environment lists, checking first and appending after,
 * so a refused part leaves its list as it was. Pits, heaps, rivers and pads share add_part and
 * differ only in the list and the check they hand it. Hills keep the same order on their own,
 * since they return no land cover.
 */
#include "project/site_edits.hpp"

#include <utility>

#include "environment/sites/new_parts.hpp"
#include "environment/sites/part_name.hpp"

namespace korvane::core {

namespace {

// Checks the part with `check` and appends it to `list`.
template <class Spec, class Check>
SiteEditResult<LandCoverId> add_part(std::vector<Spec>& list, Spec spec, Check check) {
  if (auto checked = check(spec); !checked) return support::fail(std::move(checked).error());
  // The identifier is taken before the move, which may leave the part's name empty.
  LandCoverId id = environment::part_land_cover_id(spec.name);
  list.push_back(std::move(spec));
  return id;
}

}  // namespace

SiteEditResult<LandCoverId> add_pit(Project& project, environment::PitSpec pit) {
  return add_part(project.environment.pits, std::move(pit), environment::check_new_pit);
}

SiteEditResult<LandCoverId> add_heap(Project& project, environment::HeapSpec heap) {
  return add_part(project.environment.heaps, std::move(heap), environment::check_new_heap);
}

SiteEditResult<LandCoverId> add_river(Project& project, environment::RiverSpec river) {
  return add_part(project.environment.rivers, std::move(river), environment::check_new_river);
}

SiteEditResult<LandCoverId> add_pad(Project& project, environment::PadSpec pad) {
  return add_part(project.environment.pads, std::move(pad), environment::check_new_pad);
}

SiteEditResult<void> add_hill(Project& project, environment::HillSpec hill) {
  // The check's result already has this function's return type, so a refusal is passed on as it
  // is.
  if (auto checked = environment::check_new_hill(hill); !checked) return checked;
  project.environment.hills.push_back(std::move(hill));
  return {};
}

}  // namespace korvane::core
