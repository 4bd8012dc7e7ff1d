// The motorway earthworks' land covers: their names, sites and refusals.
#include "environment/motorway/motorway_covers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::environment {
namespace {

using core::LandCoverId;
using core::RoadId;

const core::TinSurfaceId kLand("tin/land");

MotorwayLandCover cover(std::string kind, const char* road, bool flat = false) {
  std::vector<core::Point3> outline{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  if (flat) outline = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};  // encloses nothing
  return MotorwayLandCover{std::move(kind), std::move(outline), RoadId::named(road)};
}

struct Fixture {
  core::Map map;
  EnvironmentSpec spec;
  std::vector<CorridorRoad> corridor_roads{{RoadId::named("m"), "M Way"}};
  core::LandGroups groups{{core::SiteId("site/m_way"), {"M Way", {}, {}, "motorway"}}};

  Fixture() {
    spec.corridors.resize(1);
    spec.corridors[0].name = "Ring";  // no group of its own here
  }

  support::Result<std::uint64_t, EnvironmentError> add(const std::vector<MotorwayLandCover>& covers) {
    const EarthworkCoverSites sites(map, spec, corridor_roads);
    return add_motorway_covers(map, covers, sites, kLand, groups);
  }
};

TEST(MotorwayCovers, NumberedByKindWithARefusedOutlineUsingUpItsNumber) {
  Fixture f;
  auto added = f.add({cover("cutting", "m", /*flat=*/true), cover("cutting", "m"),
                      cover("embankment", "plain")});
  ASSERT_TRUE(added.ok()) << added.error().message();
  EXPECT_EQ(added.value(), 2u);
  ASSERT_EQ(f.map.land_covers.size(), 2u);
  const core::LandCover& cutting = f.map.land_covers[0];
  EXPECT_EQ(cutting.id, LandCoverId("landcover/land/cutting/1"));
  EXPECT_EQ(cutting.kind, "cutting");
  EXPECT_EQ(cutting.site, core::SiteId("site/m_way"));
  EXPECT_EQ(cutting.draped_on, kLand);
  // The embankment's road falls to the first corridor, whose site is not gathered: it names
  // no site rather than one that will not be on the map.
  const core::LandCover& embankment = f.map.land_covers[1];
  EXPECT_EQ(embankment.id, LandCoverId("landcover/land/embankment/0"));
  EXPECT_EQ(embankment.site, std::nullopt);
  EXPECT_EQ(f.groups.at(core::SiteId("site/m_way")).land_covers,
            std::vector<LandCoverId>{cutting.id});
}

TEST(MotorwayCovers, Refusals) {
  Fixture f;
  ASSERT_TRUE(f.add({cover("cutting", "m")}));
  // A second call counts from 0 again and meets the first call's cover.
  auto taken = f.add({cover("cutting", "m")});
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().message(), "landcover/land/cutting/0 is already on the map");

  f.corridor_roads[0].corridor = "?";
  auto unnamed = f.add({cover("cutting", "m")});
  ASSERT_FALSE(unnamed.ok());
  EXPECT_EQ(unnamed.error().message(), "a site named \"?\" has nothing to name it after");
}

}  // namespace
}  // namespace korvane::environment
