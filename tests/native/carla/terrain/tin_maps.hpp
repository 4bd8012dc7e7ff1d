// TIN surfaces, breaklines and land covers entered by hand, for the tests of the CARLA ground
// and water.
//
//   core::Map map;
//   add_tin(map, "tin/a", {0, 0}, 20, [](double x, double) { return 1 + 0.1 * x; });
//   add_cover(map, "pond", {{2, 2, 5}, {8, 2, 5}, {8, 8, 5}});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "fixtures/junctions.hpp"
#include "project/generate.hpp"
#include "project/land_edits.hpp"
#include "project/site_edits.hpp"

namespace korvane::carla::test {

// A square TIN of `side` metres from `corner`, cut into `cuts` × `cuts` squares of two
// triangles each, its nodes at the heights `height` gives.
inline void add_tin(core::Map& map, const std::string& id, core::PlanPoint corner, double side,
                    std::function<double(double, double)> height, int cuts = 1) {
  std::vector<core::Point3> nodes;
  for (int j = 0; j <= cuts; ++j) {
    for (int i = 0; i <= cuts; ++i) {
      const double x = corner.x + side * i / cuts;
      const double y = corner.y + side * j / cuts;
      nodes.push_back({x, y, height(x, y)});
    }
  }
  std::vector<core::TinTriangle> triangles;
  const auto node = [&](int i, int j) { return static_cast<std::uint32_t>(j * (cuts + 1) + i); };
  for (int j = 0; j < cuts; ++j) {
    for (int i = 0; i < cuts; ++i) {
      triangles.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      triangles.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  }
  auto tin = core::Tin::make(std::move(nodes), std::move(triangles));
  ASSERT_TRUE(tin.ok());
  core::TinSurface surface{core::TinSurfaceId(id), std::nullopt, {}, std::move(tin).value()};
  const core::TinSurfaceId key = surface.id;  // read before the record moves
  EXPECT_FALSE(map.tin_surfaces.insert(key, std::move(surface)));
}

inline void add_breakline(core::Map& map, const std::string& id, const std::string& kind,
                          std::vector<core::Point3> line) {
  core::TinBreakline breakline{core::TinBreaklineId(id), map.tin_surfaces[0].id, kind,
                               core::Polyline3{std::move(line)}};
  const core::TinBreaklineId key = breakline.id;
  EXPECT_FALSE(map.tin_breaklines.insert(key, std::move(breakline)));
}

inline void add_cover(core::Map& map, const std::string& kind, std::vector<core::Point3> ring) {
  core::LandCover cover;
  cover.id = core::LandCoverId("land_cover/" + std::to_string(map.land_covers.size()));
  cover.kind = kind;
  cover.area.ring = std::move(ring);
  const core::LandCoverId key = cover.id;
  EXPECT_FALSE(map.land_covers.insert(key, std::move(cover)));
}

// The four-arm crossroads with a pit of `benches` benches north of it, its 60 m × 40 m floor
// centred at (0, 250).
inline core::Project crossroads_with_pit(std::uint64_t benches) {
  core::Project project = core::generated_project(core::fixtures::four_arm_crossroads());
  environment::PitSpec pit;
  pit.name = "North Pit";
  pit.centre = {0, 250, 0};
  pit.floor_length = 60;
  pit.floor_width = 40;
  pit.benches = benches;
  EXPECT_TRUE(core::add_pit(project, pit));
  return project;
}

// The project's land generated in `cell` m cells with a 60 m margin, and the map built; none
// (the failure reported) when either step fails.
inline std::optional<core::Map> built_with_land(core::Project project, double cell) {
  environment::GroundSettings settings;
  settings.cell = cell;
  settings.margin = 60;
  if (!core::generate_land(project, true, settings)) {
    ADD_FAILURE() << "the land generates";
    return std::nullopt;
  }
  auto generated = core::generate(project, core::ValidationOptions{});
  if (!generated.ok()) {
    ADD_FAILURE() << generated.error().message();
    return std::nullopt;
  }
  return std::move(generated->map);
}

}  // namespace korvane::carla::test
