// Corridors: add_corridor describes one (nothing goes on the map), add_plan puts a plan of
// one on the map.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corridors/planner/corridor_requests.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/corridor_state.hpp"
#include "module/errors.hpp"
#include "module/map_state.hpp"
#include "module/number_args.hpp"
#include "module/profile_args.hpp"
#include "project/corridor_edits.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;
using Pairs = std::optional<std::vector<bind::Vec2>>;

// Describes a corridor and later puts its plan on the map, in two separate Map methods.
// add_corridor gathers its arguments into a CorridorRequest, has that turned into a CorridorSpec,
// and returns a Corridor holding the spec as worked out against the current project. add_plan
// takes a plan state carrying both a spec and a plan, and writes them into the project. Both go
// through writable_project, so a read map is refused by either, but only add_plan changes the
// project and empties the caches.
constexpr auto kAddCorridor = bind::signature(
    "add_corridor",
    bind::arg<bind::Str>("name"),
    bind::arg<bind::List<NumberPoint>>("centre"),
    bind::arg<Number>("design_speed", 100.0),
    bind::arg<bind::Optional<bind::List<NumberPair>>>("profile", bind::none_default),
    bind::arg<bind::UInt64>("lanes", 2),
    bind::arg<bind::Str>("structures", "auto"),
    bind::arg<bind::Optional<bind::List<NumberPair>>>("elevated", bind::none_default),
    bind::arg<Number>("elevated_height", 9.0),
    bind::arg<bind::Optional<bind::List<NumberPair>>>("sunken", bind::none_default),
    bind::arg<Number>("sunken_depth", 10.0),
    bind::arg<bind::Optional<Number>>("end_transition", bind::none_default),
    bind::arg<bind::Bool>("shared_deck", false),
    bind::arg<bind::Optional<bind::Str>>("urban", bind::none_default));

// The argument is tied to corridor_plan_class and reaches add_plan as a CorridorPlanState, taken
// by value.
constexpr auto kAddPlan =
    bind::signature("add_plan", bind::arg<bind::Record<corridor_plan_class>>("plan"));

// None and an empty list both give an empty vector, so the request cannot tell them apart. Pairs
// keep the order given: [(0, 50), (120, 200)] becomes the stretches {0, 50} and {120, 200}.
std::vector<environment::Stretch> stretches(const Pairs& given) {
  std::vector<environment::Stretch> out;
  if (given) {
    for (const bind::Vec2& p : *given) out.push_back({p[0], p[1]});
  }
  return out;
}

// Nothing on the map changes, and the caches stay: the corridor only reads the map.
PyResult add_corridor(MapState& map, std::string name, std::vector<bind::Vec3> centre,
                      double design_speed, Pairs profile, std::uint64_t lanes,
                      std::string structures, Pairs elevated, double elevated_height,
                      Pairs sunken, double sunken_depth, std::optional<double> end_transition,
                      bool shared_deck, std::optional<std::string> urban) {
  // Designated initialisers must follow the order in which CorridorRequest declares its fields.
  // The fields centre and profile are absent because their elements need converting, which the
  // loops below do. The strings name, structures and urban are moved from here and must not be
  // read afterwards.
  environment::CorridorRequest request{.name = std::move(name),
                                       .design_speed = design_speed,
                                       .lanes = lanes,
                                       .structures = std::move(structures),
                                       .elevated = stretches(elevated),
                                       .elevated_height = elevated_height,
                                       .sunken = stretches(sunken),
                                       .sunken_depth = sunken_depth,
                                       .end_transition = end_transition,
                                       .shared_deck = shared_deck,
                                       .urban = std::move(urban)};
  // The points are appended in the caller's order.
  for (const bind::Vec3& p : centre) request.centre.push_back(point(p));
  // With no profile the list stays empty, the same as for an empty one given. [(0, 12), (500, 18)]
  // appends two entries, station first and height second.
  if (profile) {
    for (const bind::Vec2& p : *profile) request.profile.push_back({p[0], p[1]});
  }
  // The spec is made before the map is looked at, so a bad argument is reported even when the map
  // is a read one.
  KORVANE_TRY_ASSIGN(environment::CorridorSpec spec,
                     environment::corridor_spec_from(std::move(request)));
  // The project is only read here, hence the pointer to const, yet it is still fetched through
  // writable_project so that a read map is refused now and not first at add_plan.
  KORVANE_TRY_ASSIGN(const core::Project* project, writable_project(map));
  // The spec is moved into the result, so the returned Corridor carries its own and needs nothing
  // from this call's locals.
  return corridor_class.make(CorridorState{core::corridor_on_map(*project, std::move(spec))});
}

