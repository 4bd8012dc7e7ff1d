// The crossroads fixture with its stop lines, lights, crosswalks and rules, built.
#pragma once

#include "core/builder/build_map.hpp"
#include "fixtures/junctions.hpp"

namespace korvane::trace::fixtures {

inline core::Map built_crossroads() {
  core::MapDescription description = core::fixtures::four_arm_crossroads();
  core::fixtures::add_crossroads_furniture(description);
  auto map = core::build_map(std::move(description));
  KORVANE_ASSERT(map.ok(), "the crossroads builds");
  return std::move(map).value();
}

}  // namespace korvane::trace::fixtures
