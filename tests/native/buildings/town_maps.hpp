// Built maps for the lot and clearance tests: roads of one 3.5 m driving lane each way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/builder/build_map.hpp"
#include "fixtures/junctions.hpp"
#include "support/fault.hpp"

namespace korvane::buildings::testing {

// The lanes are listed backward first, then forward, with one of each. The line and the name are
// taken by value and moved into the spec.
inline core::RoadSpec town_road(core::Curve line, std::string name) {
  core::RoadSpec spec = core::road_cross_sections(
      std::move(line), {core::fixtures::driving_lane(core::Direction::Backward),
                        core::fixtures::driving_lane(core::Direction::Forward)});
  spec.name = std::move(name);
  return spec;
}

// The default name suits maps with a single road; give each road its own name when a map has
// several.
inline core::RoadSpec straight_town_road(core::Point3 from, core::Point3 to,
                                         std::string name = "main") {
  return town_road(core::Curve{core::Line3{from, to}}, std::move(name));
}

// Takes the roads over and moves them into a fresh description. A road or map that is refused
// stops at the assertion, before its value is used.
inline core::Map built(std::vector<core::RoadSpec> roads) {
  core::MapDescription description = core::new_map_description(core::MapMetadata{});
  for (core::RoadSpec& road : roads) {
    KORVANE_ASSERT(description.add_road(std::move(road)).ok(), "a test road adds");
  }
  auto map = core::build_map(std::move(description));
  KORVANE_ASSERT(map.ok(), "a test map builds");
  return std::move(map).value();
}

// Leaves the description with the caller, who can change it and build again.
inline core::Map built(const core::MapDescription& description) {
  auto map = core::build_map(description);
  KORVANE_ASSERT(map.ok(), "a test map builds");
  return std::move(map).value();
}

}  // namespace korvane::buildings::testing
