// The CARLA ground gathered from a map's TIN surfaces: locators, nodes, the lines the terrain
// follows, the covers' materials and their outlines draped on the TINs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../carla_maps.hpp"
#include "carla/terrain/tin_ground.hpp"
#include "core/mesh/materials.hpp"
#include "tin_maps.hpp"

namespace korvane::carla {
namespace {

using core::Point3;
using test::add_breakline;
using test::add_cover;
using test::add_tin;

double slope(double x, double) { return 1 + 0.1 * x; }

TEST(CarlaTinGround, CoverMaterialsByTheExactWord) {
  struct Case {
    const char* word;
    std::uint32_t row;
  };
  const std::vector<Case> cases{
      {"pit", 21},  {"quarry", 21}, {"stockpile", 21}, {"waste_dump", 21}, {"spoil_heap", 21},
      {"pad", 20},  {"yard", 20},   {"lake", 26},      {"pond", 26},       {"water", 26},
      {"river", 26}, {"canal", 26}, {"Lake", 5},       {"meadow", 5},      {"", 5},
      {"pit ", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(cover_material(c.word), c.row) << c.word;
}

TEST(CarlaTinGround, NoneWithoutATinSurface) {
  core::Map map;
  add_cover(map, "pond", {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  EXPECT_FALSE(build_tin_ground(map));
}

TEST(CarlaTinGround, LocatorsNodesLinesAndCovers) {
  core::Map map;
  add_tin(map, "tin/a", {0, 0}, 20, slope);
  add_tin(map, "tin/b", {10, 0}, 20, [](double, double) { return 50.0; }, 2);
  add_breakline(map, "tin_breakline/a", "road_edge", {{0, 0, 1}, {1, 0, 1}});
  add_breakline(map, "tin_breakline/b", "Road_edge", {{0, 1, 1}, {1, 1, 1}});
  add_breakline(map, "tin_breakline/c", "kerb", {{0, 2, 1}, {1, 2, 1}});
  add_breakline(map, "tin_breakline/d", "ridge", {});
  add_cover(map, "meadow", {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  // A 12 m square, partly on the first TIN (x < 20); where the TINs overlap the first wins.
  add_cover(map, "pond", {{12, 2, 0}, {24, 2, 0}, {24, 14, 0}, {12, 14, 0}});
  add_cover(map, "yard", {});
  const auto ground = build_tin_ground(map);
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->locators.size(), 2u);
  EXPECT_EQ(ground->nodes.size(), 4u + 9u);
  EXPECT_EQ(ground->nodes[4], (Point3{10, 0, 50}));
  ASSERT_EQ(ground->covers.size(), 3u);
  EXPECT_EQ(ground->covers[0].material, core::kMaterialTerrainGrass);
  EXPECT_EQ(ground->covers[1].material, core::kMaterialTerrainRiverbed);
  EXPECT_EQ(ground->covers[2].material, core::kMaterialRoadGravel);
  EXPECT_EQ(ground->covers[1].ring.size(), 4u);
  EXPECT_EQ(ground->covers[1].ring[1], (core::PlanPoint{24, 2}));
  // Three breaklines (not "road_edge", an empty one too), then the pond's and the yard's
  // outlines; the meadow is grass.
  ASSERT_EQ(ground->lines.size(), 5u);
  EXPECT_EQ(ground->lines[0].front(), (Point3{0, 1, 1}));
  EXPECT_EQ(ground->lines[1].front(), (Point3{0, 2, 1}));
  EXPECT_TRUE(ground->lines[2].empty());
  EXPECT_TRUE(ground->lines[4].empty());
  const std::vector<Point3>& pond = ground->lines[3];
  ASSERT_EQ(pond.size(), 13u);  // 3 points an edge, the first again
  EXPECT_EQ(pond.front(), pond.back());
  for (const Point3& p : pond) {
    const double want = p.x <= 20 ? slope(p.x, p.y) : 50.0;
    EXPECT_NEAR(p.z, want, 1e-12) << p.x << ", " << p.y;
  }
  EXPECT_EQ(pond[1].x, 16);
  EXPECT_EQ(pond[1].y, 2);
}

TEST(CarlaTinGround, DrapedOutlineSteps) {
  core::Map map;
  add_tin(map, "tin/a", {0, 0}, 10, [](double, double) { return 3.0; });
  const auto locators = build_tin_ground(map)->locators;
  const auto draped = [&](std::vector<Point3> ring) {
    core::LandCover cover;
    cover.kind = "pit";
    cover.area.ring = std::move(ring);
    return draped_cover_outline(cover, locators);
  };
  // An edge of 5 m gives its start only, one of 5.01 m two points; off the TIN the height is
  // taken along the edge.
  EXPECT_EQ(draped({{20, 0, 1}, {25, 0, 2}})->size(), 3u);
  const auto longer = draped({{20, 0, 1}, {25.01, 0, 3}});
  ASSERT_EQ(longer->size(), 5u);
  EXPECT_NEAR((*longer)[1].x, 22.505, 1e-12);
  EXPECT_NEAR((*longer)[1].z, 2, 1e-12);
  // On the TIN the height is the TIN's.
  EXPECT_NEAR((*draped({{2, 2, 9}, {4, 2, 9}, {4, 4, 9}}))[0].z, 3.0, 1e-12);
  // An edge of no plan length still gives its start.
  EXPECT_EQ(draped({{20, 0, 1}, {20, 0, 7}})->size(), 3u);
  // An edge whose length is not finite gives no point; an outline asking for more than a
  // million points is left out.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(draped({{20, 0, 1}, {inf, 0, 1}, {20, 5, 1}})->size(), 2u);
  EXPECT_EQ(draped({{0, 0, 0}, {6e6, 0, 0}}), std::nullopt);
  core::LandCover grass;
  grass.kind = "meadow";
  grass.area.ring = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  EXPECT_EQ(draped_cover_outline(grass, locators), std::nullopt);
}

TEST(CarlaTinGround, TheLandOfAGeneratedMapWithAPit) {
  const std::optional<core::Map> built = test::built_with_land(test::crossroads_with_pit(2), 20);
  ASSERT_TRUE(built);
  const core::Map& map = *built;
  ASSERT_EQ(map.tin_surfaces.size(), 1u);
  const auto ground = build_tin_ground(map);
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->locators.size(), 1u);
  EXPECT_EQ(ground->nodes, map.tin_surfaces[0].tin.nodes);
  // The pit's cover is rock, and its outline lies on the TIN.
  std::size_t pits = 0;
  std::size_t line = 0;
  for (const core::TinBreakline& b : map.tin_breaklines) line += b.kind != "road_edge";
  for (std::size_t k = 0; k < map.land_covers.size(); ++k) {
    const core::LandCover& cover = map.land_covers[k];
    EXPECT_EQ(ground->covers[k].material, cover_material(cover.kind));
    if (cover_material(cover.kind) == core::kMaterialTerrainGrass) continue;
    ASSERT_LT(line, ground->lines.size());
    const std::vector<Point3>& outline = ground->lines[line++];
    if (cover.kind != "pit") continue;
    ++pits;
    ASSERT_GE(outline.size(), cover.area.ring.size() + 1);
    for (const Point3& p : outline) {
      const auto z = core::tin_height_at(ground->locators[0], p.x, p.y);
      ASSERT_TRUE(z) << p.x << ", " << p.y;
      EXPECT_NEAR(p.z, *z, 1e-9);
    }
  }
  EXPECT_EQ(pits, 1u);
  EXPECT_EQ(line, ground->lines.size());
}

}  // namespace
}  // namespace korvane::carla
