// The Corridor class: a motorway corridor as described, growing by its interchanges and
// lone slip roads until a plan of it is drawn.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corridors/planner/corridor_requests.hpp"
#include "corridors/planner/plan_corridor.hpp"
#include "environment/records/design_standard.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/corridor_state.hpp"
#include "module/errors.hpp"
#include "module/number_args.hpp"
#include "module/profile_args.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

// The arguments match add_ramp's parameters after `state` one for one and in order, so a change to
// either list has to be made in both. `side` is a plain string here; its word is checked in the
// body.
constexpr auto kAddRamp = bind::signature("add_ramp",
                                          bind::arg<bind::Str>("name"),
                                          bind::arg<Number>("at"),
                                          bind::arg<NumberPoint>("end"),
                                          bind::arg<bind::Str>("side", "right"),
                                          bind::arg<bind::Bool>("on", false));

// `side` defaults to None rather than to a word, so that the kinds needing one can tell that it
// was not given. With the defaults, an interchange at station 1200 is a diamond with its terminals
// 80 metres out and room for slip roads from 880 to 1520, which is 320 either way.
constexpr auto kAddInterchange = bind::signature(
    "add_interchange",
    bind::arg<bind::Str>("name"),
    bind::arg<Number>("at"),
    bind::arg<bind::List<NumberPoint>>("crossroad"),
    bind::arg<bind::List<bind::Record<lane_class>>>("crossroad_lanes"),
    bind::arg<bind::Str>("kind", "diamond"),
    bind::arg<bind::Optional<bind::Str>>("side", bind::none_default),
    bind::arg<bind::Bool>("over", true),
    bind::arg<bind::Str>("control", "signal"),
    bind::arg<Number>("terminal", 80.0),
    bind::arg<Number>("reach", 320.0));

constexpr auto kPlan = bind::signature("plan");

// Keeps the order and number of the points. An empty list gives an empty vector; whether that will
// do for a crossroad is not decided here.
std::vector<core::Point3> points_of(const std::vector<bind::Vec3>& given) {
  std::vector<core::Point3> out;
  out.reserve(given.size());
  for (const bind::Vec3& p : given) out.push_back(point(p));
  return out;
}

PyResult add_ramp(CorridorState& state, std::string name, double at, bind::Vec3 end,
                  std::string side, bool on) {
  // The word is checked before anything is built, so a refused `side` returns its error with the
  // corridor unchanged.
  KORVANE_TRY_ASSIGN(const core::Side checked, environment::corridor_side(side));
  environment::RampSpec ramp;
  ramp.name = std::move(name);
  ramp.at = at;
  ramp.end = point(end);
  ramp.on = on;
  ramp.side = checked;
  // Appending is the last step, once the ramp is complete. The ramp goes to the end of the list
  // whatever its name, so calling twice with the same arguments adds two.
  state.spec.ramps.push_back(std::move(ramp));
  return bind::none();
}

PyResult add_interchange(CorridorState& state, std::string name, double at,
                         std::vector<bind::Vec3> crossroad, std::vector<LaneState> crossroad_lanes,
                         std::string kind, std::optional<std::string> side, bool over,
                         std::string control, double terminal, double reach) {
  // The words for kind, side and control go in as text, and interchange_spec_from either returns a
  // whole spec or an error that leaves this method at once. The strings and lanes are moved into
  // the call, so the parameters must not be read after it. Designated initializers have to follow
  // the order in which the fields are declared.
  KORVANE_TRY_ASSIGN(environment::InterchangeSpec interchange,
                     environment::interchange_spec_from({.name = std::move(name),
                                                         .at = at,
                                                         .crossroad = points_of(crossroad),
                                                         .crossroad_lanes =
                                                             lane_specs(std::move(crossroad_lanes)),
                                                         .kind = std::move(kind),
                                                         .side = std::move(side),
                                                         .over = over,
                                                         .control = std::move(control),
                                                         .terminal = terminal,
                                                         .reach = reach}));
  // Reached only with a finished spec, so a failed call adds nothing to the corridor.
  state.spec.interchanges.push_back(std::move(interchange));
  return bind::none();
}

// Leaves the corridor as it is and makes a new plan object at each call. The traffic side and the
// town come from the spec itself, so no map is needed here.
PyResult plan(const CorridorState& state) {
  const environment::CorridorSpec& spec = state.spec;
  KORVANE_TRY_ASSIGN(environment::CorridorPlanData data,
                     environment::plan_corridor(spec, spec.handedness, spec.town));
  // `spec` is a reference to the corridor's own record and is copied into the plan, while the
  // drawn data is moved. The plan is therefore a snapshot: with one ramp at the time of drawing,
  // it still has one after add_ramp is called again on the corridor.
  return corridor_plan_class.make(CorridorPlanState{spec, std::move(data)});
}

