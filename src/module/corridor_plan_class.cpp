// The CorridorPlan class: a first draft of a corridor's roads, to look at, adjust and put on
// a map.
#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/keywords/road_words.hpp"
#include "core/keywords/structure_words.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/corridor_state.hpp"
#include "module/number_args.hpp"
#include "module/point_values.hpp"
#include "support/format.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using bind::PyResult;
using environment::PlanRoad;

constexpr auto kSetPoints = bind::signature("set_points",
                                            bind::arg<bind::Str>("name"),
                                            bind::arg<bind::List<NumberPoint>>("points"));

// `lanes` is the number of lanes, not the lanes themselves: a road with three gives 3. A failure
// while the points are converted is kept by the dict and comes out of result().
PyResult road_dict(const PlanRoad& road) {
  bind::Dict dict;
  dict.set("name", road.name)
      .set("points", point_tuples(road.points))
      .set("form", core::road_form_word(road.form))
      .set("type", core::road_type_word(road.type))
      .set("lanes", road.lanes.size())
      .set("speed_limit_kph", road.speed_limit_kph)
      .set("corridor", road.corridor);
  return std::move(dict).result();
}

// The form is a variant, tried as a bridge first and otherwise read as a tunnel. Should it ever
// hold a third type, std::get would throw, so a new kind of structure needs a branch of its own
// here.
std::string_view structure_word(const environment::PlanStructure& structure) {
  if (const auto* bridge = std::get_if<core::BridgeForm>(&structure.form)) {
    return core::bridge_form_word(*bridge);
  }
  return core::tunnel_form_word(std::get<core::TunnelForm>(structure.form));
}

// The dicts are made anew at each read, so changing one from Python does not alter the plan;
// set_points does that.
PyResult get_roads(const CorridorPlanState& state) {
  return bind::list(state.plan.roads, road_dict);
}

PyResult get_notes(const CorridorPlanState& state) { return bind::to_python(state.plan.notes); }

PyResult get_junctions(const CorridorPlanState& state) {
  return bind::to_python(state.plan.junctions);
}

PyResult get_structures(const CorridorPlanState& state) {
  return bind::list(state.plan.structures, [](const environment::PlanStructure& structure) {
    // The inner list is itself a PyResult, which tuple() passes through, so a failure in one span
    // becomes the failure of the whole list. A structure on road A from 120 to 180 reads as (form,
    // [("A", 120.0, 180.0)]), and one without spans as (form, []).
    return bind::tuple(structure_word(structure),
                       bind::list(structure.spans, [](const environment::PlanSpan& span) {
                         return bind::tuple(span.road, span.from, span.to);
                       }));
  });
}

PyResult set_points(CorridorPlanState& state, std::string name, std::vector<bind::Vec3> given) {
  std::vector<PlanRoad>& roads = state.plan.roads;
  // Names are compared exactly, letter case included, and the first match is taken. `road` points
  // into the plan's own vector, so that vector must not grow or shrink before the points are
  // written.
  const auto road = std::find_if(roads.begin(), roads.end(),
                                 [&](const PlanRoad& r) { return r.name == name; });
  if (road == roads.end()) {
    return support::fail(PyError::value_error(support::format("the plan has no road {}", name)));
  }
  // This check comes before clear(), so a call with no point or a single one leaves the road's old
  // points in place. An unknown name is reported ahead of too few points.
  if (given.size() < 2) return support::fail(PyError::value_error("a road needs two points at least"));
  // Only the points are rewritten, in the order given; the rest of the road's record and the spec
  // stored beside the plan stay as they were.
  road->points.clear();
  road->points.reserve(given.size());
  for (const bind::Vec3& p : given) road->points.push_back({p[0], p[1], p[2]});
  return bind::none();
}

const bind::Method kSetPointsMethod = bind::method<set_points, kSetPoints>(
    bind::returns("None"),
    "Replaces one road's points, keeping its lanes and connections.\n\n"
    "`name` is the road's name in the plan, as `roads` gives it; `points` are its new\n"
    "`(x, y, z)` points in metres, two at least.");

const bind::Getter kRoads = bind::getter<get_roads>(
    "roads", bind::returns("list[_PlanRoad]"),
    "Every road as `{\"name\", \"points\", \"form\", \"type\", \"lanes\", \"corridor\"}`.");
const bind::Getter kNotes = bind::getter<get_notes>(
    "notes", bind::returns("list[str]"),
    "Where the plan departs from its design standard.");
const bind::Getter kJunctions = bind::getter<get_junctions>(
    "junctions", bind::returns("list[str]"),
    "The names of the junctions the plan makes.");
const bind::Getter kStructures = bind::getter<get_structures>(
    "structures", bind::returns("list[tuple[str, list[tuple[str, float, float]]]]"),
    "The structures it asks for outright, as `(form, [(road, from, to), ...])`;\n"
    "the rest are chosen from the land when the map is built.");

bind::ClassDef define_corridor_plan() {
  bind::ClassDef def;
  def.doc =
      "A first draft of a corridor's roads. Look at it, move its points with\n"
      "`set_points`, and put it on the map with `Map.add_plan`.";
  def.methods = {&kSetPointsMethod};
  def.getters = {&kRoads, &kNotes, &kJunctions, &kStructures};
  return def;
}

}  // namespace

// Corridor.plan() makes its results through this object, from another file.
constinit bind::Class<CorridorPlanState> corridor_plan_class("CorridorPlan", &define_corridor_plan);

}  // namespace korvane::module
