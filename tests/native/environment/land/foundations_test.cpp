// Foundations under parts that float above the land.
#include "environment/land/foundations.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/geometry/rings.hpp"

namespace korvane::environment {
namespace {

using core::Point3;

const core::TinSurfaceId kLand("tin/land");

// Land over the square (0, 0)–(100, 100) rising `slope` metres per metre along +x.
core::Map land_map(double slope = 0) {
  core::Map map;
  core::Tin tin{{{0, 0, 0}, {100, 0, 100 * slope}, {100, 100, 100 * slope}, {0, 100, 0}},
                {{0, 1, 2}, {0, 2, 3}}};
  (void)map.tin_surfaces.insert(kLand, core::TinSurface{kLand, {}, {}, std::move(tin)});
  return map;
}

// The square (x, y)–(x + 10, y + 10) at height z, anticlockwise unless `clockwise`.
std::vector<Point3> square(double x, double y, double z, bool clockwise = false) {
  std::vector<Point3> ring{{x, y, z}, {x + 10, y, z}, {x + 10, y + 10, z}, {x, y + 10, z}};
  if (clockwise) std::swap(ring[1], ring[3]);
  return ring;
}

// A building of the given parts, each (identifier, footprint), walls 3 m high.
void add_building(core::Map& map, const std::string& name,
                  std::vector<std::pair<std::string, std::vector<Point3>>> parts) {
  const core::BuildingId id = core::BuildingId::named(name);
  core::Building building{id, {}, "house", std::nullopt};
  for (auto& [part_name, footprint] : parts) {
    const core::BuildingPartId part(part_name);
    core::Solid solid{core::Footprint{std::move(footprint)}, 3.0, core::Roof{}};
    (void)map.building_parts.insert(part, core::BuildingPart{part, id, solid, std::nullopt, 1});
    building.parts.push_back(part);
  }
  (void)map.buildings.insert(id, std::move(building));
}

std::vector<std::string> part_ids(const core::Map& map) {
  std::vector<std::string> out;
  for (const core::BuildingPart& part : map.building_parts) out.push_back(part.id.str());
  return out;
}

TEST(Foundations, OnlyPartsAtLeastTwentyCentimetresUpGetOne) {
  struct Case {
    double height;
    bool founded;
  };
  for (const Case c : {Case{0.1, false}, Case{0.19, false}, Case{0.3, true}}) {
    core::Map map = land_map();
    add_building(map, "b", {{"part/shed", square(10, 10, c.height)}});
    auto added = build_foundations(map, kLand);
    ASSERT_TRUE(added.ok()) << added.error().message();
    EXPECT_EQ(added.value(), c.founded ? 1u : 0u) << c.height;
    EXPECT_EQ(map.building_parts.size(), c.founded ? 2u : 1u) << c.height;
  }
}

TEST(Foundations, TheFoundationFillsDownToTheLowSide) {
  // The land rises 0.1 m per metre: 1 m under the part's west side, 2 m under its east.
  core::Map map = land_map(0.1);
  add_building(map, "b", {{"part/shed", square(10, 40, 3, /*clockwise=*/true)}});
  ASSERT_EQ(build_foundations(map, kLand).value(), 1u);

  const core::BuildingPart* foundation =
      map.building_parts.get(core::BuildingPartId("part/shed/foundation"));
  ASSERT_NE(foundation, nullptr);
  EXPECT_EQ(foundation->building, core::BuildingId("building/b"));
  EXPECT_EQ(foundation->kind, "foundation");
  EXPECT_EQ(foundation->levels, 1u);
  EXPECT_EQ(foundation->solid.roof, (core::Roof{core::RoofShape::Flat, 0, 0}));
  EXPECT_DOUBLE_EQ(foundation->solid.wall_height, 2.0);
  const std::vector<Point3>& ring = foundation->solid.footprint.ring;
  ASSERT_EQ(ring.size(), 4u);
  for (const Point3& p : ring) EXPECT_DOUBLE_EQ(p.z, 1.0);
  EXPECT_GT(core::ring_signed_area(ring), 0);  // the clockwise footprint turned round
  EXPECT_EQ(map.buildings[0].parts,
            (std::vector<core::BuildingPartId>{core::BuildingPartId("part/shed"),
                                               core::BuildingPartId("part/shed/foundation")}));
}

TEST(Foundations, PartsStackedOrOffTheLandGetNone) {
  core::Map map = land_map();
  // A ground floor with an upper part 3 m up, both clear of the land; a part off it.
  add_building(map, "b", {{"part/floor", square(10, 10, 1)}, {"part/upper", square(10, 10, 4)}});
  add_building(map, "c", {{"part/out", square(500, 500, 1)}});
  ASSERT_EQ(build_foundations(map, kLand).value(), 1u);
  EXPECT_EQ(part_ids(map), (std::vector<std::string>{"part/floor", "part/upper", "part/out",
                                                     "part/floor/foundation"}));
}

TEST(Foundations, NamesKeepATextWithoutThePartPrefix) {
  core::Map map = land_map();
  add_building(map, "b", {{"x", square(10, 10, 1)}});
  ASSERT_EQ(build_foundations(map, kLand).value(), 1u);
  EXPECT_EQ(part_ids(map), (std::vector<std::string>{"x", "part/x/foundation"}));
}

TEST(Foundations, WithoutTheSurfaceNothingChanges) {
  core::Map map = land_map();
  add_building(map, "b", {{"part/shed", square(10, 10, 1)}});
  const core::Map before = map;
  ASSERT_EQ(build_foundations(map, core::TinSurfaceId("tin/other")).value(), 0u);
  EXPECT_TRUE(map == before);
}

TEST(Foundations, Refusals) {
  // A footprint that encloses nothing fails before anything is added.
  core::Map flat = land_map();
  add_building(flat, "a", {{"part/a", square(10, 10, 1)}});
  add_building(flat, "b", {{"part/line", {{30, 30, 1}, {40, 30, 1}, {50, 30, 1}}}});
  const core::Map before = flat;
  auto refused = build_foundations(flat, kLand);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), LandError::geometry_error(core::GeometryError::zero_area()));
  EXPECT_TRUE(flat == before);

  // A taken identifier is refused once the foundations before it are in.
  core::Map taken = land_map();
  add_building(taken, "a", {{"part/a", square(10, 10, 1)}});
  add_building(taken, "b", {{"part/b", square(30, 30, 1)}, {"part/b/foundation", square(60, 60, 5)}});
  refused = build_foundations(taken, kLand);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "part/b/foundation is already on the map");
  EXPECT_EQ(part_ids(taken), (std::vector<std::string>{"part/a", "part/b", "part/b/foundation",
                                                       "part/a/foundation"}));
}

}  // namespace
}  // namespace korvane::environment
