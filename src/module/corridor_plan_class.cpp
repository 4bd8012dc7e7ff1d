// The CorridorPlan class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/corridor_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_corridor_plan() {
  bind::ClassDef def;
  def.doc =
      "A first draft of a corridor's roads. Look at it, move its points with\n"
      "`set_points`, and put it on the map with `Map.add_plan`.";
  return def;
}

}  // namespace

constinit bind::Class<CorridorPlanState> corridor_plan_class("CorridorPlan", &define_corridor_plan);

}  // namespace korvane::module
