// Maps and profiles for the tests of the motorway steps: straight roads built from a
// description, and corridor profiles laid out by hand along +x.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "environment/motorway/corridor_profile.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::environment::testing {

struct Straight {
  std::string name;
  core::Point3 from;
  core::Point3 to;
  core::RoadForm form = core::RoadForm::Unspecified;
};

// A built map of straight roads with one 3.5 m lane each way (7 m between the outer edges).
inline core::Map straight_roads(const std::vector<Straight>& roads) {
  core::MapDescription description = core::fixtures::empty_description();
  for (const Straight& r : roads) {
    core::RoadSpec spec = core::fixtures::named_road(core::Curve{core::Line3{r.from, r.to}},
                                                     core::fixtures::two_way(), r.name);
    spec.form = r.form;
    core::fixtures::add_road(description, std::move(spec));
  }
  return core::fixtures::build_ok(description);
}

// A profile of `count` samples `step` apart along +x from x0 at y, at height z over a ground
// at 0, each `half_width` from its road's outer edge.
inline CorridorProfile level_profile(const std::string& road, std::size_t count, double z,
                                     double y = 0, double step = 5, double x0 = 0,
                                     double half_width = 3.5) {
  CorridorProfile p;
  p.road = core::RoadId::named(road);
  for (std::size_t i = 0; i < count; ++i) {
    const double s = static_cast<double>(i) * step;
    p.stations.push_back(s);
    p.points.push_back({x0 + s, y, z});
    p.tangents.push_back({1, 0});
    p.ground.push_back(0);
    p.half_widths.push_back(half_width);
    p.over_water.push_back(false);
    p.on_structure.push_back(false);
  }
  return p;
}

}  // namespace korvane::environment::testing
