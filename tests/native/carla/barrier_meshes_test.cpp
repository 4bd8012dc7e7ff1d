// Barrier bodies: the kind table, the 37° earthwork run and its ridge, cross-section counts,
// which barriers get a mesh here, and every body's closure and outward faces.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "carla/structures/barrier_meshes.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::Point3;

// The two lines are the edges of the band on the ground, and the body is raised on them by
// `height`. Without a structure the barrier stands on the terrain.
core::MapObject band_barrier(const std::string& name, std::vector<Point3> left,
                             std::vector<Point3> right, std::string kind, double height,
                             std::optional<core::StructureId> structure = std::nullopt) {
  core::MapObject object;
  object.id = core::ObjectId::named(name);
  object.kind = core::BarrierObject{std::move(kind), height, std::move(structure)};
  object.geometry = core::BandGeometry{core::Curve{core::Polyline3{std::move(left)}},
                                       core::Curve{core::Polyline3{std::move(right)}}};
  return object;
}

// A straight band along +x, `width` wide about y = 0, rising 0.1 per metre.
core::MapObject straight(double width, double length, std::string kind, double height) {
  // The left edge lies at +width / 2, since the band runs along +x. Over a length of 10 both edges
  // climb from 0 to 1.
  return band_barrier("b", {{0, width / 2, 0}, {length, width / 2, length / 10}},
                      {{0, -width / 2, 0}, {length, -width / 2, length / 10}}, std::move(kind),
                      height);
}

// Builds the body of one barrier as the only content of a mesh, with the material of its kind in
// the single slot. The object must hold a BarrierObject, as std::get throws otherwise. `step` is
// the largest distance between cross-sections, in metres.
Mesh body(const core::MapObject& object, double step = 2.0) {
  const auto& barrier = std::get<core::BarrierObject>(object.kind);
  const BarrierKind kind = barrier_kind(barrier.kind);
  Mesh mesh = Mesh::make("m", core::MeshKind::Ground, {kind.material});
  barrier_geometry(mesh, object, kind.earthwork, barrier.height, step);
  return mesh;
}

// The positions at the first cross-section (x = 0) above the band, sorted by y.
std::vector<Point3> top_at_start(const Mesh& mesh) {
  // Keying by y sorts the points and also merges vertices that several faces repeat at the same
  // corner.
  std::map<double, Point3> by_y;
  for (const Point3& p : mesh.positions) {
    // Comparing x with 0 exactly works because the bands under test start at a literal 0. The
    // bound on z drops the points on the band itself, which is at height 0 there.
    if (p.x == 0 && p.z > 1e-9) by_y[p.y] = p;
  }
  std::vector<Point3> out;
  for (const auto& [y, p] : by_y) out.push_back(p);
  return out;
}

