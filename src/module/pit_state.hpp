// What a Pit object holds: a copy of the pit as it was added, and no reference to the map.
#pragma once

#include "environment/sites/pit.hpp"

namespace korvane::module {

struct PitState {
  environment::PitSpec pit;
};

}  // namespace korvane::module
