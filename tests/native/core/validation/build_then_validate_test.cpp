// Built maps validate clean: the build and the checks agree on what a sound map is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/description/map_description.hpp"
#include "core/validation/validate_map.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/junctions.hpp"

namespace korvane::core {
namespace {

using Strings = std::vector<std::string>;

// Sets only width, direction and side, leaving the rest of the LaneSpec at its defaults. The width
// is the same along the whole lane.
LaneSpec driving(Direction direction, Side side, double width = 3.5) {
  LaneSpec lane;
  lane.width = WidthProfile::constant(width);
  lane.direction = direction;
  lane.side = side;
  return lane;
}

// One lane each way, 3.5 m wide, with the backward lane on the left and the forward lane on the
// right.
std::vector<LaneSpec> two_way() {
  return {driving(Direction::Backward, Side::Left), driving(Direction::Forward, Side::Right)};
}

RoadId add_straight(MapDescription& description, const std::string& name, Point3 a, Point3 b) {
  RoadSpec spec = road_cross_sections(Curve{Line3{a, b}}, two_way());
  spec.name = name;
  auto id = description.add_road(std::move(spec));
  EXPECT_TRUE(id.ok());
  return *id;
}

// Returns the messages of validation, so an empty list means the built map is sound.
Strings build_and_validate(const MapDescription& description) {
  auto built = build_map(description);
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message());
  // EXPECT_TRUE does not stop the function, and ASSERT_TRUE cannot be used in one that returns a
  // value. This return keeps the failed result from being dereferenced, and its text also makes
  // the caller's comparison with an empty list fail.
  if (!built.ok()) return {"did not build"};
  // Held to what a map the builder made is held to, its connecting lanes included.
  ValidationOptions options;
  options.built_map = true;
  return fixtures::messages(validate_map(*built, options));
}

TEST(BuildThenValidate, StraightTwoWayRoad) {
  MapDescription description = new_map_description(MapMetadata{});
  add_straight(description, "main", {0, 0, 0}, {100, 0, 0});
  EXPECT_EQ(build_and_validate(description), Strings{});
}

TEST(BuildThenValidate, TwoRoadsLinkedEndToStart) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_straight(description, "a", {0, 0, 0}, {100, 0, 0});
  // b starts at (100, 0, 0), exactly where a ends, so the link has no gap. It heads off by (60,
  // 40), about 34 degrees from a, so the joint has a bend.
  const RoadId b = add_straight(description, "b", {100, 0, 0}, {160, 40, 0});
  ASSERT_TRUE(description.connect(a, End::End, b, End::Start, std::nullopt).ok());
  EXPECT_EQ(build_and_validate(description), Strings{});
}

TEST(BuildThenValidate, RoadOfTwoSectionsWithANarrowingLane) {
  MapDescription description = new_map_description(MapMetadata{});
  RoadSpec spec = road_cross_sections(Curve{Line3{{0, 0, 0}, {100, 0, 0}}}, two_way());
  spec.name = "main";
  // Every width here is constant. The two sections differ in lane count, two against three, the
  // extra lane being 3.0 m wide.
  SectionSpec wide{{driving(Direction::Backward, Side::Left),
                    driving(Direction::Forward, Side::Right),
                    driving(Direction::Forward, Side::Right, 3.0)},
                   40};
  spec.cross_sections.push_back(wide);
  ASSERT_TRUE(description.add_road(std::move(spec)).ok());
  EXPECT_EQ(build_and_validate(description), Strings{});
}

TEST(BuildThenValidate, JunctionsWithTheirFurniture) {
  for (const Handedness handedness : {Handedness::RightHand, Handedness::LeftHand}) {
    MapDescription crossroads = fixtures::four_arm_crossroads(handedness);
    // The furniture goes into the description before the build, so it is built and validated with
    // the junction.
    fixtures::add_crossroads_furniture(crossroads);
    EXPECT_EQ(build_and_validate(crossroads), Strings{});

    MapDescription tee = fixtures::t_junction(handedness);
    fixtures::add_t_junction_furniture(tee);
    EXPECT_EQ(build_and_validate(tee), Strings{});
  }
}

}  // namespace
}  // namespace korvane::core
