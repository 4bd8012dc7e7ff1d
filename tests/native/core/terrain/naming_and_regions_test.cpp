#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "core/mesh/local_points.hpp"
#include "core/terrain/land_groups.hpp"
#include "core/terrain/land_regions.hpp"
#include "core/terrain/site_slug.hpp"

using namespace korvane::core;

TEST(SiteSlug, NormalisedNameOrTheQuotedNameAsGiven) {
  const auto pit = site_slug("  North Pit ");
  ASSERT_TRUE(pit.ok());
  EXPECT_EQ(pit->text(), "site/north_pit");

  const auto nothing = site_slug(" !? \"- ");
  ASSERT_FALSE(nothing.ok());
  EXPECT_EQ(nothing.error().message(),
            "a site named \" !? \\\"- \" has nothing to name it after");
}

TEST(LandGroups, CreatedOnceWithTheirKindWord) {
  LandGroups groups;
  const SiteId yard("site/north_yard");
  LandGroup& first = land_group_entry_works(groups, yard, "North Yard");
  first.roads.push_back(RoadId("road/a"));
  // An existing group is left as it is, whatever kind the entry would give a new one.
  const LandGroup& again = land_group_entry_motorway(groups, yard, "north yard");
  EXPECT_EQ(again, (LandGroup{"North Yard", {}, {RoadId("road/a")}, "works"}));
  EXPECT_EQ(land_group_entry_motorway(groups, SiteId("site/a1"), "A1").kind, "motorway");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.begin()->first, SiteId("site/a1"));  // in identifier order
}

TEST(LocalPoints, PlacedByPoseAndByAxes) {
  std::vector<Point3> out{{9, 9, 9}};
  const std::vector<Point3> local{{1, 0, 2}, {0, 1, 0}};
  place_points_by_pose(out, local, 10, 5, std::numbers::pi / 2);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], (Point3{9, 9, 9}));
  EXPECT_NEAR(out[1].x, 10, 1e-12);
  EXPECT_NEAR(out[1].y, 6, 1e-12);
  EXPECT_EQ(out[1].z, 2);
  EXPECT_NEAR(out[2].x, 9, 1e-12);
  EXPECT_NEAR(out[2].y, 5, 1e-12);

  const std::vector<PlanPoint> uv{{2, 3}};
  EXPECT_EQ(map_uv_points(uv, {100, 200}, {0, 1}, {-1, 0}, 7),
            (std::vector<Point3>{{97, 202, 7}}));
}

TEST(LandRegions, FirstRegionHoldingAPoint) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<PlanPoint>> rings{
      {{5, 5}},  // one vertex: holds nothing
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
      {{0, 0}, {kNaN, 3}, {2, 0}},  // a coordinate that is not a number is left out of the box
      {},
  };
  const auto regions = build_land_regions(rings);
  ASSERT_EQ(regions.size(), 4u);
  EXPECT_EQ(regions[1].bounds, (PlanBounds{0, 0, 1, 1}));
  EXPECT_EQ(regions[2].bounds, (PlanBounds{0, 0, 2, 3}));
  EXPECT_EQ(regions[3].bounds, PlanBounds{});

  const struct {
    double x, y;
    std::optional<std::size_t> region;
  } cases[] = {
      {0.5, 0.5, 1},
      {1.5, 0.5, std::nullopt},
      {0, 0.5, 1},             // the left edge is inside
      {1, 0.5, std::nullopt},  // the right edge is not
      {5, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(region_containing_point(regions, c.x, c.y), c.region) << c.x << "," << c.y;
  }
}

TEST(LandRegions, ManyRegionsAnswerAsTheirListInOrder) {
  // Forty overlapping rectangles along a line, one reaching to infinity and one with a point not
  // a number: every point gets the first region in list order that holds it, as a scan finds it.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<PlanPoint>> rings;
  for (int k = 0; k < 40; ++k) {
    const double x = 30.0 * k;
    const double top = 20.0 + k;
    rings.push_back({{x, 0}, {x + 45, 0}, {x + 45, top}, {x, top}});
  }
  rings[7] = {{-kInf, 5}, {200, 5}, {200, 8}, {-kInf, 8}};
  rings[9][2].x = kNaN;
  const LandRegions regions = build_land_regions(rings);
  ASSERT_EQ(regions.size(), 40u);
  std::size_t found = 0;
  for (double y = -2; y <= 62; y += 0.5) {
    for (double x = -10; x <= 1300; x += 2.5) {
      std::optional<std::size_t> first;
      for (std::size_t k = 0; k < rings.size() && !first; ++k) {
        if (regions[k].bounds.contains(x, y) && point_in_ring(PlanPoint{x, y}, rings[k])) first = k;
      }
      ASSERT_EQ(region_containing_point(regions, x, y), first) << x << "," << y;
      found += first ? 1 : 0;
    }
  }
  EXPECT_GT(found, 10000u);
  EXPECT_EQ(region_containing_point(regions, -1e9, 6), 7u);
}
