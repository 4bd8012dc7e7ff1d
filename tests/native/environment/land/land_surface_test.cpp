/*
 * Runs build_land_surface on small maps and checks what it leaves in the map as well as what it
 * returns. The call writes breaklines and a surface into the map it is given and hands back a
 * summary, or an error whose message the tests compare word for word. Three things are covered:
 * the ids and links of a one-road land, equal results from equal input on a crowded map, and the
 * refusals. Because the map is changed in place, the order of calls on one map matters in the last
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "environment/land/land_maps.hpp"
#include "environment/land/land_surface.hpp"
#include "environment/sites/pad.hpp"
#include "fixtures/junctions.hpp"

using namespace korvane::core;
using namespace korvane::environment;
using namespace korvane::environment::testing;
namespace fx = korvane::core::fixtures;

namespace {

// An empty string means the build succeeded. The map is taken by reference and stays changed after
// the call, so a caller can look at what a success or a refusal left behind.
std::string refusal(Map& map, const SiteOutput& sites = {}, const GroundSettings& settings = {}) {
  auto built = build_land_surface(map, "land", settings, sites);
  return built.ok() ? "" : built.error().message();
}

std::vector<std::string> breakline_ids(const Map& map) {
  std::vector<std::string> out;
  for (const TinBreakline& b : map.tin_breaklines) out.push_back(b.id.str());
  return out;
}

// The crossroads with a tunnel under one road, a bridge over another, a pad and a heap.
Map busy_map() {
  // The two added roads run along y at x = 200 and x = -200, each 200 m long, and their structures
  // cover the middle: 60 to 140 and 70 to 130. The checks are EXPECT because gtest's ASSERT cannot
  // be used in a function that returns a value.
  MapDescription description = fx::four_arm_crossroads();
  const RoadId under = fx::add_road(
      description, fx::named_road(Curve{Line3{{200, -100, 5}, {200, 100, 5}}}, fx::two_way(), "under"));
  const RoadId over = fx::add_road(
      description, fx::named_road(Curve{Line3{{-200, -100, 8}, {-200, 100, 8}}}, fx::two_way(), "over"));
  EXPECT_TRUE(add_structure(description, fx::tunnel_under({{under, 60, 140}})).ok());
  EXPECT_TRUE(add_structure(description, fx::bridge_over({{over, 70, 130}})).ok());
  return fx::build_ok(description);
}

}  // namespace

TEST(LandSurface, OneRoadGivesTheLandWithItsEdges) {
  Map map = built_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  auto built = build_land_surface(map, "land", GroundSettings{}, {});
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_EQ(breakline_ids(map), (std::vector<std::string>{"breakline/land/road/main/left",
                                                          "breakline/land/road/main/right"}));
  ASSERT_EQ(map.tin_surfaces.size(), 1u);
  const TinSurface& surface = map.tin_surfaces[0];
  EXPECT_EQ(surface.id.str(), "tin/land");
  EXPECT_FALSE(surface.site.has_value());
  EXPECT_EQ(surface.breaklines,
            (std::vector<TinBreaklineId>{map.tin_breaklines[0].id, map.tin_breaklines[1].id}));
  for (const TinBreakline& b : map.tin_breaklines) {
    EXPECT_EQ(b.surface, surface.id);
    EXPECT_EQ(b.kind, "road_edge");
  }
  // The last number is the count of breaklines, left and right; the node and triangle counts are
  // taken from the stored surface, so the summary has to agree with the map.
  EXPECT_EQ(*built, (LandSummary{surface.id, surface.tin.nodes.size(),
                                 surface.tin.triangles.size(), 2}));
  EXPECT_TRUE(fx::validate(map).empty());
}

TEST(LandSurface, BusyMapValidatesAndBuildsTheSameTwice) {
  SiteOutput sites = heap_at("spoil", 0, 150);
  const PadSpec pad{.name = "yard", .outline = {{100, 50, 1}, {140, 50, 1}, {140, 90, 1}, {100, 90, 1}}};
  sites.append(pad_yard(pad, "yard", 5));
  GroundSettings settings;
  settings.seed = 42;

  Map first = busy_map();
  Map second = busy_map();
  // Stops here if busy_map failed to add its tunnel or its bridge, since the rest would then
  // compare simpler maps and could still pass.
  ASSERT_EQ(first.structures.size(), 2u);
  ASSERT_TRUE(build_land_surface(first, "land", settings, sites).ok());
  ASSERT_TRUE(build_land_surface(second, "land", settings, sites).ok());
  EXPECT_TRUE(first.tin_surfaces == second.tin_surfaces);
  EXPECT_TRUE(first.tin_breaklines == second.tin_breaklines);
  EXPECT_EQ(fx::validate(first), std::vector<std::string>{});

  const std::vector<std::string> ids = breakline_ids(first);
  // One id from each source of lines: the heap's toe and crest, the pad's edge and an arm of the
  // crossroads. The ids are searched for, so their order is free.
  for (const char* id : {"breakline/land/spoil/toe", "breakline/land/spoil/crest",
                         "breakline/land/yard/edge", "breakline/land/road/west/left"}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
}

TEST(LandSurface, Refusals) {
  Map empty;
  EXPECT_EQ(refusal(empty), "land: there is nothing on the map to build land round");

  Map junction_only = built_roads({{"inner", {0, 0, 0}, {20, 0, 0}}});
  // A road that belongs to a junction does not count as something to build land round, so this map
  // gets the same message as the empty one.
  fx::road_of(junction_only, RoadId("road/inner")).junction = JunctionId("junction/j");
  EXPECT_EQ(refusal(junction_only), "land: there is nothing on the map to build land round");

  GroundSettings bad;
  bad.cell = 0;
  // The map is still empty, yet the message is about the cell: the settings are checked before the
  // map's contents.
  EXPECT_EQ(refusal(empty, {}, bad), "land: ground.cell must be a positive number, not 0");

  Map twice = built_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  EXPECT_EQ(refusal(twice), "");
  EXPECT_EQ(refusal(twice),
            "land: the map already states its land as tin/land; a map states it once, and a "
            "second place's land would lie over it");
  EXPECT_EQ(twice.tin_surfaces.size(), 1u);

  // Two kept lines of one name: the first is added before the clash is found.
  Map clash = built_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  SiteOutput sites;
  sites.breaklines = {{"yard/edge", {{0, 50, 0}, {50, 50, 0}}, "edge", false},
                      {"yard/edge", {{0, 80, 0}, {50, 80, 0}}, "edge", false}};
  EXPECT_EQ(refusal(clash, sites), "breakline/land/yard/edge is already on the map");
  // A refusal can come after the map has been changed: the first line stays, while no surface is
  // stored.
  EXPECT_TRUE(clash.tin_breaklines.contains(TinBreaklineId("breakline/land/yard/edge")));
  EXPECT_TRUE(clash.tin_surfaces.empty());
}
