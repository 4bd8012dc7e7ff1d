// The whole build on junctions: crossroads and T-junctions build, and validate without issues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "fixtures/junctions.hpp"

namespace korvane::core {
namespace {

using fixtures::add_crossroads_furniture;
using fixtures::add_t_junction_furniture;
using fixtures::four_arm_crossroads;
using fixtures::t_junction;

// Messages rather than a count, so that a failed comparison with the empty vector prints what the
// validator reported.
std::vector<std::string> issue_texts(const Map& map) {
  std::vector<std::string> texts;
  for (const auto& issue : validate_map(map, ValidationOptions{4.5, 0.001, 0.02})) {
    texts.push_back(issue.message());
  }
  return texts;
}

// Records a failed build with ADD_FAILURE because googletest's fatal assertions can only be used
// in functions returning void, and this one has to return a Map.
Map built(MapDescription description) {
  auto map = build_map(std::move(description));
  if (!map) ADD_FAILURE() << map.error().message();
  return map ? std::move(map).value() : Map{};
}

class JunctionsBuild : public ::testing::TestWithParam<Handedness> {};

TEST_P(JunctionsBuild, CrossroadsValidatesWithoutIssues) {
  MapDescription description = four_arm_crossroads(GetParam());
  add_crossroads_furniture(description);
  const Map map = built(std::move(description));
  // Twelve movements and four corners, each one connecting road with two connections.
  EXPECT_EQ(map.roads.size(), 4u + 16u);
  // These are the same 16 that were added to the 4 arms above: a connecting road is stored in
  // map.roads like any other and is also listed by its junction.
  EXPECT_EQ(map.junctions[0].connecting_roads.size(), 16u);
  EXPECT_EQ(map.objects.size(), 12u);
  EXPECT_EQ(map.rules.size(), 5u);
  EXPECT_EQ(issue_texts(map), std::vector<std::string>{});
}

TEST_P(JunctionsBuild, TJunctionValidatesWithoutIssues) {
  MapDescription description = t_junction(GetParam());
  add_t_junction_furniture(description);
  const Map map = built(std::move(description));
  // Each of the three arms leads to two others, which gives 3 x 2 = 6 movements; with the 3 others
  // the junction lists 9 connecting roads.
  EXPECT_EQ(map.junctions[0].connecting_roads.size(), 6u + 3u);
  EXPECT_EQ(issue_texts(map), std::vector<std::string>{});
}

// The returned text becomes the end of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TrafficSides, JunctionsBuild,
                         ::testing::Values(Handedness::RightHand, Handedness::LeftHand),
                         [](const auto& info) {
                           return info.param == Handedness::RightHand ? "rht" : "lht";
                         });

}  // namespace
}  // namespace korvane::core
