// What deriving a lot makes: buildings of stacked parts, each a mass's footprint with its roof.
#pragma once

#include <string>
#include <vector>

#include "buildings/plan_ring.hpp"
#include "core/map/building.hpp"

namespace korvane::buildings {

struct DerivedPart {
  std::string kind;  // its mass's label
  PlanRing ring;     // footprint in plan, anticlockwise
  core::Roof roof;
  double base = 0;   // map z of the mass's foot
  double top = 0;    // its top, or the apex of faces that made no recognisable roof

  friend bool operator==(const DerivedPart&, const DerivedPart&) = default;
};

struct DerivedBuilding {
  std::string kind;                // the label of the ground mass that started it
  std::vector<DerivedPart> parts;  // by base, ascending (stable)

  friend bool operator==(const DerivedBuilding&, const DerivedBuilding&) = default;
};

}  // namespace korvane::buildings
