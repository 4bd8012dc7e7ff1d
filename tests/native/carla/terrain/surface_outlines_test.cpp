// The outlines of the road surfaces the terrain leaves open: runs off structure spans, rings
// along the outer edges, verges, and the kerb faces on a junction road's inner side.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../carla_maps.hpp"
#include "../mesh_geometry.hpp"
#include "carla/road_frames.hpp"
#include "carla/section_rows.hpp"
#include "carla/terrain/surface_outlines.hpp"
#include "core/structure/linked_road.hpp"

namespace korvane::carla {
namespace {

using core::LaneType;
using core::Point3;
using core::Side;
using test::add_straight;
using test::LaneDraft;
using test::road_of;
using test::sampled_map;

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// Each side adds up to 3.5 + 2 = 5.5 m, so on a straight road along x the outer edges lie at y =
// 5.5 and y = -5.5. The sidewalks stand 0.15 m high, which is the z the tests below expect at
// those edges.
const std::vector<LaneDraft> kStreet{{Side::Left, 3.5}, {Side::Right, 3.5},
                                     {Side::Left, 2, LaneType::Sidewalk},
                                     {Side::Right, 2, LaneType::Sidewalk}};

// `runs` is worked out apart from `outlines` but from the same rows, so a test can hold one
// against the other: one outline for each run. `meshes` receives the kerb faces.
struct Built {
  std::vector<core::Mesh> meshes;
  std::vector<SurfaceOutline> outlines;
  Runs runs;
};

// Takes one road from its frames and section lanes to rows, then asks for the runs and the
// outlines of those same rows. Failures are reported with EXPECT because gtest's ASSERT macros
// return without a value, which a function returning `Built` does not allow.
Built outlines_of(const core::Map& map, const core::RoadId& road, double verge,
                  const JunctionCentres& centres = {}) {
  Built out;
  const core::Road& r = *map.roads.get(road);
  const auto frames = road_frames(map, r, std::nullopt);
  EXPECT_TRUE(frames);
  // The frames are dereferenced below, so a road without them leaves here with an empty result.
  if (!frames) return out;
  const auto section = section_lanes(map, road, 0, {});
  EXPECT_TRUE(section);
  const auto rows = section_rows(*frames, *section);
  out.runs = rows_off_structures(r, rows);
  // The numbers start anew on each call, so the first kerb mesh of a call ends in 0 whatever ran
  // before.
  core::MeshNumbers numbers;
  build_surface_outlines(map, r, *section, rows, centres, verge, "Town", numbers, out.meshes,
                         out.outlines);
  return out;
}

// A 120 m road sampled every 10 m has 13 rows, 0 to 12. A run is its first and last row, both
// included: a bridge from 50 to 80 m takes out rows 6 and 7, while rows 5 and 8 at its ends stay,
// which gives {0, 5} and {8, 12}.
TEST(CarlaSurfaceOutlines, RunsOffStructureSpans) {
  struct Case {
    const char* name;
    double from, to;
    Runs want;
  };
  // The span from 0 to 30 m leaves row 0 by itself and the one from 90 to 120 m leaves row 12. One
  // row encloses no surface, so neither is among the wanted runs.
  const std::vector<Case> cases{
      {"a bridge from 50 to 80 m", 50, 80, {{0, 5}, {8, 12}}},
      {"a span from the first row: its one-row run is dropped", 0, 30, {{3, 12}}},
      {"a span to the last row", 90, 120, {{0, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(10);
    const core::RoadId road = add_straight(map, "r", 120, kStreet);
    road_of(map, road).structure.spans.push_back({c.from, c.to, core::StructureId("structure/b")});
    const Built built = outlines_of(map, road, 8);
    EXPECT_EQ(built.runs, c.want);
    ASSERT_EQ(built.outlines.size(), c.want.size());
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      // Both ends belong to the run, hence the + 1: {0, 5} is 6 rows, and one left and one right
      // vertex per row make a ring of 12.
      const std::size_t rows = c.want[k].second - c.want[k].first + 1;
      EXPECT_EQ(built.outlines[k].ring.size(), 2 * rows);
      EXPECT_EQ(built.outlines[k].ring.front().x, 10.0 * static_cast<double>(c.want[k].first));
    }
  }
}

// Four rows make eight ring vertices: row k is vertex k on the left and 7 - k on the right, as the
// ring comes back along that side. Verge values run from the road's start on both sides, so the
// fifth, at x = 0, names vertex 7. They lie at 5.5 + 8 = 13.5 m, at height 0 and not at the
// sidewalk's 0.15.
TEST(CarlaSurfaceOutlines, RingsAlongTheOuterEdgesWithVerges) {
  core::Map map = sampled_map(10);
  const core::RoadId road = add_straight(map, "r", 30, kStreet);
  const Built built = outlines_of(map, road, 8);
  EXPECT_TRUE(built.meshes.empty());
  ASSERT_EQ(built.outlines.size(), 1u);
  const SurfaceOutline& o = built.outlines[0];
  EXPECT_EQ(o.ring, (std::vector<Point3>{{0, 5.5, 0.15}, {10, 5.5, 0.15}, {20, 5.5, 0.15},
                                         {30, 5.5, 0.15}, {30, -5.5, 0.15}, {20, -5.5, 0.15},
                                         {10, -5.5, 0.15}, {0, -5.5, 0.15}}));
  ASSERT_EQ(o.vertex_values.size(), 8u);
  EXPECT_EQ(o.vertex_values[1].ring_index, 1u);
  EXPECT_EQ(o.vertex_values[1].value, (Point3{10, 13.5, 0}));
  EXPECT_EQ(o.vertex_values[4].ring_index, 7u);
  EXPECT_EQ(o.vertex_values[4].value, (Point3{0, -13.5, 0}));
  // Without a verge (a map whose land is its TIN surfaces): the ring alone.
  EXPECT_TRUE(outlines_of(map, road, 0).outlines[0].vertex_values.empty());
  // Every lane "none": no outline.
  core::Map empty = sampled_map(10);
  const core::RoadId nothing =
      add_straight(empty, "n", 30, {{Side::Left, 3, LaneType::None}, {Side::Right, 3, LaneType::None}});
  EXPECT_TRUE(outlines_of(empty, nothing, 8).outlines.empty());
  // The outermost lanes that are not "none" give the sides.
  core::Map edged = sampled_map(10);
  // The "none" lane covers 3.5 to 5.5 m on the left, so the ring has to start at 3.5, at the
  // driving lane's height of 0.
  const core::RoadId inner = add_straight(
      edged, "e", 30, {{Side::Left, 3.5}, {Side::Right, 3.5}, {Side::Left, 2, LaneType::None}});
  EXPECT_EQ(outlines_of(edged, inner, 8).outlines[0].ring.front(), (Point3{0, 3.5, 0}));
}

// The side nearer the junction's centre is the inner one. For the centre (10, -10) the right edge
// at y = -5.5 is 4.5 m away and the left one 15.5 m, so the left is outer; for (10, 12) it is the
// other way round.
TEST(CarlaSurfaceOutlines, AJunctionRoadsInnerSide) {
  struct Case {
    const char* name;
    std::vector<LaneDraft> lanes;
    Point3 centre;
    bool left_outer;
    bool kerb;
  };
  const std::vector<Case> cases{
      {"the right sidewalk nearer the centre: a kerb face down to 0 on the right", kStreet,
       {10, -10, 5}, true, true},
      {"the left sidewalk nearer: the kerb on the left", kStreet, {10, 12, 0}, false, true},
      {"equidistant: the left side is outer", kStreet, {10, 0, 0}, true, true},
      {"driving lanes only: no kerb face", {{Side::Left, 3.5}, {Side::Right, 3.5}},
       {10, -10, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(10);
    const core::RoadId road = add_straight(map, "r", 20, c.lanes);
    road_of(map, road).junction = core::JunctionId("junction/j");
    // The key has to equal the junction id set on the road above, since that id is what ties the
    // road to its centre.
    const JunctionCentres centres{{core::JunctionId("junction/j"), c.centre}};
    const Built built = outlines_of(map, road, 8, centres);
    ASSERT_EQ(built.outlines.size(), 1u);
    const SurfaceOutline& o = built.outlines[0];
    const double edge = c.lanes.size() == 4 ? 5.5 : 3.5;
    const double top = c.lanes.size() == 4 ? 0.15 : 0.0;
    // The ring: 0 on the inner side, the lane's height on the outer; a verge outside only.
    ASSERT_EQ(o.ring.size(), 6u);
    EXPECT_EQ(o.ring.front(), (Point3{0, edge, c.left_outer ? top : 0}));
    EXPECT_EQ(o.ring.back(), (Point3{0, -edge, c.left_outer ? 0 : top}));
    ASSERT_EQ(o.vertex_values.size(), 3u);
    for (const auto& verge : o.vertex_values) {
      EXPECT_EQ(verge.value.y, c.left_outer ? edge + 8 : -edge - 8);
      // Three rows put the left side at ring indices 0 to 2 and the right side at 3 to 5.
      EXPECT_EQ(verge.ring_index < 3, c.left_outer);
    }
    // With driving lanes only, the edge is already at 0 and a face down to 0 would have no height,
    // so no mesh is expected.
    ASSERT_EQ(built.meshes.size(), c.kerb ? 1u : 0u);
    if (!c.kerb) continue;
    const core::Mesh& kerb = built.meshes[0];
    EXPECT_EQ(kerb.name, "Town_Road_Curb_0");
    EXPECT_EQ(kerb.slots, (std::vector<std::uint32_t>{4}));
    // Three rows leave two stretches between them, each a quad of two triangles.
    ASSERT_EQ(kerb.triangles.size(), 4u);
    for (const Point3& p : kerb.positions) {
      EXPECT_EQ(p.y, c.left_outer ? -edge : edge);
      EXPECT_TRUE(p.z == 0 || p.z == top);
    }
    // It looks away from the raised lane, toward the junction's own surface.
    for (const core::Triangle& t : kerb.triangles) {
      const Point3 n = test::unit_normal(kerb, t);
      EXPECT_NEAR(n.y, c.left_outer ? -1 : 1, 1e-12);
    }
  }
}

// The same street on a junction road elsewhere in these tests yields an outline and a kerb, so
// finding neither here comes from the two decks. Each span covers its neighbour's full 100 m, up
// to the end that the link touches.
TEST(CarlaSurfaceOutlines, NothingOnAJunctionRoadBetweenTwoDecks) {
  core::Map map = sampled_map(10);
  const core::RoadId a = core::fixtures::add_road(map, "a", {-100, 0, 8}, {0, 0, 8}, kStreet);
  const core::RoadId b = core::fixtures::add_road(map, "b", {30, 0, 8}, {130, 0, 8}, kStreet);
  const core::RoadId link = core::fixtures::add_road(map, "link", {0, 0, 8}, {30, 0, 8}, kStreet);
  road_of(map, a).structure.spans.push_back({0, 100, core::StructureId("structure/a")});
  road_of(map, b).structure.spans.push_back({0, 100, core::StructureId("structure/b")});
  test::link_in_junction(map, link, a, b);
  // Checked first, so that the empty results below cannot pass on a link that was not set up
  // between structures.
  ASSERT_TRUE(core::linked_road_on_structure(map, link));
  const JunctionCentres centres{{core::JunctionId("junction/j"), {15, -20, 8}}};
  const Built built = outlines_of(map, link, 8, centres);
  EXPECT_TRUE(built.meshes.empty());
  EXPECT_TRUE(built.outlines.empty());
}

}  // namespace
}  // namespace korvane::carla