TEST(BarrierMeshes, KindsRunsAndRidges) {
  // The run is the ground an earthwork side needs to climb 1.5 m: the height divided by the slope,
  // about 1.99 m.
  const double run = 1.5 / kEarthworkSlope;
  EXPECT_NEAR(run, 1.9906, 5e-5);
  EXPECT_NEAR(run / 6, 0.3318, 5e-5);
  struct Case {
    const char* kind;
    double width;
    double height;
    std::uint32_t material;
    double top_width;  // 0: a ridge
  };
  // A berm 6 m wide keeps a flat top of 6 - 2 * 1.9906, about 2.019 m. A windrow 3 m wide has no
  // room for two such runs, so its sides meet in a ridge that still reaches the full height. The
  // other kinds have upright sides and a top as wide as the band. Kind names match exactly: `Berm`
  // is treated as an upright steel barrier, not as an earthwork.
  const std::vector<Case> cases = {
      {"berm", 6, 1.5, core::kMaterialRoadGravel, 6 - 2 * run},
      {"windrow", 3, 1.5, core::kMaterialRoadGravel, 0},  // run / d ≈ 0.6635: a ridge
      {"Berm", 6, 1.5, core::kMaterialFurnitureSteel, 6},
      {"wall", 0.3, 2, core::kMaterialCurbConcrete, 0.3},
      {"jersey", 0.6, 0.8, core::kMaterialCurbConcrete, 0.6},
      {"guard_rail", 0.2, 0.75, core::kMaterialFurnitureSteel, 0.2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(barrier_kind(c.kind).material, c.material) << c.kind;
    const Mesh mesh = body(straight(c.width, 10, c.kind, c.height));
    const std::vector<Point3> top = top_at_start(mesh);
    ASSERT_FALSE(top.empty()) << c.kind;
    // For a ridge the points found share one y, so first and last are the same distance apart as
    // its width, 0.
    EXPECT_NEAR(top.back().y - top.front().y, c.top_width, 1e-9) << c.kind;
    for (const Point3& p : top) EXPECT_NEAR(p.z, c.height, 1e-12) << c.kind;
  }
  EXPECT_NEAR(6 - 2 * run, 2.019, 5e-4);
}

TEST(BarrierMeshes, CrossSectionsAtLeastEveryTwoMetresOnBothLines) {
  // Lines of 7 and 9 m: ceil(4.5) + 1 = 6 cross-sections; three strips of 5 quads and two caps.
  const core::MapObject object =
      band_barrier("b", {{0, 1, 0}, {7, 1, 0}}, {{-1, -1, 0}, {8, -1, 0}}, "wall", 1);
  // The strips are the two sides and the top, since the bottom stays open: 30 triangles, and 4
  // more for the caps.
  EXPECT_EQ(body(object).triangles.size(), 3u * 5 * 2 + 2 * 2);
  // Distances are measured in plan, without height: 3 m and then 6 m. Four points over 9 m stand 3
  // m apart, so the third is halfway along the second segment, at y = 3 and a height of 1.5.
  const std::vector<Point3> line = {{0, 0, 0}, {3, 0, 3}, {3, 6, 0}};
  EXPECT_EQ(resample_polyline(line, 4),
            (std::vector<Point3>{{0, 0, 0}, {3, 0, 3}, {3, 3, 1.5}, {3, 6, 0}}));
  // A single point is the start of the line; no spacing can be worked out for it.
  EXPECT_EQ(resample_polyline(line, 1), (std::vector<Point3>{{0, 0, 0}}));
  EXPECT_TRUE(resample_polyline({}, 3).empty());
}

TEST(BarrierMeshes, BodiesAreClosedButForTheirBottomAndFaceOutwards) {
  for (const char* kind : {"berm", "windrow", "wall", "rail"}) {
    // The windrow is kept narrow so that its two runs overlap and the ridge case is covered as
    // well.
    const double width = std::string(kind) == "windrow" ? 3 : 6;
    const Mesh mesh = body(straight(width, 10, kind, 1.5));
    // Weld at 1e-6 m and count each directed edge.
    std::map<std::tuple<long long, long long, long long>, std::uint32_t> ids;
    // Faces can hold separate vertices at the same corner. Without one shared number per place,
    // their common edges would look open.
    std::vector<std::uint32_t> id(mesh.positions.size());
    for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
      const Point3& p = mesh.positions[k];
      const auto key = std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6),
                                       std::llround(p.z * 1e6));
      // A new place gets the next free number, because the size is read before the insertion; a
      // known place keeps its number.
      id[k] = ids.try_emplace(key, static_cast<std::uint32_t>(ids.size())).first->second;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    std::map<std::uint32_t, Point3> at;
    for (std::size_t k = 0; k < mesh.positions.size(); ++k) at[id[k]] = mesh.positions[k];
    for (const core::Triangle& t : mesh.triangles) {
      const Point3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
      const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
      // The cross product of two sides points to the face's front, and its length is twice the
      // triangle's area.
      const Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
      // A ridge's top strip has no width: its triangles have no area and no side.
      if (std::hypot(n.x, n.y, n.z) < 1e-12) continue;
      // Outward: away from a point inside the body near its axis.
      const Point3 m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
      // Halfway along, at x = 5, the band is at height 0.5; 0.3 m above that is within even the
      // ridged body.
      const Point3 inside{5, 0, 0.5 + 0.2 * 1.5};
      EXPECT_GT(n.x * (m.x - inside.x) + n.y * (m.y - inside.y) + n.z * (m.z - inside.z), 0)
          << kind;
      // Neighbours that are wound the same way run along their common edge in opposite directions,
      // so each directed edge may occur only once. A flipped or doubled triangle would bring a
      // count of 2.
      for (int e = 0; e < 3; ++e) ++edges[{id[t[e]], id[t[(e + 1) % 3]]}];
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << kind;
      // An edge that is also present in reverse has a triangle on both sides and is closed. What
      // remains must border the open bottom.
      if (edges.contains({edge.second, edge.first})) continue;
      // An open edge lies on the band: its ends on the band's lines, at the band's height.
      for (const Point3& p : {at[edge.first], at[edge.second]}) {
        EXPECT_NEAR(std::fabs(p.y), width / 2, 1e-9) << kind;
        EXPECT_NEAR(p.z, p.x / 10, 1e-9) << kind;
      }
    }
  }
}

