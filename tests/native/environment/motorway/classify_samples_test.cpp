#include "environment/motorway/classify_samples.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "environment/motorway/motorway_maps.hpp"

namespace korvane::environment {
namespace {

using testing::level_profile;

std::vector<std::vector<bool>> unmasked(const std::vector<CorridorProfile>& profiles) {
  std::vector<std::vector<bool>> masks;
  for (const CorridorProfile& p : profiles) masks.emplace_back(p.stations.size(), false);
  return masks;
}

bool all_of_class(const std::vector<ClassifiedSample>& samples, SampleClass kind) {
  return std::all_of(samples.begin(), samples.end(),
                     [&](const ClassifiedSample& s) { return s.kind == kind; });
}

TEST(ClassifySamples, ALoneProfileAgainstFlatGround) {
  const struct {
    double z;
    bool over_water;
    bool first_mask;
    SampleClass kind;
    std::vector<Stretch> bridges;
  } cases[] = {
      {9, false, true, SampleClass::NeedsBridge, {{0, 45}}},
      // Expected under a bridge at first, but no bridge: the next pass clears the mask.
      {6, false, true, SampleClass::Earthwork, {}},
      {0.5, true, true, SampleClass::NeedsBridge, {{0, 45}}},
      {-7, false, false, SampleClass::Earthwork, {}},
      {-16, false, true, SampleClass::NeedsTunnel, {}},
  };
  for (const auto& c : cases) {
    std::vector<CorridorProfile> profiles{level_profile("a", 10, c.z)};
    profiles[0].over_water.assign(10, c.over_water);
    const auto masks = first_masks(profiles);
    EXPECT_EQ(masks[0], std::vector<bool>(10, c.first_mask)) << c.z;
    const auto classified = classify_profile_samples(profiles, {}, masks);
    EXPECT_TRUE(all_of_class(classified[0], c.kind)) << c.z;
    EXPECT_EQ(structure_ranges(classified[0], SampleClass::NeedsBridge, kBridgeEndHeight),
              c.bridges)
        << c.z;
    // The flags the next pass keeps: those within a bridge or tunnel range.
    const bool kept = !c.bridges.empty() || c.kind == SampleClass::NeedsTunnel;
    EXPECT_EQ(structure_sample_mask(classified[0]), std::vector<bool>(10, kept)) << c.z;
  }
}

TEST(ClassifySamples, SamplesOnAStructureAreOnStructureAndNeverMasked) {
  std::vector<CorridorProfile> profiles{level_profile("a", 3, 20)};
  profiles[0].on_structure[1] = true;
  EXPECT_EQ(first_masks(profiles)[0], (std::vector<bool>{true, false, true}));
  EXPECT_EQ(classify_profile_samples(profiles, {}, unmasked(profiles))[0][1].kind,
            SampleClass::OnStructure);
}

EarthworkPoint edge_point(double x, double y, double z) {
  return EarthworkPoint{1, 0, 99, x, y, z, 0, z};
}

TEST(ClassifySamples, NeighbouringEmbankmentsAndCuttingsMoveTheEffectiveGround) {
  const struct {
    const char* what;
    double z;
    EarthworkPoint neighbour;
    double clearance;
  } cases[] = {
      // A bank 10 m high 5.4 m across: the ground is 10 − 5.4 / 1.8 = 7 m there.
      {"embankment", 20, edge_point(0, 5.4, 10), 13},
      {"3 m along counts", 20, edge_point(3, 5.4, 10), 13},
      {"3.5 m along does not", 20, edge_point(3.5, 5.4, 10), 20},
      {"80 m across counts", 60, edge_point(0, 80, 100), 60 - (100 - 80 / 1.8)},
      {"81 m across does not", 60, edge_point(0, 81, 100), 60},
      // A cutting 10 m deep 6 m across lowers the ground to −10 + 6 / 1.2 = −5 m.
      {"cutting", -20, edge_point(0, 6, -10), -15},
      // Under 0.3 m off the ground a point shapes nothing.
      {"near the ground", 20, EarthworkPoint{1, 0, 99, 0, 1.8, 20.2, 0, 0.29}, 20},
      // An embankment above the road leaves it at ground level.
      {"bank above", 3, edge_point(0, 1.8, 10), 0},
  };
  for (const auto& c : cases) {
    const std::vector<CorridorProfile> profiles{level_profile("a", 1, c.z)};
    const std::vector<EarthworkPoint> points{c.neighbour};
    const auto classified = classify_profile_samples(profiles, points, unmasked(profiles));
    EXPECT_NEAR(classified[0][0].clearance, c.clearance, 1e-12) << c.what;
  }
}

TEST(ClassifySamples, OtherProfilesCountUnlessMaskedOrOnAStructure) {
  // b stands 10 m up with a half-width of 3 m, 8.4 m from a: 5.4 m beyond its edge.
  std::vector<CorridorProfile> profiles{level_profile("a", 1, 20),
                                        level_profile("b", 1, 10, 8.4, 5, 0, 3)};
  auto masks = unmasked(profiles);
  EXPECT_NEAR(classify_profile_samples(profiles, {}, masks)[0][0].clearance, 13, 1e-12);
  masks[1][0] = true;
  EXPECT_EQ(classify_profile_samples(profiles, {}, masks)[0][0].clearance, 20);
  masks[1][0] = false;
  profiles[1].on_structure[0] = true;
  EXPECT_EQ(classify_profile_samples(profiles, {}, masks)[0][0].clearance, 20);

  // A profile's own samples, 1 m apart, never raise its ground.
  const std::vector<CorridorProfile> dense{level_profile("a", 40, 20, 0, 1)};
  EXPECT_TRUE(all_of_class(classify_profile_samples(dense, {}, unmasked(dense))[0],
                           SampleClass::NeedsBridge));
}

TEST(ClassifySamples, AnEmbankmentRevealedWhenItsMaskClearsTakesABridgeAway) {
  // a, 6 m up, is masked at first and shapes nothing; once its mask clears, its bank
  // (5 − 3.5 = 1.5 m across b's samples) raises b's ground to 6 − 1.5 / 1.8 m.
  const std::vector<CorridorProfile> profiles{level_profile("a", 10, 6),
                                              level_profile("b", 10, 9, 5)};
  const auto first = classify_profile_samples(profiles, {}, first_masks(profiles));
  EXPECT_TRUE(all_of_class(first[1], SampleClass::NeedsBridge));

  const core::Map empty;
  const auto settled = settled_classification(empty, profiles, GroundModel{});
  EXPECT_TRUE(all_of_class(settled[0], SampleClass::Earthwork));
  EXPECT_TRUE(all_of_class(settled[1], SampleClass::Earthwork));
  EXPECT_NEAR(settled[1][0].clearance, 9 - (6 - 1.5 / 1.8), 1e-12);
}

TEST(ClassifySamples, RoadEdgePointsComeFromTheOtherRoadsOutsideJunctions) {
  core::Map map = testing::straight_roads({{"a", {0, 0, 3}, {20, 0, 3}},
                                          {"j", {0, 40, 3}, {20, 40, 3}},
                                          {"b", {0, 20, 3}, {20, 20, 3}},
                                          {"c", {0, 60, 1}, {20, 60, 1}}});
  core::fixtures::road_of(map, core::RoadId::named("j")).junction = core::JunctionId("junction/x");
  const std::vector<CorridorProfile> profiles{level_profile("a", 5, 3)};

  const auto points = road_edge_points(map, profiles, GroundModel{});
  ASSERT_FALSE(points.empty());
  for (const EarthworkPoint& p : points) {
    // b is the first road kept (counter 0), c the second; a and j give nothing.
    const bool on_b = p.y == 16.5 || p.y == 23.5;
    const bool on_c = p.y == 56.5 || p.y == 63.5;
    ASSERT_TRUE(on_b || on_c) << p.y;
    EXPECT_EQ(p.source, on_b ? 1u : 2u);
    EXPECT_EQ(p.height, on_b ? 3 : 1);
    EXPECT_EQ(p.half_width, 0);
    EXPECT_NEAR(p.tx, 1, 1e-12);
  }
  // Densified to 5 m: both edges of both 20 m roads hold at least 5 points.
  EXPECT_GE(points.size(), 20u);
}

}  // namespace
}  // namespace korvane::environment
