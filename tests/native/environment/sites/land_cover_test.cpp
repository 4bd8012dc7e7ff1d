/*
 * Checks that an outline is stored as an anticlockwise ring under an identifier built from its
 * group and name, and that refused calls leave the map as it was. Both tests go through one helper
 * that fixes the group, kind, site and surface, so the cases vary just the name and the outline.
 */
#include "environment/sites/land_cover.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Ring = std::vector<Point3>;

// The heights differ between corners, so comparing rings also shows that each z stays with its
// point.
const Ring kAnticlockwise = {{0, 0, 1}, {10, 0, 1}, {10, 10, 2}, {0, 10, 2}};

korvane::support::Result<LandCoverId, LandError> add(Map& map, std::string name, const Ring& outline) {
  return add_land_cover(map, "land", name, "pit", outline, SiteId::named("works"),
                        TinSurfaceId::named("land"));
}

TEST(LandCover, StoredAnticlockwiseUnderItsGroupAndName) {
  Map map;
  auto first = add(map, "a", kAnticlockwise);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->text(), "landcover/land/a");
  const Ring clockwise(kAnticlockwise.rbegin(), kAnticlockwise.rend());
  ASSERT_TRUE(add(map, "b", clockwise));
  ASSERT_EQ(map.land_covers.size(), 2u);
  const LandCover& a = map.land_covers[0];
  EXPECT_EQ(a.area.ring, kAnticlockwise);
  EXPECT_EQ(a.kind, "pit");
  EXPECT_EQ(a.site, SiteId::named("works"));
  EXPECT_EQ(a.draped_on, TinSurfaceId::named("land"));
  // A clockwise ring is simply reversed, so the stored ring starts at the point that was given
  // last.
  EXPECT_EQ(map.land_covers[1].area.ring, Ring(clockwise.rbegin(), clockwise.rend()));
}

TEST(LandCover, Refusals) {
  Map map;
  ASSERT_TRUE(add(map, "taken", kAnticlockwise));
  // Copied after "taken" is added, so the comparison below covers that entry too.
  const Map before = map;
  struct Case {
    const char* name;
    Ring outline;
    LandError error;
  };
  // A NaN in a height is refused like one in plan. The counted points in the second row are those
  // left after the repeated one is dropped.
  const Case cases[] = {
      {"a", {{0, 0, 0}, {10, 0, kNaN}, {0, 10, 0}},
       LandError::geometry_error(GeometryError::non_finite_coordinate())},
      // The last point repeats the first: two are left.
      {"a", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
       LandError::geometry_error(GeometryError::too_few_points(2))},
      {"a", {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}},
       LandError::geometry_error(GeometryError::zero_area())},
      {"taken", kAnticlockwise, LandError::already_on_map("landcover/land/taken")},
      // A bad outline under a taken identifier reports the outline.
      {"taken", {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}},
       LandError::geometry_error(GeometryError::zero_area())},
  };
  for (const Case& c : cases) {
    auto refused = add(map, c.name, c.outline);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error(), c.error);
  }
  // One comparison after all the rows: no refusal may have left anything behind.
  EXPECT_EQ(map, before);
  EXPECT_EQ(add(map, "taken", kAnticlockwise).error().message(),
            "landcover/land/taken is already on the map");
}

}  // namespace
