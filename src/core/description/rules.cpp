#include "core/description/rules.hpp"

#include <cmath>
#include <utility>

#include "core/description/argument_numbers.hpp"
#include "support/try.hpp"

namespace korvane::core {

void add_traffic_light_rule(MapDescription& description, std::vector<ObjectId> lights,
                            std::vector<LaneRef> lanes, std::optional<ObjectId> stop_line) {
  description.rules.push_back(
      TrafficLightRuleSpec{std::move(stop_line), std::move(lights), std::move(lanes)});
}

EditResult<void> add_speed_limit(MapDescription& description, std::vector<LaneRef> lanes,
                                 double kph) {
  KORVANE_TRY(numbers_in_range("kph", {kph}));
  const double limit = kph / 3.6;
  if (!(limit > 0) || !std::isfinite(limit)) {
    return support::fail(
        MapEditError::from(ValueRangeError::non_positive_speed(limit)).about("kph"));
  }
  description.rules.push_back(SpeedLimitRuleSpec{std::move(lanes), limit});
  return {};
}

}  // namespace korvane::core