TEST(BarrierMeshes, OneMeshPerBarrierOffTheMapsStructures) {
  core::Map map;
  core::Structure bridge;
  bridge.id = core::StructureId::named("deck");
  bridge.kind = core::Bridge{};
  map.structures.insert(bridge.id, bridge);
  // Each object is stored under its own id, so the ids set below must differ.
  const auto add = [&](core::MapObject object) { map.objects.insert(object.id, object); };
  add(band_barrier("a", {{0, 1, 0}, {9, 1, 0}}, {{0, 0, 0}, {9, 0, 0}}, "berm", 1.5));
  // This barrier stands on a structure that the map has, so no mesh is expected for it here.
  add(band_barrier("on_deck", {{0, 1, 0}, {9, 1, 0}}, {{0, 0, 0}, {9, 0, 0}}, "rail", 1,
                   core::StructureId::named("deck")));
  // The structure named here is not in the map, and the barrier is still expected among the
  // meshes.
  add(band_barrier("lost", {{0, 1, 0}, {9, 1, 0}}, {{0, 0, 0}, {9, 0, 0}}, "wall", 1,
                   core::StructureId::named("gone")));
  core::MapObject line;
  line.id = core::ObjectId::named("line");
  line.kind = core::BarrierObject{"wall", 1, std::nullopt};
  line.geometry = core::LineGeometry{core::Curve{core::Polyline3{{{0, 0, 0}, {9, 0, 0}}}}};
  add(line);
  core::MapObject stop;
  stop.id = core::ObjectId::named("stop");
  stop.kind = core::StopLineObject{};
  add(stop);

  core::MeshNumbers numbers;
  // Barriers share their numbering with the terrain's ground mesh. Taking number 0 first makes the
  // barrier names start at 1.
  numbers.next(core::MeshKind::Ground);  // the terrain's
  const std::vector<Mesh> meshes = build_barrier_meshes(map, "Town", numbers);
  // Of the five objects three count: `a`, `lost` and `line`. The barrier on the deck and the stop
  // line give no mesh and use up no number, so the names run on without a gap.
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].name, "Town_Terrain_Ground_1");
  EXPECT_EQ(meshes[0].slots, (std::vector<std::uint32_t>{core::kMaterialRoadGravel}));
  EXPECT_EQ(meshes[1].name, "Town_Terrain_Ground_2");
  EXPECT_EQ(meshes[1].slots, (std::vector<std::uint32_t>{core::kMaterialCurbConcrete}));
  EXPECT_FALSE(meshes[1].triangles.empty());
  // A barrier on a line, not a band: its mesh and number, no geometry.
  EXPECT_EQ(meshes[2].name, "Town_Terrain_Ground_3");
  EXPECT_TRUE(meshes[2].triangles.empty());
  for (const Mesh& mesh : meshes) EXPECT_EQ(mesh.kind, core::MeshKind::Ground);
}

}  // namespace
}  // namespace korvane::carla