PyResult get_name(const CorridorState& state) { return bind::to_python(state.spec.name); }

PyResult get_standard(const CorridorState& state) {
  bind::Dict dict;
  for (const environment::StandardField& field : environment::kStandardFields) {
    // `field.value` is a pointer to a member of the standard, so a row added to kStandardFields
    // shows up here without further change, in the table's order. The loop needs no check, as a
    // failed set() makes the later ones do nothing and result() returns the error.
    dict.set(field.name, state.spec.standard.*field.value);
  }
  return std::move(dict).result();
}

const bind::Method kAddRampMethod = bind::method<add_ramp, kAddRamp>(
    bind::returns("None"),
    "Adds a lone slip road off (`on=False`) or onto a carriageway, its nose at\n"
    "centre-line station `at`, its open end at `end` for a street to be joined to.\n\n"
    "`on` is False for a slip road off the carriageway, True for one onto it; `name` names\n"
    "the slip road; `side` is the carriageway's, \"right\" or \"left\", written so.");

const bind::Method kAddInterchangeMethod = bind::method<add_interchange, kAddInterchange>(
    bind::returns("None"),
    "Adds an interchange at centre-line station `at` with the crossroad drawn by\n"
    "`crossroad` at ground level, its lanes `crossroad_lanes`. `name` names the\n"
    "interchange and its roads.\n\n"
    "`kind` is one of:\n"
    "- \"diamond\": a slip road off and on each carriageway, meeting the crossroad at\n"
    "  a terminal either side, `terminal` metres out;\n"
    "- \"half_diamond\": the slip roads of one carriageway only, `side` saying whose;\n"
    "- \"parclo\": a diamond whose turns on across the crossroad are loops;\n"
    "- \"trumpet\": the crossroad stops on the `side` given, beyond the motorway, every\n"
    "  movement free-flowing round one loop;\n"
    "- \"cloverleaf\": a loop in each quadrant and a collector\u2013distributor road beside\n"
    "  each carriageway;\n"
    "- \"directional\": another motorway, drawn by `crossroad`, comes from `side` to end\n"
    "  at this one on stacked flyovers;\n"
    "- \"stack\": another motorway drawn by `crossroad` crosses right through on a viaduct\n"
    "  and every turn has a slip road of its own, four levels high.\n\n"
    "`side`, \"left\" or \"right\", is needed by the three kinds that name it and ignored by\n"
    "the others. `over` carries the crossroad over the motorway (under it when false);\n"
    "`control` (\"signal\" or \"yield\") rules the terminals; `reach` is the room along the\n"
    "motorway, in metres, the slip roads may take either side. The words are written as\n"
    "shown, in lower case.");

// The return type is given as text, so it has to be kept in step by hand with the name
// corridor_plan_class is defined with.
const bind::Method kPlanMethod = bind::method<plan, kPlan>(
    bind::returns("CorridorPlan"),
    "The roads, junctions, movements and structures the corridor asks for.");

const bind::Getter kName = bind::getter<get_name>(
    "name", bind::returns("str"),
    "The corridor's name, as given.");
const bind::Getter kStandard = bind::getter<get_standard>(
    "standard", bind::returns("_DesignStandard"),
    "The design standard the corridor is drawn to, as a dict.");

bind::ClassDef define_corridor() {
  bind::ClassDef def;
  def.doc =
      "A motorway corridor: its line, its design speed and profile, and the\n"
      "interchanges and slip roads along it. It puts nothing on the map itself;\n"
      "`plan()` draws the roads, and `Map.add_plan()` puts them there.";
  // The lists hold addresses, which stay valid after `def` is returned because the methods and
  // getters are namespace-scope constants.
  def.methods = {&kAddInterchangeMethod, &kAddRampMethod, &kPlanMethod};
  def.getters = {&kName, &kStandard};
  return def;
}

}  // namespace

// constinit makes the compiler refuse anything but constant initialization, so code in other files
// can refer to this object whatever the order of their static initializers. It is given the
// function rather than a finished ClassDef, which leaves the definition to be made when that
// function is called.
constinit bind::Class<CorridorState> corridor_class("Corridor", &define_corridor);

}  // namespace korvane::module
