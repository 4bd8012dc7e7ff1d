// Map.add_junction, Map.connect and Map.connect_lanes: how the roads of a map meet.
//
// Each only changes the description; the build makes the junctions' geometry and the
// connections. The core's connect and connect_lanes check everything before they store
// anything, so a refused call leaves the description and both caches as they were.
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/description/map_description.hpp"
#include "core/description/read_word.hpp"
#include "core/keywords/keywords.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "module/map_receivers.hpp"

namespace korvane::module {

namespace {

using EndsArg = bind::Tuple<bind::Str, bind::Str>;

// A missing name and an explicit None reach the handler as the same empty optional, which asks for
// a numbered junction.
constexpr auto kAddJunction = bind::signature(
    "add_junction", bind::arg<bind::Optional<bind::Str>>("name", bind::none_default));

// With `ends` left out, the pair is ("end", "start"), so connect(a, b) joins the end of `a` to the
// start of `b`. The junction may be None although no bind::Optional is written round JunctionArg;
// the handler receives an optional handle.
constexpr auto kConnect = bind::signature(
    "connect", bind::arg<RoadArg>("a"), bind::arg<RoadArg>("b"),
    bind::arg<JunctionArg>("junction", bind::none_default),
    bind::arg<EndsArg>("ends", EndsArg::Default{"end", "start"}));

// There is no `ends` here, unlike in connect: each lane's direction of travel settles which end of
// its road is meant, so the order of the two lanes carries the whole direction of the movement.
constexpr auto kConnectLanes = bind::signature(
    "connect_lanes", bind::arg<LaneArg>("from_lane"), bind::arg<LaneArg>("to_lane"),
    bind::arg<JunctionArg>("junction", bind::none_default));

constexpr const char* kAddJunctionDoc =
    "Adds a junction and returns its handle.\n\n"
    "A junction named `name` is \"junction/<name>\", the name as given; an unnamed one\n"
    "(`name` None) is junction/j0, junction/j1, ... Adding a junction that is already there\n"
    "returns it again.";

constexpr const char* kConnectDoc =
    "Joins two roads, pairing lanes across the joint.\n\n"
    "`ends` is a tuple of two words, the end of `a` then the end of `b`, each \"start\" or\n"
    "\"end\"; left out, the end of `a` meets the start of `b`. A junction whose approaches\n"
    "all point at the centre meets roads end to end, which only `ends` can say. Through a\n"
    "`junction` only driving and biking lanes are paired, and each movement is built as a\n"
    "connecting lane that runs forward from end to end, bends nowhere tighter than half\n"
    "its width and runs no longer than 4 times the distance between its ends and 60 m\n"
    "besides; where none can (lane ends too close for the turn with a lane that wide, or\n"
    "one behind the other), the map's next build (its validation, an inspection or an\n"
    "export) raises ValueError naming both roads, their ends and the lanes. Returns the\n"
    "movements created, as (from_lane_id, to_lane_id) pairs in the order of `a`'s lanes.";

constexpr const char* kConnectLanesDoc =
    "Connects one specific lane to one specific lane.\n\n"
    "For the movements a junction needs that `connect` cannot pair (turns, merges). Traffic\n"
    "leaves `from_lane` (a `LaneRef`) where it ends in its direction of travel and enters\n"
    "`to_lane` where it starts; the two roads are linked there, directly or, with a\n"
    "`junction` (a `Junction`; None for none), each to it. Through a junction the movement\n"
    "is built and refused as `connect` builds and refuses its movements. Returns the\n"
    "connection's identifier.";

// What the description returns goes straight into a handle, with no result to check on the way.
// Naming a junction twice is therefore no error: both calls give a handle on the same junction.
bind::PyResult add_junction(core::MapDescription& description, std::optional<std::string> name) {
  return junction_class.make(JunctionHandle{description.add_junction(std::move(name))});
}

// Reads both end words first and only then asks the description for the joint, so a misspelt word
// is refused before the core's connect is reached.
bind::PyResult connect(core::MapDescription& description, RoadHandle a, RoadHandle b,
                       std::optional<JunctionHandle> junction,
                       std::tuple<std::string, std::string> ends) {
  // The names are references into `ends`: the first word belongs to `a`, the second to `b`. For
  // example, ("start", "end") takes the start of `a` and the end of `b`, the reverse of the
  // default on both sides.
  const auto& [word_a, word_b] = ends;
  // The word for `a` is read first, so when both are wrong the error is about that one. Both reads
  // name the argument "ends" in their message, since the caller passed one tuple and not two
  // arguments.
  KORVANE_TRY_ASSIGN(const core::End end_a, core::read_word(core::kRoadEnds, word_a, "ends"));
  KORVANE_TRY_ASSIGN(const core::End end_b, core::read_word(core::kRoadEnds, word_b, "ends"));
  // Each road is followed by its own end, and the order of the roads matters: the pairs come back
  // with the lane of `a` first. junction_id turns the optional handle into what the core takes, so
  // a direct joint and one through a junction share this one call.
  KORVANE_TRY_ASSIGN(auto movements,
                     description.connect(a.id, end_a, b.id, end_b, junction_id(junction)));
  return bind::to_python(movements);
}

// The handles are turned into the core's own lane references and junction id before the call.
// Traffic leaves `from` and enters `to`; swapping them asks for the opposite movement, not for the
// same link.
bind::PyResult connect_lanes(core::MapDescription& description, LaneRefHandle from,
                             LaneRefHandle to, std::optional<JunctionHandle> junction) {
  KORVANE_TRY_ASSIGN(const core::ConnectionId id,
                     description.connect_lanes(lane_ref(from), lane_ref(to),
                                               junction_id(junction)));
  // A single connection id comes back, where connect gives a list of lane pairs, so callers cannot
  // treat the two results alike.
  return bind::to_python(id);
}

}  // namespace

// The three results differ in kind: add_junction gives a handle object that can be passed on as
// `junction`, while the other two give plain strings, alone or in pairs.
const bind::Method map_add_junction = bind::method<add_junction, kAddJunction>(
    bind::returns("Junction"),
    kAddJunctionDoc);
const bind::Method map_connect = bind::method<connect, kConnect>(
    bind::returns("list[tuple[str, str]]"),
    kConnectDoc);
const bind::Method map_connect_lanes = bind::method<connect_lanes, kConnectLanes>(
    bind::returns("str"),
    kConnectLanesDoc);

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_junction, &map_connect,
                                                 &map_connect_lanes});

}  // namespace korvane::module
