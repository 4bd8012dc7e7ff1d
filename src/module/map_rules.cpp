// Map.add_traffic_light_rule, add_right_of_way and add_speed_limit: traffic rules appended
// to the description as given. Nothing is looked up here; the build resolves each rule's
// lanes afresh and refuses a lane the map does not have, and validation a light or a stop
// line it does not have or that is of another kind.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/description/rules.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"

namespace korvane::module {

namespace {

// Lights and the stop line are plain identifier texts, but lanes come as `LaneRef`s, so a lane's
// identifier text does not fit `lanes`.
constexpr auto kAddTrafficLightRule = bind::signature(
    "add_traffic_light_rule", bind::arg<bind::Texts>("lights"),
    bind::arg<LaneListArg>("lanes"),
    bind::arg<bind::Optional<bind::Str>>("stop_line", bind::none_default));

// Both lists arrive as the same C++ type, so their order is all that tells them apart: first the
// lanes that have priority, then those that wait. Swapping them here or in the body would compile
// and reverse the rule.
constexpr auto kAddRightOfWay = bind::signature(
    "add_right_of_way", bind::arg<LaneListArg>("right_of_way"),
    bind::arg<LaneListArg>("yielding"),
    bind::arg<bind::Optional<bind::Str>>("stop_line", bind::none_default));

// `kph` has no default, so a call cannot leave the limit out.
constexpr auto kAddSpeedLimit = bind::signature(
    "add_speed_limit", bind::arg<LaneListArg>("lanes"), bind::arg<Number>("kph"));

constexpr const char* kAddTrafficLightRuleDoc =
    "Records that `lanes` (`LaneRef`s) are controlled by the given traffic lights.\n\n"
    "`lights` and `stop_line` (None for none) are identifiers as add_traffic_light and\n"
    "add_stop_line returned them. They are not looked up here, so a light may be added\n"
    "after its rule; a map whose rule names a light or stop line it does not have, or an\n"
    "object of another kind in its place, fails validation.";

constexpr const char* kAddRightOfWayDoc =
    "Records that `yielding` gives way to `right_of_way`, both sequences of `LaneRef`s.\n\n"
    "`stop_line` is where the yielding lanes wait, as add_stop_line returned it, or None for\n"
    "none; like a traffic-light rule's, it is looked up when the map is validated.";

constexpr const char* kAddSpeedLimitDoc =
    "Applies a speed limit to a set of lanes.\n\n"
    "`lanes` is a sequence of `LaneRef`s; `kph` is in km/h, at least 1 (the slowest limit\n"
    "every export writes).";

// None stays none instead of turning into an identifier with empty text, which would be a stop
// line that validation then looks for.
std::optional<core::ObjectId> object_id(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  return core::ObjectId(std::move(*text));
}

// Keeps the order and any duplicates, and an empty list stays empty. The texts are moved out one
// by one, which is fine because the vector was passed by value.
std::vector<core::ObjectId> object_ids(std::vector<std::string> texts) {
  std::vector<core::ObjectId> ids;
  ids.reserve(texts.size());
  for (std::string& text : texts) ids.emplace_back(std::move(text));
  return ids;
}

// Taking the MapDescription directly means a read map is refused before the body starts. The body
// itself has no error path, so a call that gets this far always empties the caches, and a wrong
// lane shows up only at the next build.
bind::PyResult add_traffic_light_rule(core::MapDescription& description,
                                      std::vector<std::string> lights,
                                      std::vector<LaneRefHandle> lanes,
                                      std::optional<std::string> stop_line) {
  core::add_traffic_light_rule(description, object_ids(std::move(lights)), lane_refs(lanes),
                               object_id(std::move(stop_line)));
  return bind::none();
}

// Works like add_traffic_light_rule, with no error path of its own, but calls a member of the
// description. The lanes with priority go first, the yielding ones second, as in the signature.
bind::PyResult add_right_of_way(core::MapDescription& description,
                                std::vector<LaneRefHandle> right_of_way,
                                std::vector<LaneRefHandle> yielding,
                                std::optional<std::string> stop_line) {
  description.add_right_of_way(lane_refs(right_of_way), lane_refs(yielding),
                               object_id(std::move(stop_line)));
  return bind::none();
}

bind::PyResult add_speed_limit(core::MapDescription& description,
                               std::vector<LaneRefHandle> lanes, double kph) {
  // The one rule here that can be refused on entry. With `kph` at 0.5, below the least limit of 1,
  // the error returns at once and the Receiver leaves the built map in place; with 50 the limit is
  // entered and the caches are emptied.
  KORVANE_TRY(core::add_speed_limit(description, lane_refs(lanes), kph));
  return bind::none();
}

}  // namespace

// The body and the signature are template arguments, so the function's parameters after the
// description have to match the signature's in number, order and type.
const bind::Method map_add_traffic_light_rule =
    bind::method<add_traffic_light_rule, kAddTrafficLightRule>(
        bind::returns("None"),
        kAddTrafficLightRuleDoc);
const bind::Method map_add_right_of_way = bind::method<add_right_of_way, kAddRightOfWay>(
    bind::returns("None"),
    kAddRightOfWayDoc);
const bind::Method map_add_speed_limit = bind::method<add_speed_limit, kAddSpeedLimit>(
    bind::returns("None"),
    kAddSpeedLimitDoc);

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_traffic_light_rule,
                                                 &map_add_right_of_way, &map_add_speed_limit});

}  // namespace korvane::module
