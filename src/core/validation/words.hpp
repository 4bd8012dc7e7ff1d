// The words validation sentences use for ends and directions of travel.
#pragma once

#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

inline std::string_view end_word(End end) { return end == End::Start ? "start" : "end"; }

inline std::string_view direction_word(Direction direction) {
  return direction == Direction::Forward ? "forward" : "backward";
}

}  // namespace korvane::core
