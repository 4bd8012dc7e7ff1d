/*
 * Runs the lane geometry check over the map, picks the roads that own a lane with an invalid
 * boundary, and takes them out of everything that refers to them: lanes, roads, lane ids and trace
 * links. Each road is reported before anything is removed, while its lanes can still be looked up.
 * With no such road the context stays as it was.
 */
#include "opendrive/read/warnings/unfit_roads.hpp"

#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/validation/lane_geometry_checks.hpp"
#include "core/validation/validation_options.hpp"
#include "opendrive/read/context/element_places.hpp"
#include "opendrive/read/context/left_out_roads.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

using I = core::ValidationIssue;

// The arena without the elements `drop` names, in their order.
template <class T, class Id, class Drop>
void drop_from(core::Arena<T, Id>& arena, const Drop& drop) {
  core::Arena<T, Id> kept;
  kept.reserve(arena.size());
  for (std::size_t i = 0; i < arena.size(); ++i) {
    T& element = arena[i];
    if (drop(element)) continue;
    // Copied before the element is moved from, so the key and the element's own id both stay
    // whole.
    Id id = element.id;
    kept.insert(std::move(id), std::move(element));
  }
  arena = std::move(kept);
}

}  // namespace

void leave_out_unfit_roads(ReadContext& context) {
  std::vector<I> issues;
  core::check_lane_geometry(context.map, core::ValidationOptions{}.width_tolerance, issues);
  // Each road with a lane that does not fit, and the first such lane's fault.
  std::unordered_map<core::RoadId, const I::InvalidBoundary*> unfit;
  for (const I& issue : issues) {
    const auto* boundary = std::get_if<I::InvalidBoundary>(&issue.value);
    const core::Lane* lane = boundary ? context.map.lanes.get(boundary->lane) : nullptr;
    // The first fault of a road is kept and later ones are ignored. The pointer leads into
    // `issues`, which must not change while `unfit` is in use.
    if (lane != nullptr) unfit.try_emplace(lane->road, boundary);
  }
  if (unfit.empty()) return;
  {
    const ElementPlaces places(context);
    // Goes through the map's roads rather than `unfit`, whose hash order is not fixed, so the
    // roads are reported in map order.
    for (const core::Road& road : context.map.roads) {
      const auto found = unfit.find(road.id);
      if (found == unfit.end()) continue;
      leave_out_road(context, road.id, places.road_id(road.id), places.road(road.id),
                     support::format("its {} cannot be laid as the file has it ({})",
                                     places.lane_words(found->second->lane),
                                     found->second->detail));
    }
  }
  const auto left_out = [&](const core::RoadId& road) { return unfit.contains(road); };
  drop_from(context.map.lanes, [&](const core::Lane& lane) { return left_out(lane.road); });
  drop_from(context.map.roads, [&](const core::Road& road) { return left_out(road.id); });
  std::erase_if(context.lane_ids, [&](const auto& entry) { return left_out(entry.first.road); });
  trace::LinkList links;
  for (const trace::TraceLink link : context.trace.links) {
    const auto* road = std::get_if<core::RoadId>(&link.ir.value);
    const auto* lane = std::get_if<core::LaneId>(&link.ir.value);
    // The lane test asks the map itself, so it works only after the lanes have been dropped above.
    // Links to other kinds of element are kept.
    if ((road && left_out(*road)) || (lane && !context.map.lanes.contains(*lane))) continue;
    links.add(link.ir, link.ref, link.rel, link.role);
  }
  context.trace.links = std::move(links);
}

}  // namespace korvane::opendrive
