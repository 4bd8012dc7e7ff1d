// Map.add_stop_line, add_traffic_light, add_traffic_sign, add_crosswalk and add_barrier:
// one road object each, recorded in the description under an identifier the rule methods
// take back. Where the object stands is decided by the build.
//
// Every method checks its numbers first (a read map with a bad number reports the number),
// then refuses a read map, then resolves the lane or road and adds the object; nothing is
// stored before the last step, and the caches are emptied only on success.
#include <string>
#include <utility>

#include "core/description/furniture.hpp"
#include "core/description/map_description.hpp"
#include "core/description/read_word.hpp"
#include "core/keywords/keywords.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"

namespace korvane::module {

namespace {

// Carries Python arguments over to a core::MapDescription and brings an identifier back. The
// bindings supply the defaults and unpack lane and road handles; each method then passes the
// values to one add call, and object_id converts the resulting ObjectId for Python. Stop lines and
// traffic lights are added by members of the description, while signs, crosswalks and barriers go
// through free functions in core that take it. The methods keep no state between calls: what lasts
// is in the description reached through MapEdit.
constexpr auto kAddStopLine = bind::signature(
    "add_stop_line", bind::arg<LaneArg>("lane"), bind::arg<EndWordArg>("end", "end"),
    bind::arg<Number>("setback", 0.0));

constexpr auto kAddTrafficLight = bind::signature(
    "add_traffic_light", bind::arg<LaneArg>("lane"), bind::arg<EndWordArg>("end", "end"),
    bind::arg<Number>("height", 5.0), bind::arg<Number>("setback", 0.0));

// The code has no default, so it stands before end, unlike in the stop line and light signatures.
// Given by position, (lane, "start") therefore sets the code to "start" and leaves end at "end".
constexpr auto kAddTrafficSign = bind::signature(
    "add_traffic_sign", bind::arg<LaneArg>("lane"), bind::arg<bind::Str>("code"),
    bind::arg<EndWordArg>("end", "end"), bind::arg<Number>("height", 2.5),
    bind::arg<Number>("setback", 0.0));

// Takes a road and not a lane. The default fraction puts the crosswalk halfway: on an 80 m road,
// at 40 m.
constexpr auto kAddCrosswalk = bind::signature(
    "add_crosswalk", bind::arg<RoadArg>("road"), bind::arg<Number>("fraction", 0.5),
    bind::arg<Number>("width", 4.0));

// There is no end or setback to give, as a barrier runs the whole length of its lane.
constexpr auto kAddBarrier = bind::signature(
    "add_barrier", bind::arg<LaneArg>("lane"), bind::arg<bind::Str>("kind", "berm"),
    bind::arg<Number>("height", 1.5));

// In this and the doc texts below, adjacent literals join into one string with nothing between
// them, so each piece needs its own \n where a line should break.
constexpr const char* kAddStopLineDoc =
    "Adds a stop line across a lane, `setback` metres back from the end named (before the\n"
    "crosswalk at a junction mouth, say), and returns its identifier.\n\n"
    "`lane` is a `LaneRef`; `end` is \"end\" or \"start\" of the lane, letter case not\n"
    "counting; a `setback` below 0 is taken as 0.";

constexpr const char* kAddTrafficLightDoc =
    "Adds a traffic light over the middle of a lane, `setback` metres back from the end\n"
    "named: a standard three-lamp head whose housing's bottom edge is `height` metres above\n"
    "the road. Returns its identifier.\n\n"
    "`lane` is a `LaneRef`; `end` is \"end\" or \"start\" of the lane, letter case not\n"
    "counting; a `setback` below 0 is taken as 0.";

constexpr const char* kAddTrafficSignDoc =
    "Adds a traffic sign beside a lane, `setback` metres back from the end named; `code`\n"
    "becomes the sign's subtype. Returns its identifier.\n\n"
    "`lane` is a `LaneRef`; `end` is \"end\" or \"start\" of the lane, letter case not\n"
    "counting; the sign's plate stands `height` metres above the road; a `setback` below 0\n"
    "is taken as 0.";

constexpr const char* kAddCrosswalkDoc =
    "Adds a crosswalk across a road, `fraction` of the way along it.\n\n"
    "It spans every lane of `road` (a `Road`) and is `width` metres wide, greater than zero;\n"
    "a fraction below 0 or above 1 puts it at the road's start or end. Returns its\n"
    "identifier.";

constexpr const char* kAddBarrierDoc =
    "Adds a barrier along the whole of `lane` (a `LaneRef`). `kind` says what it is: a berm\n"
    "of broken rock on a haul road's shoulder (\"berm\", \"bund\", \"windrow\"), a wall\n"
    "(\"wall\", \"jersey\"), a guard rail (any other word); `height` is how far its top\n"
    "stands above the lane, in metres, greater than zero. Returns its identifier.";

// The one place where an ObjectId becomes a Python value, so the five methods return the same kind
// of identifier.
bind::PyResult object_id(const core::ObjectId& id) { return bind::to_python(id); }

// The end arrives as text even though the binding uses EndWordArg, and is turned into a core::End
// inside the method. The other two methods with an end do the same.
bind::PyResult add_stop_line(MapEdit& map, LaneRefHandle lane, std::string end,
                             double setback) {
  KORVANE_TRY(core::check_stop_line_setback(setback));
  // The pointer is borrowed from the map and used only within this call.
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  // A word that kEnds does not take ends the call here, before the object is made, so the order of
  // these lines decides which error a caller with several mistakes sees.
  KORVANE_TRY_ASSIGN(const core::End at, core::read_word(core::kEnds, end, "end"));
  // With end "end" and a setback of 3 on a 100 m lane, the line belongs at 97 m. This call passes
  // the end and the setback on separately and works out no position.
  KORVANE_TRY_ASSIGN(const core::ObjectId id,
                     description->add_stop_line(lane_ref(lane), at, setback));
  return object_id(id);
}

// Follows add_stop_line step for step, with a height added. The height and the setback are both
// doubles, so swapping them in either call below would compile and go unnoticed.
bind::PyResult add_traffic_light(MapEdit& map, LaneRefHandle lane, std::string end,
                                 double height, double setback) {
  // Both numbers go through one check, so a bad height or setback is reported before a bad end
  // word.
  KORVANE_TRY(core::check_traffic_light_numbers(height, setback));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  KORVANE_TRY_ASSIGN(const core::End at, core::read_word(core::kEnds, end, "end"));
  KORVANE_TRY_ASSIGN(const core::ObjectId id,
                     description->add_traffic_light(lane_ref(lane), at, height, setback));
  return object_id(id);
}

// The code is free text here: this method checks height and setback and reads the end word, but
// passes the code on as given.
bind::PyResult add_traffic_sign(MapEdit& map, LaneRefHandle lane, std::string code,
                                std::string end, double height, double setback) {
  KORVANE_TRY(core::check_traffic_sign_numbers(height, setback));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  KORVANE_TRY_ASSIGN(const core::End at, core::read_word(core::kEnds, end, "end"));
  // The code is moved into the call, so it must not be used after this statement, for instance in
  // a message.
  KORVANE_TRY_ASSIGN(const core::ObjectId id,
                     core::add_traffic_sign(*description, lane_ref(lane), std::move(code), at,
                                            height, setback));
  return object_id(id);
}

// The crosswalk is named after the fraction as given and stands at the fraction clamped
// into [0, 1] of the road's length as described.
bind::PyResult add_crosswalk(MapEdit& map, RoadHandle road, double fraction, double width) {
  // The check gets the fraction as given. One outside 0 to 1 is no reason to refuse, since such a
  // crosswalk is placed at the road's start or end.
  KORVANE_TRY(core::check_crosswalk_numbers(fraction, width));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  // The fraction is passed unclamped because the name needs the original: 1.3 on a 60 m road is
  // named after 1.3 but stands at 60 m. Clamping it here would give 1.3 and 1.0 the same name.
  KORVANE_TRY_ASSIGN(const core::ObjectId id,
                     core::add_crosswalk_at_fraction(*description, road.id, fraction, width));
  return object_id(id);
}

// Unlike an end word, kind is not read against a table in this method. By the doc text, a word
// outside the listed ones means a guard rail, so a misspelt "jersey" gives a guard rail and not a
// wall.
bind::PyResult add_barrier(MapEdit& map, LaneRefHandle lane, std::string kind, double height) {
  KORVANE_TRY(core::check_barrier_height(height));
  KORVANE_TRY_ASSIGN(core::MapDescription* description, map.description());
  // The handle is turned into a lane reference only after the height and the map have been
  // accepted.
  KORVANE_TRY_ASSIGN(const core::ObjectId id,
                     core::add_barrier(*description, lane_ref(lane), std::move(kind), height));
  return object_id(id);
}

}  // namespace

// Each binding pairs a method with its signature, whose arguments must match the parameters after
// MapEdit in order and type. None of the five methods calls invalidate itself, as add_plan in
// map_corridors.cpp does; they rely on their MapEdit receiver instead.
const bind::Method map_add_stop_line = bind::method<add_stop_line, kAddStopLine>(
    bind::returns("str"),
    kAddStopLineDoc);
const bind::Method map_add_traffic_light = bind::method<add_traffic_light, kAddTrafficLight>(
    bind::returns("str"),
    kAddTrafficLightDoc);
const bind::Method map_add_traffic_sign = bind::method<add_traffic_sign, kAddTrafficSign>(
    bind::returns("str"),
    kAddTrafficSignDoc);
const bind::Method map_add_crosswalk = bind::method<add_crosswalk, kAddCrosswalk>(
    bind::returns("str"),
    kAddCrosswalkDoc);
// A further method needs its own signature, doc text and binding, and an entry in the group below
// that ties it to the Map class.
const bind::Method map_add_barrier = bind::method<add_barrier, kAddBarrier>(
    bind::returns("str"),
    kAddBarrierDoc);

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_stop_line, &map_add_traffic_light,
                                                 &map_add_traffic_sign, &map_add_crosswalk,
                                                 &map_add_barrier});

}  // namespace korvane::module
