// The heights bridge supports stand on.
#include "environment/land/support_bases.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace korvane::environment {
namespace {

using core::Point3;

// A 2 m square support centred on (x, y), its points at z.
core::Support support_at(double x, double y, double z) {
  return core::Support{core::SupportKind::Pier,
                       core::Footprint{{{x - 1, y - 1, z}, {x + 1, y - 1, z}, {x + 1, y + 1, z},
                                        {x - 1, y + 1, z}}},
                       std::nullopt};
}

TEST(SupportBases, TheFootStandsOnTheLowerOfLandAndFootprint) {
  // Land over (0, 0)–(100, 100) rising 0.1 m per metre along +x.
  const core::Tin land{{{0, 0, 0}, {100, 0, 10}, {100, 100, 10}, {0, 100, 0}},
                       {{0, 1, 2}, {0, 2, 3}}};
  core::Support stale_off_land = support_at(500, 50, 5);
  stale_off_land.base = 4;
  core::Bridge bridge;
  bridge.supports = {support_at(20, 50, 5),   // land at 2, below the footprint
                     support_at(60, 50, 3),   // land at 6, above it
                     stale_off_land,          // off the land: no base, whatever it had
                     core::Support{}};        // no footprint: no centroid
  core::Map map;
  const core::StructureId id("structure/b");
  (void)map.structures.insert(id, core::Structure{id, std::nullopt, bridge, {}, {}, std::nullopt});

  set_support_bases(map, land);
  const auto& supports = std::get<core::Bridge>(map.structures[0].kind).supports;
  ASSERT_EQ(supports.size(), 4u);
  ASSERT_TRUE(supports[0].base.has_value());
  EXPECT_NEAR(*supports[0].base, 2.0, 1e-12);
  EXPECT_EQ(supports[1].base, std::optional<double>(3.0));
  EXPECT_EQ(supports[2].base, std::nullopt);
  EXPECT_EQ(supports[3].base, std::nullopt);
}

}  // namespace
}  // namespace korvane::environment
