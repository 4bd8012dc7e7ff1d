/*
 * Checks what is reported where two roads cross at different heights, with a bridge, a tunnel or
 * nothing between them. Most cases start from the same right-angled crossing, add a structure and
 * then build the grade separations, in that order, before running the check directly rather than
 * through full validation. The issues are turned into prefixed sentences, so the comparisons cover
 * the kind of finding as well as its wording.
 */
#include <gtest/gtest.h>

#include "core/structure/build_structure.hpp"
#include "core/validation/clearance_checks.hpp"
#include "core/structure/grade_separations.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

// The prefix shows which kind of issue was raised; any other kind falls back to its own message
// and so fails the comparison too.
std::vector<std::string> sentences(const Map& map, std::optional<double> clearance = 4.5) {
  std::vector<ValidationIssue> issues;
  check_crossings_and_clearances(map, clearance, issues);
  std::vector<std::string> out;
  for (const ValidationIssue& issue : issues) {
    const auto* gap = std::get_if<ValidationIssue::InsufficientClearance>(&issue.value);
    const auto* level = std::get_if<ValidationIssue::UnseparatedCrossing>(&issue.value);
    out.push_back(gap ? "clearance: " + gap->detail : level ? "level: " + level->detail : issue.message());
  }
  return out;
}

// road/main along y = 0 at height z_main and road/side across it at x = 50 at height 0.
Map crossing(double z_main) {
  Map map;
  // main starts at x = 0 and side at y = -30, so they cross 50 m along main and 30 m along side,
  // the distances the messages give.
  add_road(map, "main", {0, 0, z_main}, {120, 0, z_main});
  add_road(map, "side", {50, -30, 0}, {50, 30, 0});
  return map;
}

StructureId put(Map& map, const StructureSpec& spec) {
  auto built = build_structure(map, spec, false);
  KORVANE_ASSERT(built.ok(), "test structure built");
  return *built;
}

}  // namespace

TEST(ClearanceChecks, DeckTooLowOverTheRoadBelow) {
  Map map = crossing(5);
  // The bridge covers 20 to 80 m of main and so the crossing at 50 m. A deck 1.0 m deep under a
  // road at 5 m leaves 4.00 m, short of the 4.5 m asked for.
  put(map, bridge_over({{RoadId("road/main"), 20, 80}}, bridge_params(1.0)));
  build_grade_separations(map);
  ASSERT_EQ(map.grade_separations.size(), 1u);
  EXPECT_EQ(sentences(map),
            (std::vector<std::string>{
                "clearance: the underside of structure/main/bridge/0 under road/main at 50.0 m "
                "clears road/side at 30.0 m by only 4.00 m, not 4.5 m"}));
  EXPECT_TRUE(sentences(map, 3.9).empty());
  // Without a required clearance, the same gap is not reported.
  EXPECT_TRUE(sentences(map, std::nullopt).empty());
  // Exactly a centimetre short passes.
  EXPECT_TRUE(sentences(map, 4.0 + 0.01 - 1e-12).empty());
}

TEST(ClearanceChecks, TunnelRoofIntrudedBy) {
  Map map = crossing(5.2);
  // The tunnel takes 5.0 m of clear height and 0.5 m of roof, so its top is at 5.5 m. main at 5.2
  // m is 0.30 m inside it.
  put(map, tunnel_under({{RoadId("road/side"), 10, 50}}, tunnel_params(5.0, 0.5)));
  build_grade_separations(map);
  EXPECT_EQ(sentences(map),
            (std::vector<std::string>{
                "clearance: road/main at 50.0 m comes 0.30 m down into the roof of "
                "structure/side/tunnel/0 round road/side at 30.0 m"}));
  // EXPECT_EQ compares doubles exactly, so the expected value is written as the sum and not as
  // 0.3.
  EXPECT_EQ(vertical_gap_between(map, RoadId("road/main"), RoadId("road/side"), 4.5, 50, 5.2, 30, 0),
            0.5 + 5.0 - 5.2);
}

TEST(ClearanceChecks, UnseparatedCrossings) {
  struct Case {
    double z;
    std::string detail;
  };
  const Case cases[] = {
      {6, "level: road/main at 50.0 m crosses road/side at 30.0 m with nothing carrying one over the other"},
      {0.3, "level: road/main at 50.0 m is only 0.30 m above road/side at 30.0 m"},
  };
  for (const Case& c : cases) {
    Map map = crossing(c.z);
    map.roads.get_mut(RoadId("road/main"))->form = RoadForm::Motorway;
    EXPECT_EQ(sentences(map), (std::vector<std::string>{c.detail}));
  }
  // Ordinary roads crossing on the level, with or without a structure elsewhere: nothing.
  Map plain = crossing(0);
  EXPECT_TRUE(sentences(plain).empty());
  // The bridge carries 90 to 110 m of main, away from the crossing at 50 m.
  put(plain, bridge_over({{RoadId("road/main"), 90, 110}}));
  EXPECT_TRUE(sentences(plain).empty());
}

TEST(ClearanceChecks, DeckDeeperThanTheGap) {
  Map map = crossing(1.0);
  // The deck is 1.2 m deep but the roads are 1.0 m apart, so its underside would lie 0.2 m below
  // side. This is reported as a level crossing, not as low clearance, even though a grade
  // separation is recorded.
  put(map, bridge_over({{RoadId("road/main"), 20, 80}}, bridge_params(1.2)));
  build_grade_separations(map);
  ASSERT_EQ(map.grade_separations.size(), 1u);
  EXPECT_EQ(sentences(map),
            (std::vector<std::string>{"level: road/main at 50.0 m is only 1.00 m above road/side at 30.0 m"}));
}
