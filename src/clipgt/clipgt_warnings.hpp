// What a ClipGT clip of a map loses and, given the clip's scenario, what that scenario leaves
// out: plain sentences in a fixed order, never a failure. Last, whatever the scenario, the
// steps in height its ego route climbs (the default route without one), or why the map's
// geometry leaves no ego track to make.
#pragma once

#include <string>
#include <vector>

#include "clipgt/scenario.hpp"
#include "core/map/map.hpp"

namespace korvane::clipgt {

// Without a scenario the route and the cameras are not looked at.
std::vector<std::string> collect_clipgt_warnings(const core::Map& map,
                                                 const ClipScenario* scenario);

}  // namespace korvane::clipgt
