#include <gtest/gtest.h>

#include <vector>

#include "core/description/map_description.hpp"
#include "environment/structure_zones/structure_zone.hpp"
#include "environment/structure_zones/zone_height.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::environment;
namespace fx = korvane::core::fixtures;

namespace {

constexpr double kCell = 10;

// Road "main" along +x from 0 to 200 at height z, with a structure over stations 50 to 150.
Map map_with(double z, const StructureSpec& structure) {
  MapDescription description = fx::empty_description();
  const RoadId main = fx::add_road(
      description, fx::named_road(Curve{Line3{{0, 0, z}, {200, 0, z}}}, fx::two_way(), "main"));
  StructureSpec spec = structure;
  spec.spans = {{main, 50, 150}};
  EXPECT_TRUE(add_structure(description, spec).ok());
  return fx::build_ok(description);
}

StructureZone only_zone(const Map& map) {
  std::vector<StructureZone> zones = structure_zones(map);
  EXPECT_EQ(zones.size(), 1u);
  return zones.empty() ? StructureZone{} : std::move(zones[0]);
}

}  // namespace

TEST(StructureZone, SpanSamplesEveryTwoMetresWithTheirMargin) {
  const Map map = map_with(0, fx::bridge_over({}));
  const RoadId main("road/main");
  const std::vector<SpanSample> samples = span_samples(map, {main, 20, 26});
  ASSERT_EQ(samples.size(), 4u);
  const struct {
    double x;
    bool end;
    bool interior;
  } expected[] = {{20, true, false}, {22, false, true}, {24, false, true}, {26, true, false}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(samples[k].point.x, expected[k].x, 1e-9) << k;
    EXPECT_EQ(samples[k].end, expected[k].end) << k;
    EXPECT_EQ(samples[k].interior, expected[k].interior) << k;
  }
  // The ends point out of the span along the road.
  EXPECT_NEAR(samples.front().direction.x, -1, 1e-12);
  EXPECT_NEAR(samples.back().direction.x, 1, 1e-12);
  EXPECT_TRUE(span_samples(map, {RoadId("road/gone"), 20, 26}).empty());

  const StructureZone zone = only_zone(map);
  EXPECT_TRUE(zone.bridge);
  EXPECT_EQ(zone.samples.size(), 51u);
  EXPECT_EQ(zone.depth, 1.5);  // the fixture's 1 m deck and half a metre
}

TEST(StructureZone, TunnelCoverStandsOverItAndEasesAway) {
  // Clear height 7, lining 0.5: 8.5 m of cover over the road at z = 10.
  const StructureZone zone = only_zone(map_with(10, fx::tunnel_under({}, fx::tunnel_params(7, 0.5))));
  ASSERT_FALSE(zone.bridge);
  EXPECT_EQ(zone.depth, 8.5);
  const double side = zone.max_y;
  const struct {
    double x;
    double y;
    double h;
    double expected;
  } cases[] = {
      {100, 0, 0, 18.5},              // over the road
      {100, side + 15, 0, 18.5},      // 1.5 cells out
      {100, side + 35, 0, 9.25},      // halfway through the ease
      {100, side + 35, 30, 30},       // land above the cover stays
      {100, side + 56, 0, 0},         // beyond its reach
      {40, 0, 0, 0},                  // beyond the portal, along the road
      {60, side + 10, 0, 18.5},       // beside the portal, inside it
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(zone_height(zone, c.x, c.y, c.h, kCell), c.expected, 1e-9) << c.x << "," << c.y;
  }
}

TEST(StructureZone, BridgeKeepsTheLandUnderItsDeckLow) {
  // A 1.2 m deck over a road at z = 12: the land under it at most 10.3 m high.
  const StructureZone zone = only_zone(map_with(12, fx::bridge_over({}, fx::bridge_params(1.2))));
  const double side = zone.max_y;
  const struct {
    double x;
    double y;
    double h;
    double expected;
  } cases[] = {
      {100, 0, 20, 10.3},          // interior, under the deck
      {100, side + 15, 20, 10.3},  // 1.5 cells out
      {100, side + 16, 20, 20},    // farther
      {100, 0, 4, 4},              // already low
      {52, 0, 20, 20},             // within the span margin of an end
      {148, 0, 20, 20},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(zone_height(zone, c.x, c.y, c.h, kCell), c.expected, 1e-9) << c.x << "," << c.y;
  }
}
