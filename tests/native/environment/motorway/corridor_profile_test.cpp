/*
 * Checks sample_corridor_profiles in three steps: which listed roads get a profile and with which
 * corridor settings, where the stations fall along a road, and what is recorded at each station.
 * The expected vectors run parallel, so index k means the same station in stations, points,
 * ground, widths and flags. Roads run along +x from x = 0, which makes a station equal to the x of
 * its point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "environment/motorway/corridor_profile.hpp"
#include "fixtures/built_maps.hpp"

using namespace korvane::core;
using namespace korvane::environment;
namespace fx = korvane::core::fixtures;

namespace {

ProfileRoad item(const char* road, std::optional<std::string> corridor = std::nullopt) {
  return {RoadId::named(road), std::move(corridor)};
}

// Puts the arguments a test seldom changes last and gives them defaults: no settings, the default
// ground and no water.
std::vector<CorridorProfile> profiles(const Map& map, const std::vector<ProfileRoad>& roads,
                                      const std::vector<CorridorSetting>& settings = {},
                                      const GroundModel& ground = {},
                                      const std::vector<PlanRing>& water = {}) {
  return sample_corridor_profiles(roads, settings, map, ground, water);
}

}  // namespace

TEST(CorridorProfiles, WhichRoadsAreSampledAndWithWhatCorridorSettings) {
  Map map;
  for (const char* name : {"a", "b", "c", "d"}) {
    fx::add_two_way_road(map, name, {0, 0, 0}, {10, 0, 0});
  }
  fx::road_of(map, RoadId::named("d")).junction = JunctionId("junction/j");
  // m1 appears twice with opposite flags, to show which one wins. m3 has no setting at all; its
  // road is still sampled, without a shared deck.
  const std::vector<CorridorSetting> settings{
      {"m1", false, true}, {"m1", true, false}, {"m2", true, false}};

  const auto out = profiles(map,
                            {item("a", "m1"), item("b", "m2"), item("b"), item("c", "m3"),
                             item("d"), item("ghost"), item("a", "m1")},
                            settings);
  // b of corridor m2 (explicit structures), the junction road d and the unknown road are
  // skipped; the first setting of a name decides.
  ASSERT_EQ(out.size(), 4u);
  // Profiles come in the order of the list, and a, listed twice, gets two of them: repeats are not
  // merged.
  const struct {
    const char* road;
    std::optional<std::string> corridor;
    bool shared_deck;
  } expected[] = {{"a", "m1", true}, {"b", std::nullopt, false}, {"c", "m3", false},
                  {"a", "m1", true}};
  for (std::size_t k = 0; k < out.size(); ++k) {
    EXPECT_EQ(out[k].road, RoadId::named(expected[k].road)) << k;
    EXPECT_EQ(out[k].corridor, expected[k].corridor) << k;
    EXPECT_EQ(out[k].shared_deck, expected[k].shared_deck) << k;
  }
}

TEST(CorridorProfiles, GapsOverFiveAndAHalfMetresAreRefined) {
  const struct {
    double step;
    std::vector<double> stations;
  } cases[] = {
      // 2 m samples stand.
      {2, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
      // 11 m gaps get two extra stations each.
      {11, {0, 11.0 / 3, 22.0 / 3, 11, 11 + 11.0 / 3, 11 + 22.0 / 3, 22}},
  };
  for (const auto& c : cases) {
    Map map;
    // The map's sampling length and the vertex spacing below are both the case's step, so the gaps
    // before refinement are 2 m or 11 m.
    map.metadata.sampling.max_segment_length = c.step;
    fx::add_two_way_road(map, "a", {0, 0, 0}, {22, 0, 0});
    std::vector<Point3> vertices;
    // Steps of 2 and 11 add up to exactly 22, so the last vertex is reached. A step such as 0.1
    // could drift past 22 and lose the end.
    for (double s = 0; s <= 22; s += c.step) vertices.push_back({s, 0, 0});
    fx::road_of(map, RoadId::named("a")).reference_line = Curve{Polyline3{vertices}};

    const auto out = profiles(map, {item("a")});
    ASSERT_EQ(out.size(), 1u);
    // Stops the test on a wrong count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(out[0].stations.size(), c.stations.size()) << c.step;
    for (std::size_t k = 0; k < c.stations.size(); ++k) {
      EXPECT_NEAR(out[0].stations[k], c.stations[k], 1e-9) << c.step;
      EXPECT_NEAR(out[0].points[k].x, c.stations[k], 1e-9) << c.step;
    }
  }
}

TEST(CorridorProfiles, PerSampleGroundWidthWaterAndStructure) {
  Map map;
  fx::add_two_way_road(map, "a", {0, 0, 0}, {20, 0, 0}, 3.0);
  // One side is 4.5 m and the other keeps 3 m; the half-width expected at each sample is the
  // larger, 4.5.
  fx::lane_of(map, RoadId::named("a"), 1).width = WidthProfile::constant(4.5);  // the wider side
  Road& road = fx::road_of(map, RoadId::named("a"));
  // Vertices 4 m apart stay under the 5.5 m limit, so no stations are added and the six expected
  // values line up with these points.
  road.reference_line =
      Curve{Polyline3{{{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}, {16, 0, 0}, {20, 0, 0}}}};
  // Both ends count as on the structure: the stations at 4 and at 8 are flagged, 12 is not.
  road.structure.spans = {{4, 8, StructureId("structure/bridge")}};
  road.form = RoadForm::Motorway;
  GroundModel ground;
  // Centred on the road's start, 2 m high and reaching 8 m: the ground is 2 at station 0, 1 at
  // station 4 and exactly 0 at station 8.
  ground.swells = {SiteSwell{{{0, 0}}, 8, 2}};
  // Covers x from 10 to 14, so of the stations only 12 lies over water.
  const std::vector<PlanRing> water{{{10, -5}, {14, -5}, {14, 5}, {10, 5}}};

  const auto out = profiles(map, {item("a")}, {}, ground, water);
  ASSERT_EQ(out.size(), 1u);
  const CorridorProfile& p = out[0];
  ASSERT_EQ(p.stations, (std::vector<double>{0, 4, 8, 12, 16, 20}));
  EXPECT_EQ(p.on_structure, (std::vector<bool>{false, true, true, false, false, false}));
  EXPECT_EQ(p.over_water, (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_EQ(p.half_widths, (std::vector<double>(6, 4.5)));
  ASSERT_EQ(p.ground.size(), 6u);
  EXPECT_NEAR(p.ground[0], 2, 1e-12);
  EXPECT_NEAR(p.ground[1], 1, 1e-12);
  EXPECT_EQ(p.ground[2], 0);
  for (const auto& t : p.tangents) EXPECT_EQ(t, (std::pair<double, double>{1, 0}));
  // Follows from the Motorway form set above.
  EXPECT_TRUE(p.carriageway);
}
