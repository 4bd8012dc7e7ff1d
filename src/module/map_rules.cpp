// Map.add_traffic_light_rule, add_right_of_way and add_speed_limit: traffic rules appended
// to the description as given. Nothing is looked up here; the build resolves each rule's
// lanes afresh and refuses a lane the map does not have.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/errors/value_range_error.hpp"
#include "module/bind/bind.hpp"
#include "module/errors.hpp"
#include "module/handle_args.hpp"
#include "module/handles.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

namespace {

constexpr auto kAddTrafficLightRule = bind::signature(
    "add_traffic_light_rule", bind::arg<bind::List<bind::Str>>("lights"),
    bind::arg<LaneListArg>("lanes"),
    bind::arg<bind::Optional<bind::Str>>("stop_line", bind::none_default));

constexpr auto kAddRightOfWay = bind::signature(
    "add_right_of_way", bind::arg<LaneListArg>("right_of_way"),
    bind::arg<LaneListArg>("yielding"),
    bind::arg<bind::Optional<bind::Str>>("stop_line", bind::none_default));

constexpr auto kAddSpeedLimit = bind::signature(
    "add_speed_limit", bind::arg<LaneListArg>("lanes"), bind::arg<bind::Float>("kph"));

constexpr const char* kAddTrafficLightRuleDoc =
    "Records that `lanes` are controlled by the given traffic lights.\n\n"
    "`lights` and `stop_line` are identifiers as add_traffic_light and add_stop_line\n"
    "returned them; they are not looked up.";

constexpr const char* kAddRightOfWayDoc =
    "Records that `yielding` gives way to `right_of_way`.";

constexpr const char* kAddSpeedLimitDoc =
    "Applies a speed limit to a set of lanes.\n\n"
    "`kph` is in km/h and must be greater than zero.";

std::optional<core::ObjectId> object_id(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  return core::ObjectId(std::move(*text));
}

bind::PyResult add_traffic_light_rule(MapState& map, std::vector<std::string> lights,
                                      std::vector<LaneRefHandle> lanes,
                                      std::optional<std::string> stop_line) {
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  core::TrafficLightRuleSpec rule;
  rule.stop_line = object_id(std::move(stop_line));
  rule.lights.reserve(lights.size());
  for (std::string& light : lights) rule.lights.emplace_back(std::move(light));
  rule.lanes = lane_refs(lanes);
  description.value()->rules.push_back(std::move(rule));
  invalidate(map);
  return bind::none();
}

bind::PyResult add_right_of_way(MapState& map, std::vector<LaneRefHandle> right_of_way,
                                std::vector<LaneRefHandle> yielding,
                                std::optional<std::string> stop_line) {
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  description.value()->add_right_of_way(lane_refs(right_of_way), lane_refs(yielding),
                                        object_id(std::move(stop_line)));
  invalidate(map);
  return bind::none();
}

bind::PyResult add_speed_limit(MapState& map, std::vector<LaneRefHandle> lanes, double kph) {
  auto description = writable_builder(map);
  if (!description) return support::fail(std::move(description).error());
  const double limit = kph / 3.6;
  if (!(limit > 0) || !std::isfinite(limit)) {
    return support::fail(bind::exception(core::ValueRangeError::non_positive_speed(limit)));
  }
  description.value()->rules.push_back(core::SpeedLimitRuleSpec{lane_refs(lanes), limit});
  invalidate(map);
  return bind::none();
}

}  // namespace

extern const bind::Method map_add_traffic_light_rule =
    bind::method<add_traffic_light_rule, kAddTrafficLightRule>(kAddTrafficLightRuleDoc);
extern const bind::Method map_add_right_of_way =
    bind::method<add_right_of_way, kAddRightOfWay>(kAddRightOfWayDoc);
extern const bind::Method map_add_speed_limit =
    bind::method<add_speed_limit, kAddSpeedLimit>(kAddSpeedLimitDoc);

}  // namespace korvane::module
