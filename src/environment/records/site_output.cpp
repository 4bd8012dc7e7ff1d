/*
 * Merges the land contributions of site elements into one record, and flattens rings to plan.
 */
#include "environment/records/site_output.hpp"

#include <iterator>

#include "buildings/plan_ring.hpp"

namespace korvane::environment {

namespace {

template <class T>
void move_to_end(std::vector<T>& into, std::vector<T>& from) {
  if (into.empty()) {
    into = std::move(from);
  } else {
    into.insert(into.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
  }
  // Moving single elements leaves their emptied shells behind, so the source is cleared to end up
  // empty on both branches.
  from.clear();
}

}  // namespace

// A list added to SiteOutput needs a line here, or its items are dropped on merging.
void SiteOutput::append(SiteOutput&& from) {
  move_to_end(breaklines, from.breaklines);
  move_to_end(fill_areas, from.fill_areas);
  move_to_end(holes, from.holes);
  move_to_end(flat_regions, from.flat_regions);
  move_to_end(height_points, from.height_points);
  move_to_end(swells, from.swells);
  move_to_end(earthwork_roads, from.earthwork_roads);
}

PlanRing plan_ring(const std::vector<core::Point3>& points) { return buildings::in_plan(points); }

}  // namespace korvane::environment
