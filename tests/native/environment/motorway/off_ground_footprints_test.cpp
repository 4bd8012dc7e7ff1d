#include "environment/motorway/off_ground_footprints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "environment/motorway/motorway_maps.hpp"

namespace korvane::environment {
namespace {

namespace fx = core::fixtures;
using core::RoadId;

// The stretch of the road along +x each footprint covers: its least and greatest x.
std::vector<std::pair<double, double>> stretches(const std::vector<PlanRing>& rings) {
  std::vector<std::pair<double, double>> out;
  for (const PlanRing& ring : rings) {
    const auto [low, high] = std::minmax_element(
        ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    out.emplace_back(low->x, high->x);
  }
  return out;
}

// A straight road "a" along +x at height z, on a bridge over the stations given.
core::Map road(double length, double z, std::vector<std::pair<double, double>> bridges = {}) {
  core::MapDescription description = fx::empty_description();
  const RoadId a = fx::add_road(
      description, fx::named_road(core::Curve{core::Line3{{0, 0, z}, {length, 0, z}}},
                                  fx::two_way(), "a"));
  for (const auto& [from, to] : bridges) {
    EXPECT_TRUE(add_structure(description, fx::bridge_over({{a, from, to}})).ok());
  }
  return fx::build_ok(description);
}

// A dip of `depth` round (x, 0), reaching `reach` m.
GroundModel dip(double x, double reach, double depth) {
  return GroundModel{std::nullopt, {SiteSwell{{{x, 0}}, reach, -depth}}};
}

TEST(OffGroundFootprints, StretchesClearOfTheGroundLengthenedByTenMetres) {
  const struct {
    const char* what;
    core::Map map;
    GroundModel ground;
    std::vector<std::pair<double, double>> found;
  } cases[] = {
      {"on the ground", road(200, 1.2), {}, {}},
      {"3 m up throughout", road(200, 3), {}, {{0, 200}}},
      {"3 m down throughout", road(200, -3), {}, {{0, 200}}},
      // The span's stations are on the bridge; the one after it opens the second stretch.
      {"a bridge between approaches", road(300, 3, {{100, 200}}), {}, {{0, 110}, {195, 300}}},
      // Only the station at 100 is off the ground; the next one closes the stretch.
      {"a single station", road(200, 0), dip(100, 4, 3), {{90, 115}}},
  };
  for (const auto& c : cases) {
    const std::vector<RoadId> roads{RoadId::named("gone"), RoadId::named("a")};
    const auto rings = off_ground_footprints(c.map, roads, c.ground);
    const auto found = stretches(rings);
    ASSERT_EQ(found.size(), c.found.size()) << c.what;
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_NEAR(found[k].first, c.found[k].first, 1e-9) << c.what;
      EXPECT_NEAR(found[k].second, c.found[k].second, 1e-9) << c.what;
    }
  }
}

TEST(OffGroundFootprints, AFootprintIsTwentyFiveMetresWideOfTheEdges) {
  const core::Map map = road(200, 3);
  const auto rings = off_ground_footprints(map, std::vector{RoadId::named("a")}, GroundModel{});
  ASSERT_EQ(rings.size(), 1u);
  const auto [low, high] = std::minmax_element(
      rings[0].begin(), rings[0].end(), [](const auto& a, const auto& b) { return a.y < b.y; });
  EXPECT_NEAR(low->y, -28.5, 1e-9);
  EXPECT_NEAR(high->y, 28.5, 1e-9);
}

TEST(OffGroundFootprints, AStretchOfAMetreOrLessHasNoFootprint) {
  const core::Map map = road(200, 3);
  std::vector<PlanRing> out;
  off_ground_footprint(map, RoadId::named("a"), 200, 199.5, 200, out);  // 189.5 to 200
  EXPECT_EQ(out.size(), 1u);
  off_ground_footprint(map, RoadId::named("a"), 0.8, 0, 0.8, out);  // the road held to 0.8 m
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace korvane::environment
