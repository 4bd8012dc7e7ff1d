/*
 * Appends rules to a map description, taking over the lists passed in; the lanes and objects they
 * name are not looked up here.
 */
#include "core/description/rules.hpp"

#include <utility>

#include "core/description/speed_limit_arg.hpp"
#include "support/try.hpp"

namespace korvane::core {

void add_traffic_light_rule(MapDescription& description, std::vector<ObjectId> lights,
                            std::vector<LaneRef> lanes, std::optional<ObjectId> stop_line) {
  description.rules.push_back(
      TrafficLightRuleSpec{std::move(stop_line), std::move(lights), std::move(lanes)});
}

EditResult<void> add_speed_limit(MapDescription& description, std::vector<LaneRef> lanes,
                                 double kph) {
  // Converted before the push, so a refused speed leaves the description unchanged; 36 km/h is
  // stored as 10.
  KORVANE_TRY_ASSIGN(const double limit, speed_limit_from_kph("kph", kph));
  description.rules.push_back(SpeedLimitRuleSpec{std::move(lanes), limit});
  return {};
}

}  // namespace korvane::core