// The name is checked before a read map is refused.
PyResult add_plan(MapState& map, CorridorPlanState plan) {
  // This asks map.project directly: going through writable_project would bring the read map's
  // refusal first and hide a name already taken.
  KORVANE_TRY(core::check_corridor_name_free(map.project, plan.spec));
  KORVANE_TRY_ASSIGN(core::Project* project, writable_project(map));
  // The spec and the plan are passed without a move. A failure returns at this line, before the
  // caches are touched.
  KORVANE_TRY_ASSIGN(const std::vector<core::RoadId> roads,
                     core::add_plan(*project, plan.spec, plan.plan));
  // Reached only once the plan is in the project. Leaving it out would let the caches go on
  // describing the map as it was before the new roads.
  invalidate(map);
  return bind::to_python(roads);
}

}  // namespace

// The signature lists the arguments in the order of add_corridor's parameters after the map. A new
// argument has to go into both at the same place, since neighbours of one type, such as elevated
// and sunken, would not show a mix-up when compiled.
const bind::Method map_add_corridor = bind::method<add_corridor, kAddCorridor>(
    bind::returns("Corridor"),
    "Describes a motorway corridor along the points of `centre`, drawn to the design\n"
    "standard of `design_speed` km/h, and returns its `Corridor`.\n\n"
    "`profile` is its vertical alignment as `[(station, height), ...]`, `lanes`\n"
    "the driving lanes each way. `elevated` and `sunken` are centre-line\n"
    "stretches lifted onto a viaduct or dropped into a cut-and-cover tunnel.\n"
    "They rise by `elevated_height` and sink by `sunken_depth` metres. `structures`\n"
    "is \"auto\" (the bridges and tunnels are chosen from the land) or \"explicit\";\n"
    "`end_transition` is the length in metres of the transition at the corridor's end,\n"
    "over which its speed steps down (None for none).\n\n"
    "`name` names the corridor's roads and holds a letter or digit at least; `centre` has\n"
    "two points at least, `design_speed` is 30 or more, `lanes` from 1 to 6, and\n"
    "`elevated` and `sunken` are `(from, to)` pairs of centre-line stations in metres.\n\n"
    "`shared_deck` puts both carriageways on one deck, its piers down the median,\n"
    "wherever both are on a bridge or a viaduct over the same stretch; otherwise each\n"
    "carriageway has a deck of its own. `urban`, \"elevated\" or \"sunken\", has the\n"
    "corridor find the stretches through the town itself, near the streets on the map\n"
    "now and the pads with buildings, with the climb or descent at its grade either\n"
    "side, and lift or drop them as well as any given by hand; streets added after\n"
    "the corridor are not seen.\n\n"
    "Nothing goes on the map until its `plan()` is added with `add_plan`.");

// The text list[str] is written by hand, while the value comes from the vector of RoadId that
// add_plan converts, so the two have to be kept in step.
const bind::Method map_add_plan = bind::method<add_plan, kAddPlan>(
    bind::returns("list[str]"),
    "Puts a corridor's plan on the map: its roads, junctions, movements,\n"
    "signals, structures and interchanges. Returns the roads' identifiers.\n\n"
    "`plan` is a `CorridorPlan` from `Corridor.plan()`; it is not used up, and a map takes\n"
    "one corridor of a name.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_corridor, &map_add_plan});

}  // namespace korvane::module
