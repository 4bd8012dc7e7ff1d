// A speed limit as a caller gives it, in km/h, held to what every writer holds: SUMO writes
// metres per second to three decimals and Lanelet2 and OSM whole km/h, so a limit below
// 1 km/h would be written as 0 by one of them (and refused by whatever reads it).
//
//   speed_limit_from_kph("kph", 50)  -> 13.888… m/s
//   speed_limit_from_kph("kph", -5)  -> "kph: a speed limit must be at least 1 km/h, got -5 km/h"
#pragma once

#include <string_view>

#include "core/description/map_edit_error.hpp"

namespace korvane::core {

inline constexpr double kSlowestSpeedLimitKph = 1.0;

// The limit in metres per second, or a refusal in the caller's unit about `argument`.
EditResult<double> speed_limit_from_kph(std::string_view argument, double kph);

}  // namespace korvane::core
