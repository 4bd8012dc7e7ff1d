// The controllers of an OpenDRIVE export: one per traffic-light rule with a light not
// already taken, then one per (junction, road) group of the lights no rule took. The CARLA
// package computes the same list and relies on it exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

struct Controller {
  std::string id;    // its position in the list, in decimal
  std::string name;  // the identifier text of its first light
  std::vector<core::ObjectId> lights;  // never empty; a light is in one controller only
  std::optional<core::JunctionId> junction;  // where its first light stands
  std::optional<std::uint64_t> rule;  // position of its traffic-light rule among all rules
};

std::vector<Controller> build_controllers(const core::Map& map);

// The junction a traffic light stands at: the junction of its first lane's road, else the
// junction that road links to at the end its first lane runs to.
std::optional<core::JunctionId> light_junction(const core::Map& map, const core::MapObject& light);

}  // namespace korvane::opendrive
