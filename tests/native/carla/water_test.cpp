// Water: the flow coordinates of a river's outline, and the water meshes over their beds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "carla/flow_coordinates.hpp"
#include "carla/water_meshes.hpp"
#include "carla_maps.hpp"
#include "core/geometry/rings.hpp"
#include "core/mesh/materials.hpp"
#include "project/site_edits.hpp"
#include "terrain/tin_maps.hpp"

namespace korvane::carla {
namespace {

using core::PlanPoint;
using core::Point3;
using test::add_cover;
using test::add_tin;

// A counterclockwise outline 100 m long and 10 m wide. Its short edges, q1 to q2 and q3 to q0, are
// the river's ends, so flow runs along x and the centre lies at y = 5.
const std::vector<PlanPoint> kRectangle{{0, 0}, {100, 0}, {100, 10}, {0, 10}};

// The sign of a turn follows the ring's direction: at corner 0 of the rectangle the path comes
// down the y axis and leaves along x, a left turn of +π/2. The clockwise square turns right at its
// corner 1, giving −π/2.
TEST(CarlaFlowCoordinates, RingHelpers) {
  EXPECT_NEAR(ring_turn_angle(kRectangle, 0), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(ring_turn_angle(kRectangle, 5), std::numbers::pi / 2, 1e-15);  // modulo n
  const std::vector<PlanPoint> clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_NEAR(ring_turn_angle(clockwise, 1), -std::numbers::pi / 2, 1e-15);
  // Turning back on itself: a whole half turn either way, never more.
  const std::vector<PlanPoint> back{{0, 0}, {10, 0}, {0, 1e-9}};
  EXPECT_NEAR(std::fabs(ring_turn_angle(back, 1)), std::numbers::pi, 1e-9);
  // The run starts at point 3 and wraps past the end of the ring, giving points 3, 0 and 1.
  EXPECT_EQ(ring_run(kRectangle, 3, 3), (std::vector<PlanPoint>{{0, 10}, {0, 0}, {100, 0}}));
  // The repeated first point makes a segment of no length, which must not divide by zero. The
  // whole line is 0 + 4 + 3 = 7 m long, so the fraction 0.5 lies 3.5 m along, still on the second
  // segment. A fraction over 1 stops at the last point.
  const std::vector<PlanPoint> line{{0, 0}, {0, 0}, {4, 0}, {4, 3}};
  EXPECT_EQ(point_at_fraction(line, 0), (PlanPoint{0, 0}));
  EXPECT_EQ(point_at_fraction(line, 0.5), (PlanPoint{3.5, 0}));
  EXPECT_EQ(point_at_fraction(line, 1.5), (PlanPoint{4, 3}));
  EXPECT_EQ(point_at_fraction(std::vector<PlanPoint>{{7, 8}}, 0.3), (PlanPoint{7, 8}));
  // With a total length of zero there is nothing to measure a fraction against, so the shared
  // point comes back.
  EXPECT_EQ(point_at_fraction(std::vector<PlanPoint>{{1, 1}, {1, 1}}, 0.5), (PlanPoint{1, 1}));
}

TEST(CarlaFlowCoordinates, TheRectangleRunsDownhill) {
  // Every end score is π: E1 = 3 (the last), E2 = 1; banks q0, q1 and q3, q2.
  EXPECT_EQ(flow_centre_line(kRectangle), (std::vector<PlanPoint>{{0, 5}, {100, 5}}));
  // The vertices are deliberately out of order along the river: each result must stay at its
  // vertex's index. Seen downstream from (0, 5), the vertex (100, 0) is 100 m along and 5 m to the
  // right, hence (100, −5); left is positive.
  const std::vector<Point3> vertices{{100, 0, 0}, {0, 10, 0}, {50, 0, 0}, {50, 10, 0}};
  struct Case {
    const char* name;
    std::vector<Point3> bed;
    std::vector<core::Uv> want;
  };
  // Reversing the flow changes both coordinates, u to 100 − u and v to −v, so (100, −5) becomes
  // (0, 5). The NaN bed node in the last case must not sway the choice of direction.
  const std::vector<Case> cases{
      {"no bed: as found", {}, {{100, -5}, {0, 5}, {50, -5}, {50, 5}}},
      {"the bed lower near (100, 5)",
       {{95, 5, 1}, {5, 5, 3}},
       {{100, -5}, {0, 5}, {50, -5}, {50, 5}}},
      {"the bed lower near (0, 5): reversed",
       {{95, 5, 3}, {5, 5, 1}, {50, 5, std::numeric_limits<double>::quiet_NaN()}},
       {{0, 5}, {100, -5}, {50, 5}, {50, -5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto uv = flow_coordinates(kRectangle, c.bed, 0.5, 1, 10, vertices);
    ASSERT_TRUE(uv);
    ASSERT_EQ(uv->size(), c.want.size());
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      EXPECT_NEAR((*uv)[k].u, c.want[k].u, 1e-12) << k;
      EXPECT_NEAR((*uv)[k].v, c.want[k].v, 1e-12) << k;
    }
  }
  // Two ends and two banks need at least four points, so a triangle has no centre line and no flow
  // coordinates. Callers must handle both the nullopt and the empty line.
  const std::vector<PlanPoint> three{{0, 0}, {10, 0}, {0, 10}};
  EXPECT_EQ(flow_coordinates(three, {}, 0, 1, 1, vertices), std::nullopt);
  EXPECT_TRUE(flow_centre_line(three).empty());
}

TEST(CarlaFlowCoordinates, BanksOfTwoAndSevenPoints) {
  // One bank q0, q1; the other q2 … q8 every 10 m: E1 = 8, E2 = 1.
  std::vector<PlanPoint> ring{{0, 0}, {60, 0}};
  // Steps of 10 from 60 are exact in a double, so the loop does reach x = 0 and adds seven points,
  // nine in the ring altogether.
  for (double x = 60; x >= 0; x -= 10) ring.push_back({x, 10});
  const std::vector<PlanPoint> centre = flow_centre_line(ring);
  // The two-point bank is sampled at as many places as the seven-point one. At i = 2 it gives the
  // point 2/6 along its 60 m, (20, 0), which pairs with (20, 10) opposite; their midpoint is (20,
  // 5).
  ASSERT_EQ(centre.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(centre[i].x, 10.0 * static_cast<double>(i), 1e-12) << i;
    EXPECT_NEAR(centre[i].y, 5, 1e-12) << i;
  }
  // A centre line of no length gives (0, 0) to every vertex.
  const std::vector<PlanPoint> dot{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  const auto uv = flow_coordinates(dot, {}, 0, 1, 1, std::vector<Point3>{{5, 5, 0}});
  ASSERT_TRUE(uv);
  EXPECT_EQ(uv->front(), (core::Uv{0, 0}));
}

// A 20 m TIN from the origin, nodes every 5 m, at 8 m but 7 m at (10, 10).
core::Map pond_map(double deepest = 7) {
  core::Map map;
  // Four cuts of 20 m put the middle node at exactly 20 · 2 / 4 = 10, which is why the lambda can
  // compare doubles with ==.
  add_tin(
      map, "tin/a", {0, 0}, 20,
      [deepest](double x, double y) { return x == 10 && y == 10 ? deepest : 8.0; }, 4);
  return map;
}

// The shore heights differ on purpose: the lowest, 10 m, sets the water's depth, not the corners
// at 11 m or 12 m. The nodes at 5, 10 and 15 m each way lie inside, the deep one at (10, 10) among
// them.
const std::vector<Point3> kPond{{2, 2, 10}, {18, 2, 11}, {18, 18, 12}, {2, 18, 10}};

// Twice the triangle's signed area in plan, heights ignored. It is positive when the corners run
// counterclockwise seen from above, so that the triangle faces up.
double facing(const core::Mesh& mesh, const core::Triangle& t) {
  const Point3& a = mesh.positions[t[0]];
  const Point3& b = mesh.positions[t[1]];
  const Point3& c = mesh.positions[t[2]];
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(CarlaWaterMeshes, APondStandsTwoThirdsUpFromItsBed) {
  core::Map map = pond_map();
  add_cover(map, "pond", kPond);
  core::MeshNumbers numbers;
  const std::vector<core::Mesh> water = build_water_meshes(map, "Town", numbers);
  ASSERT_EQ(water.size(), 1u);
  const core::Mesh& pond = water[0];
  EXPECT_EQ(pond.name, "Town_Terrain_Ground_0");
  EXPECT_EQ(pond.kind, core::MeshKind::Ground);
  EXPECT_EQ(pond.slots, std::vector<std::uint32_t>{core::kMaterialWaterStill});
  // Depth (10 − 7) · 2/3 = 2: flat at 9 m, the four corners only, uvs by plan.
  ASSERT_EQ(pond.positions.size(), 4u);
  ASSERT_EQ(pond.triangles.size(), 2u);
  for (std::size_t k = 0; k < pond.positions.size(); ++k) {
    EXPECT_NEAR(pond.positions[k].z, 9.0, 1e-12);
    EXPECT_EQ(pond.uvs[k].u, pond.positions[k].x / 4.0);
  }
  for (const core::Triangle& t : pond.triangles) EXPECT_GT(facing(pond, t), 0);

  // A repeated closing point changes nothing.
  core::Map closed = pond_map();
  std::vector<Point3> ring = kPond;
  ring.push_back(ring.front());
  add_cover(closed, "pond", ring);
  // A fresh counter starts at 0 again, so that the second mesh can match the first in its name as
  // well as its geometry.
  core::MeshNumbers again;
  EXPECT_EQ(build_water_meshes(closed, "Town", again), water);
}

// A body that is left out must not use up a number, or the names of the meshes after it would have
// a gap. Each case therefore checks both the empty result and that the counter still stands at 0.
TEST(CarlaWaterMeshes, BodiesThatCannotBeDrawnDrawNoNumber) {
  struct Case {
    const char* name;
    core::Map map;
    std::string kind;
    std::vector<Point3> ring;
  };
  std::vector<Case> cases;
  core::Map level;
  // Bed and shore are both at 10 m, so the depth would be (10 − 10) · 2/3 = 0.
  add_tin(level, "tin/a", {0, 0}, 20, [](double, double) { return 10.0; }, 4);
  cases.push_back({"a bed no lower than the shore", std::move(level), "pond",
                   {{2, 2, 10}, {18, 2, 10}, {18, 18, 10}, {2, 18, 10}}});
  cases.push_back({"no TIN surface", core::Map{}, "pond", kPond});
  cases.push_back({"\"Lake\" is no water", pond_map(), "Lake", kPond});
  // The nodes stand every 5 m, so the square from 1 m to 4 m falls between them and has no bed
  // height to measure from.
  cases.push_back({"no bed node inside", pond_map(), "lake",
                   {{1, 1, 10}, {4, 1, 10}, {4, 4, 10}, {1, 4, 10}}});
  // The first and third edges cross at (10, 10). Nodes such as (15, 10), at 8 m, lie inside and
  // below the 10 m shore, so it is not a lack of depth that rules this outline out.
  cases.push_back({"an outline crossing itself", pond_map(), "lake",
                   {{2, 2, 10}, {18, 18, 10}, {18, 2, 10}, {2, 18, 10}}});
  // Only a plan coordinate is infinite; the shore heights are all 10 m.
  cases.push_back({"a point the triangulator refuses", pond_map(), "lake",
                   {{2, 2, 10}, {18, 2, 10}, {std::numeric_limits<double>::infinity(), 9, 10},
                    {18, 18, 10}, {2, 18, 10}}});
  // The cases are taken by non-const reference because add_cover writes the cover into the case's
  // own map.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    add_cover(c.map, c.kind, c.ring);
    core::MeshNumbers numbers;
    EXPECT_TRUE(build_water_meshes(c.map, "Town", numbers).empty());
    EXPECT_EQ(numbers.next(core::MeshKind::Ground), 0u);
  }
  EXPECT_EQ(water_kind("Lake"), std::nullopt);
  EXPECT_EQ(water_kind("canal"), WaterKind::Flowing);
  EXPECT_EQ(water_kind("lake"), WaterKind::Still);
}

TEST(CarlaWaterMeshes, ALShapedLakeLosesItsBay) {
  // The bay is the triangle (20, 5), (5, 20), (5, 5), 112.5 m². Any triangle left over it would
  // raise the summed area above the outline's 175 m².
  const std::vector<PlanPoint> l{{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};
  const auto surface = triangulate_water(l, WaterKind::Still, 1, 2, {}, 1);
  ASSERT_TRUE(surface);
  double area = 0;
  for (const core::Triangle& t : surface->triangles) {
    const Point3& a = surface->vertices[t[0]];
    const Point3& b = surface->vertices[t[1]];
    const Point3& c = surface->vertices[t[2]];
    const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Each triangle is checked on its own, since in the sum below one facing down would cancel
    // part of the others.
    EXPECT_GT(twice, 0);
    area += twice / 2;
  }
  EXPECT_NEAR(area, 20 * 5 + 5 * 15, 1e-9);  // not the 250 m² of the hull's bay
  // The six corners are shared between the triangles, with no point added and none repeated.
  EXPECT_EQ(surface->vertices.size(), 6u);
  for (const Point3& v : surface->vertices) EXPECT_EQ(v.z, 3);
  // Vertices numbered by first use: the first triangle's are 0, 1, 2.
  EXPECT_EQ(surface->triangles.front(), (core::Triangle{0, 1, 2}));
}

TEST(CarlaWaterMeshes, RiversFollowTheirBedAndCoversNumberOnFromTheTerrain) {
  core::Map map;
  // A bed falling along x: 5 m at x = 0 down to 3 m at x = 40.
  add_tin(map, "tin/a", {0, 0}, 40, [](double x, double) { return 5 - x / 20; }, 8);
  // Only the row of nodes at y = 15 lies inside, from x = 5 to x = 35; the rows at y = 10 and y =
  // 20 fall outside the banks at 11 and 19.
  add_cover(map, "river", {{1, 11, 9}, {39, 11, 9}, {39, 19, 9}, {1, 19, 9}});
  // The only bed node in this triangle is (5, 35), at 4.75 m. That is below the 9 m shore, so the
  // canal is drawn.
  add_cover(map, "canal", {{1, 31, 9}, {9, 31, 9}, {5, 38, 9}});  // three points
  add_cover(map, "meadow", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  core::MeshNumbers numbers;
  EXPECT_EQ(numbers.next(core::MeshKind::Ground), 0u);  // the terrain's
  const std::vector<core::Mesh> water = build_water_meshes(map, "Town", numbers);
  ASSERT_EQ(water.size(), 2u);
  EXPECT_EQ(water[0].name, "Town_Terrain_Ground_1");
  EXPECT_EQ(water[1].name, "Town_Terrain_Ground_2");
  EXPECT_EQ(water[0].slots, std::vector<std::uint32_t>{core::kMaterialWaterFlowing});
  // The river's bed within reach (2 · 304 / 92 m) of each vertex: deeper toward x = 40; depth
  // (9 − 3.25) · 2/3 over the bed's lowest node (x = 35, the last inside).
  const core::Mesh& river = water[0];
  const double depth = (9 - 3.25) * kWaterDepthShare;
  // Twice the outline's area over its perimeter: 38 · 8 = 304 m² and 2 · (38 + 8) = 92 m, about
  // 6.61 m.
  const double reach = 2 * 304.0 / 92;
  // The corner (1, 11) is 5.66 m from the node (5, 15) and 9.85 m from the next, so it stands on
  // 4.75 m and, with a depth of 3.83 m, reaches 8.58 m. The corner (39, 11) reaches only 3.25 +
  // 3.83 = 7.08 m, so the surface slopes with the bed.
  for (std::size_t k = 0; k < river.positions.size(); ++k) {
    const Point3& p = river.positions[k];
    double lowest = std::numeric_limits<double>::infinity();
    for (double x = 5; x <= 35; x += 5) {
      for (double y : {15.0}) {
        if (std::hypot(p.x - x, p.y - y) <= reach) lowest = std::fmin(lowest, 5 - x / 20);
      }
    }
    // A vertex with no bed node within reach stands on the lowest node of the whole river.
    if (!std::isfinite(lowest)) lowest = 3.25;
    EXPECT_NEAR(p.z, lowest + depth, 1e-12) << p.x << ", " << p.y;
    // u runs downstream (toward x = 40) in 4 m tiles; v across from the centre at y = 15.
    EXPECT_NEAR(river.uvs[k].u, (p.x - 1) / 4, 1e-12);
    // Looking downstream the left bank is positive: y = 19 gives v = 1 and y = 11 gives −1.
    EXPECT_NEAR(river.uvs[k].v, (p.y - 15) / 4, 1e-12);
  }
  // The three-point canal flows but takes plan texture coordinates.
  const core::Mesh& canal = water[1];
  ASSERT_EQ(canal.positions.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(canal.uvs[k], (core::Uv{canal.positions[k].x / 4, canal.positions[k].y / 4}));
  }

  CarlaExportOptions options;
  options.river_material = "/Game/River";
  options.lake_material = "/Game/Lake";
  const auto slots = water_material_slots(options);
  EXPECT_EQ(slots[0].first, "M_Water_Flowing");
  EXPECT_EQ(slots[0].second, "/Game/River");
  EXPECT_EQ(slots[1].first, "M_Water_Still");
  EXPECT_EQ(slots[1].second, "/Game/Lake");
}

// The lowest node of the first TIN inside the ring.
double bed_min_of(const core::Map& map, const std::vector<Point3>& ring) {
  // Infinity is the result when no node lies inside the ring, so callers need a ring that covers
  // at least one node.
  double lowest = std::numeric_limits<double>::infinity();
  for (const Point3& n : map.tin_surfaces[0].tin.nodes) {
    if (core::point_in_ring(PlanPoint{n.x, n.y}, ring)) lowest = std::fmin(lowest, n.z);
  }
  return lowest;
}

TEST(CarlaWaterMeshes, AGeneratedRiverAndAPondOnTheLand) {
  core::Project project = test::crossroads_with_pit(1);
  environment::RiverSpec brook;
  brook.name = "Brook";
  brook.centre = {{-150, -250, 3}, {0, -255, 1.5}, {150, -250, 0}};
  brook.width = 14;
  brook.depth = 2;
  ASSERT_TRUE(core::add_river(project, brook));
  std::optional<core::Map> built = test::built_with_land(std::move(project), 10);
  ASSERT_TRUE(built);
  core::Map map = std::move(*built);
  // A pond over the pit's hole.
  std::vector<Point3> pit_ring;
  for (const core::LandCover& cover : map.land_covers) {
    if (cover.kind == "pit") pit_ring = cover.area.ring;
  }
  ASSERT_FALSE(pit_ring.empty());
  // The cover is added after the loop, because inserting into land_covers while iterating over it
  // could invalidate the iteration. The pond shares the pit's outline, so its bed is the pit's
  // floor.
  add_cover(map, "pond", pit_ring);

  core::MeshNumbers numbers;
  const std::vector<core::Mesh> water = build_water_meshes(map, "Town", numbers);
  std::size_t rivers = 0;
  std::size_t ponds = 0;
  // Counts the meshes used so far. It moves on only for water covers, so mesh k belongs to the
  // k-th of them; this relies on the meshes coming in the order of the covers, one for each.
  std::size_t k = 0;
  for (const core::LandCover& cover : map.land_covers) {
    const auto kind = water_kind(cover.kind);
    if (!kind) continue;
    SCOPED_TRACE(cover.kind);
    ASSERT_LT(k, water.size());
    const core::Mesh& mesh = water[k++];
    std::vector<PlanPoint> ring;
    double shore = std::numeric_limits<double>::infinity();
    for (const Point3& p : cover.area.ring) {
      ring.push_back({p.x, p.y});
      shore = std::fmin(shore, p.z);
    }
    const double bed_min = bed_min_of(map, cover.area.ring);
    const double depth = (shore - bed_min) * kWaterDepthShare;
    ASSERT_FALSE(mesh.triangles.empty());
    for (const core::Triangle& t : mesh.triangles) {
      // Never down; three bank points on one straight line make a sliver that faces up by
      // the triangulator's exact test but whose area rounds to 0 here.
      EXPECT_GE(facing(mesh, t), 0);
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      // A centroid outside the outline would mean that a triangle spans a bend of the river or a
      // bay.
      EXPECT_TRUE(core::point_in_ring(
          PlanPoint{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3}, ring));
    }
    // The bed near a vertex is never below the lowest node of the whole body, so the lowest node
    // plus the depth bounds the surface from below, for rivers and ponds alike.
    for (const Point3& p : mesh.positions) EXPECT_GE(p.z, bed_min + depth - 1e-9);
    if (*kind == WaterKind::Still) {
      ++ponds;
      for (const Point3& p : mesh.positions) EXPECT_EQ(p.z, mesh.positions[0].z);
    } else {
      ++rivers;
      // u grows toward the lower end (x = 150).
      std::size_t west = 0;
      std::size_t east = 0;
      for (std::size_t j = 0; j < mesh.positions.size(); ++j) {
        if (mesh.positions[j].x < mesh.positions[west].x) west = j;
        if (mesh.positions[j].x > mesh.positions[east].x) east = j;
      }
      // The brook's centre spans 300 m in x, about 75 tiles of 4 m. Asking for more than 62.5
      // leaves room for the shape of its ends, yet fails if the flow is reversed.
      EXPECT_GT(mesh.uvs[east].u, mesh.uvs[west].u + 250.0 / 4);
    }
  }
  // No mesh may be left over once each water cover has taken its own.
  EXPECT_EQ(k, water.size());
  EXPECT_EQ(rivers, 1u);
  EXPECT_EQ(ponds, 1u);
}

}  // namespace
}  // namespace korvane::carla
