// The mesh record's operations: tiles, triangles, polygons, strips, normals, numbering, the
// material table and the invariant check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "core/mesh/materials.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_check.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "support/fault.hpp"

using namespace korvane::core;

namespace {

constexpr double kTol = 1e-12;

// The unnormalised normal of triangle t: the side its vertices run anticlockwise from.
Point3 face_normal(const Mesh& mesh, std::size_t t) {
  // Both edge vectors start at the first vertex, so the cross product is twice the triangle's area
  // in length and flips its sign when the winding flips.
  const Triangle& tri = mesh.triangles[t];
  const Point3& a = mesh.positions[tri[0]];
  return cross(mesh.positions[tri[1]] - a, mesh.positions[tri[2]] - a);
}

// The size is asserted first so that the loop cannot read past the end. A failed ASSERT leaves
// only this helper, and the calling test carries on.
void expect_uvs(const Mesh& mesh, const std::vector<Uv>& want) {
  ASSERT_EQ(mesh.uvs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(mesh.uvs[i].u, want[i].u, kTol) << "vertex " << i;
    EXPECT_NEAR(mesh.uvs[i].v, want[i].v, kTol) << "vertex " << i;
  }
}

// A mesh with a single slot. The row decides the tile size by which slot 0 divides texture
// coordinates.
Mesh with_row(std::uint32_t row) { return Mesh::make("m", MeshKind::Road, {row}); }

}  // namespace

TEST(MeshTile, BySlotAndRow) {
  // The lookup takes two steps: slot indexes the mesh's slots, and the number found there is a row
  // of the material table, whose texture gives the tile size. If a step finds nothing, the size is
  // 4.0.
  struct Case {
    std::vector<std::uint32_t> slots;
    std::uint32_t slot;
    double tile;
  };
  // The last case shows that slot 1 reads its own row: the riverbed's 2.0 and not the 4.0 of slot
  // 0. Row 29 is the first past a table of 29 rows.
  const std::vector<Case> cases{
      {{kMaterialRoadAsphalt}, 0, 3.0},
      {{kMaterialMarkingWhite}, 0, 4.0},   // untextured
      {{kMaterialCurbConcrete}, 0, 2.71},
      {{kMaterialTerrainGrass}, 0, 15.0},
      {{kMaterialBuildingBrick}, 0, 1.0},
      {{kMaterialRoadAsphalt}, 1, 4.0},    // a slot past the slots
      {{29}, 0, 4.0},                      // a row past the table
      {{kMaterialMarkingWhite, kMaterialRoadGravel}, 1, 4.0},
      {{kMaterialMarkingWhite, kMaterialTerrainRiverbed}, 1, 2.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mesh::make("m", MeshKind::Road, c.slots).tile_size(c.slot), c.tile)
        << "row " << c.slots.back() << " slot " << c.slot;
  }
}

TEST(MeshNewMarking, WhiteMarking) {
  const Mesh mesh = Mesh::new_marking("Town_Road_Marking_0");
  EXPECT_EQ(mesh.name, "Town_Road_Marking_0");
  EXPECT_EQ(mesh.kind, MeshKind::Marking);
  // The one slot is there from the start, so slot 0 can be used at once. The strip and triangle
  // tests below rely on this, with a tile size of 4.0.
  EXPECT_EQ(mesh.slots, std::vector<std::uint32_t>{1});
  EXPECT_TRUE(mesh.positions.empty() && mesh.triangles.empty());
}

TEST(MeshPolygon, Table) {
  struct Case {
    const char* what;
    std::uint32_t row;
    std::vector<Point3> points;
    std::vector<Uv> uvs;
    std::vector<Triangle> triangles;
  };
  // Asphalt has a 3 m tile, so 1 m is a third of the texture.
  const double third = 1.0 / 3.0;
  // With t and b as noted in the cases, u is the point's dot product with t over the tile size,
  // and v the same with b. Positions count from the world origin, not from the first corner: the
  // wall facing +y starts at x = 2, z = 3 and so at (0.5, -0.75). Points without a plane, whether
  // collinear or only two, add nothing.
  const std::vector<Case> cases{
      // Flat, anticlockwise from above: n = (0, 0, 1), t = (0, 1, 0), b = (-1, 0, 0).
      {"triangle", kMaterialRoadAsphalt, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {{0, 0}, {0, -third}, {third, 0}}, {{0, 1, 2}}},
      // Clockwise: n = (0, 0, -1), axis (1, 0, 0), t = (0, -1, 0), b = (-1, 0, 0).
      {"clockwise", kMaterialRoadAsphalt, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       {{0, 0}, {-third, 0}, {0, -third}}, {{0, 1, 2}}},
      {"collinear", kMaterialRoadAsphalt, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {}, {}},
      {"two points", kMaterialRoadAsphalt, {{0, 0, 0}, {1, 0, 0}}, {}, {}},
      {"unit square", kMaterialMarkingWhite, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{0, 0}, {0, -0.25}, {0.25, -0.25}, {0.25, 0}}, {{0, 1, 2}, {0, 2, 3}}},
      // A wall facing +y: t = (1, 0, 0), b = (0, 0, -1): u = x / tile, v = -z / tile.
      {"wall facing +y", kMaterialMarkingWhite,
       {{2, 5, 3}, {2, 5, 4}, {3, 5, 4}, {3, 5, 3}},
       {{0.5, -0.75}, {0.5, -1}, {0.75, -1}, {0.75, -0.75}}, {{0, 1, 2}, {0, 2, 3}}},
      // A wall facing +x: t = (0, -1, 0), b = (0, 0, -1).
      {"wall facing +x", kMaterialMarkingWhite, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
       {{0, 0}, {-0.25, 0}, {-0.25, -0.25}, {0, -0.25}}, {{0, 1, 2}, {0, 2, 3}}},
      // A pentagon: a fan of three triangles.
      {"pentagon", kMaterialMarkingWhite, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 6, 0}, {0, 4, 0}},
       {{0, 0}, {0, -1}, {1, -1}, {1.5, -0.5}, {1, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh mesh = with_row(c.row);
    mesh.add_polygon(c.points, 0);
    // The number of expected texture coordinates is also the expected number of vertices, so a
    // refused polygon must leave no stray positions behind.
    EXPECT_EQ(mesh.positions.size(), c.uvs.size());
    expect_uvs(mesh, c.uvs);
    EXPECT_EQ(mesh.triangles, c.triangles);
    EXPECT_EQ(mesh.triangle_slot, std::vector<std::uint32_t>(c.triangles.size(), 0));
  }
}

TEST(MeshPolygon, FacesTheSideItRunsAnticlockwiseFrom) {
  // A regular hexagon anticlockwise from above faces up; reversed, down.
  std::vector<Point3> ring;
  for (int k = 0; k < 6; ++k) {
    const double a = k * std::numbers::pi / 3;
    ring.push_back({10 + 3 * std::cos(a), -4 + 3 * std::sin(a), 1.5});
  }
  Mesh up = with_row(kMaterialRoadAsphalt);
  up.add_polygon(ring, 0);
  // A fan over n corners has n - 2 triangles, hence four for the hexagon. Checking each of them
  // catches a single triangle wound the wrong way.
  ASSERT_EQ(up.triangles.size(), 4u);
  for (std::size_t t = 0; t < up.triangles.size(); ++t) EXPECT_GT(face_normal(up, t).z, 0);
  Mesh down = with_row(kMaterialRoadAsphalt);
  down.add_polygon(std::vector<Point3>(ring.rbegin(), ring.rend()), 0);
  for (std::size_t t = 0; t < down.triangles.size(); ++t) EXPECT_LT(face_normal(down, t).z, 0);
}

TEST(MeshPolygon, IndicesFollowTheVerticesAlreadyThere) {
  Mesh mesh = with_row(kMaterialRoadAsphalt);
  // Positions and texture coordinates grow together because a mesh needs one of each per vertex.
  // The 100 fillers make the first new index 100.
  mesh.positions.resize(100);
  mesh.uvs.resize(100);
  mesh.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0);
  EXPECT_EQ(mesh.triangles, (std::vector<Triangle>{{100, 101, 102}, {100, 102, 103}}));
  EXPECT_EQ(mesh.positions[100], (Point3{0, 0, 0}));
}

TEST(MeshStrip, Table) {
  struct Case {
    const char* what;
    std::vector<Point3> left;
    std::vector<Point3> right;
    std::vector<Uv> uvs;
    std::vector<Triangle> triangles;
  };
  const std::vector<Point3> left{{0, 1, 0}, {1, 1, 0}};
  const std::vector<Point3> right{{0, -1, 0}, {1, -1, 0}};
  // u runs along the strip and v across it, both divided by the 4.0 tile: 1 m along gives 0.25 and
  // 2 m across gives 0.5.
  const std::vector<Uv> two{{0, 0}, {0, 0.5}, {0.25, 0}, {0.25, 0.5}};
  // Vertices alternate left, right by station, so 0 and 1 are the first station and 2 and 3 the
  // second. Both triangles run anticlockwise from above when the left line lies to the left of
  // travel.
  const std::vector<Triangle> one_segment{{0, 3, 2}, {0, 1, 3}};
  // The shorter line sets the number of stations and surplus points are dropped; fewer than two
  // stations give nothing. In the last case the centre line goes 4 m and then, from (4, 0, 0) to
  // (8, 0, 3), another 5 m, so u ends at 9 / 4 = 2.25.
  const std::vector<Case> cases{
      {"two stations", left, right, two, one_segment},
      {"a longer right line", left, {{0, -1, 0}, {1, -1, 0}, {2, -1, 0}}, two, one_segment},
      {"one point on a side", {{0, 1, 0}}, right, {}, {}},
      // 5 and 3 points: three stations, four triangles; u from the centre line's 3-D length.
      {"five and three points",
       {{0, 1, 0}, {4, 1, 0}, {8, 1, 3}, {9, 1, 0}, {10, 1, 0}},
       {{0, -1, 0}, {4, -1, 0}, {8, -1, 3}},
       {{0, 0}, {0, 0.5}, {1, 0}, {1, 0.5}, {2.25, 0}, {2.25, 0.5}},
       {{0, 3, 2}, {0, 1, 3}, {2, 5, 4}, {2, 3, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh mesh = Mesh::new_marking("m");
    mesh.add_strip(c.left, c.right, 0);
    expect_uvs(mesh, c.uvs);
    EXPECT_EQ(mesh.triangles, c.triangles);
    // An empty strip has no vertex 1 to read.
    if (!c.uvs.empty()) {
      EXPECT_EQ(mesh.positions[1], c.right[0]);  // left, right by station
    }
  }
}

TEST(MeshStrip, ALeftLineLeftOfTravelFacesUpAndItsNormalsAreUp) {
  // A quarter circle turning left, then a straight run, the left edge at the larger offset.
  std::vector<Point3> left;
  std::vector<Point3> right;
  // Thirteen stations turn left about (0, 20), the left edge at radius 17 and the right at 23. The
  // turn ends at (17, 20) and (23, 20) heading along +y, which the straight run continues to y =
  // 40.
  for (int k = 0; k <= 12; ++k) {
    const double a = k * std::numbers::pi / 24;
    left.push_back({(20 - 3) * std::sin(a), 20 - (20 - 3) * std::cos(a), 0});
    right.push_back({(20 + 3) * std::sin(a), 20 - (20 + 3) * std::cos(a), 0});
  }
  left.push_back({17, 40, 0});
  right.push_back({23, 40, 0});
  Mesh mesh = with_row(kMaterialRoadAsphalt);
  mesh.add_strip(left, right, 0);
  // Each side has 14 points, which makes 13 segments of two triangles, 26 in all.
  ASSERT_EQ(mesh.triangles.size(), 2 * (left.size() - 1));
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    EXPECT_GT(face_normal(mesh, t).z, 0) << "triangle " << t;
  }
  // All faces lie flat at z = 0, so the normals must be unit vectors straight up whatever the size
  // of the triangles around a vertex.
  for (const Point3& n : mesh.vertex_normals()) {
    EXPECT_NEAR(n.x, 0, kTol);
    EXPECT_NEAR(n.y, 0, kTol);
    EXPECT_NEAR(n.z, 1, kTol);
  }
}

TEST(MeshTriangles, AppendedAfterOneAnother) {
  const std::vector<Point3> points{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
  const std::vector<Triangle> one{{0, 1, 2}};
  // These coordinates are in metres, and add_triangles divides them by the tile of the slot it
  // draws with: 3 becomes 1 on asphalt in slot 1 and 0.75 on the 4.0 tile in slot 0.
  const std::vector<Uv> metres{{0, 0}, {3, 0}, {0, 3}};
  Mesh mesh = Mesh::make("m", MeshKind::Ground, {kMaterialMarkingWhite, kMaterialRoadAsphalt});
  mesh.add_triangles(points, one, metres, 1);
  mesh.add_triangles(points, one, metres, 0);
  // The second call's indices count from its own points and are moved up by the three vertices
  // already present.
  EXPECT_EQ(mesh.triangles, (std::vector<Triangle>{{0, 1, 2}, {3, 4, 5}}));
  EXPECT_EQ(mesh.triangle_slot, (std::vector<std::uint32_t>{1, 0}));
  expect_uvs(mesh, {{0, 0}, {1, 0}, {0, 1}, {0, 0}, {0.75, 0}, {0, 0.75}});
}

TEST(MeshTriangles, EveryPositionIsKeptWhateverTheUvs) {
  const std::vector<Point3> points{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  const std::vector<Triangle> one{{0, 1, 2}};
  Mesh shorter = Mesh::new_marking("m");
  shorter.add_triangles(points, one, std::vector<Uv>{{4, 8}}, 0);
  EXPECT_EQ(shorter.positions, points);
  // (4, 8) over the 4.0 tile is (1, 2). The two positions without coordinates get (0, 0), which
  // keeps one pair per vertex as check_mesh demands.
  expect_uvs(shorter, {{1, 2}, {0, 0}, {0, 0}});
  EXPECT_TRUE(check_mesh(shorter));

  Mesh longer = Mesh::new_marking("m");
  longer.add_triangles(points, one, std::vector<Uv>{{4, 0}, {0, 4}, {4, 4}, {8, 8}}, 0);
  // The fourth pair has no position to belong to and is dropped; keeping it would break the same
  // one-to-one rule.
  expect_uvs(longer, {{1, 0}, {0, 1}, {1, 1}});
  EXPECT_TRUE(check_mesh(longer));

  // A triangle naming a position not given with it is the builder's fault, not a wrap.
  Mesh broken = Mesh::new_marking("m");
  // Indices refer to the points of this call, so three points allow only 0 to 2.
  EXPECT_THROW(broken.add_triangles(points, std::vector<Triangle>{{0, 1, 3}}, {}, 0),
               korvane::support::InternalFault);
}

TEST(MeshPlanar, UvsFromThePlanInTheSlotsTile) {
  Mesh mesh = with_row(kMaterialRoadAsphalt);
  mesh.add_planar(std::vector<Point3>{{3, 6, 10}, {6, 6, 11}, {3, 9, 12}},
                  std::vector<Triangle>{{0, 1, 2}}, 0);
  // Here u is x and v is y over the 3 m tile, with z ignored: (3, 6, 10) gives (1, 2). A level
  // polygon from add_polygon is laid out differently, with u from y and v from -x.
  expect_uvs(mesh, {{1, 2}, {2, 2}, {1, 3}});
}

TEST(MeshVertexBase, MoreThanThirtyTwoBitIndicesIsAFault) {
  // 2^32 is the number of vertices that 32-bit indices can tell apart, the last index being 2^32 -
  // 1.
  constexpr std::uint64_t most = std::uint64_t{1} << 32;
  EXPECT_EQ(vertex_base(0, 3), 0u);
  // Three more vertices end exactly on the last index, so a mesh filled to the limit is accepted.
  // A fourth would wrap to 0.
  EXPECT_EQ(vertex_base(most - 3, 3), most - 3);
  EXPECT_THROW(vertex_base(most - 3, 4), korvane::support::InternalFault);
  EXPECT_THROW(vertex_base(most, 1), korvane::support::InternalFault);
  EXPECT_EQ(vertex_base(most, 0), 0u);  // nothing added, nothing wrapped
}

TEST(MeshNormals, AreaWeightedAndUnusedVerticesUp) {
  Mesh mesh = Mesh::make("m", MeshKind::Ground, {kMaterialTerrainGrass});
  // Two faces meeting along the x axis: a large one rising towards +y, a small flat one.
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 4, 4}, {0, -1, 0}, {7, 7, 7}};
  // The arrays are filled by hand here, so the texture coordinates must be brought to one per
  // vertex as well.
  mesh.uvs.resize(5);
  mesh.triangles = {{0, 1, 2}, {0, 3, 1}};
  mesh.triangle_slot = {0, 0};
  const std::vector<Point3> normals = mesh.vertex_normals();
  ASSERT_EQ(normals.size(), 5u);
  // Face normals (0, -4, 4) and (0, 0, 1): vertices 0 and 1 take their sum (0, -4, 5).
  const double l = std::sqrt(41.0);
  // sqrt(41) is the length of (0, -4, 5). The raw cross products are summed, so a face counts in
  // proportion to its area; scaling each to unit length first would give about (0, -0.71, 1.71)
  // and let the small face weigh as much as the large one.
  EXPECT_NEAR(normals[0].y, -4 / l, kTol);
  EXPECT_NEAR(normals[0].z, 5 / l, kTol);
  EXPECT_EQ(normals[0], normals[1]);
  // Vertex 2 belongs to the sloping face alone, so its normal is (0, -4, 4) scaled to unit length.
  EXPECT_NEAR(normals[2].y, -std::sqrt(0.5), kTol);
  EXPECT_NEAR(normals[3].z, 1, kTol);
  // The sum for such a vertex is zero and has no direction to scale, so straight up is used in its
  // place.
  EXPECT_EQ(normals[4], (Point3{0, 0, 1}));  // used by no triangle
}

TEST(MeshNumbersTest, PerKindInTheOrderDrawn) {
  // Each kind has its own count from 0, so drawing a curb number between two marking numbers
  // leaves no gap in the markings.
  MeshNumbers numbers;
  EXPECT_EQ(numbers.next(MeshKind::Marking), 0u);
  EXPECT_EQ(numbers.next(MeshKind::Curb), 0u);
  EXPECT_EQ(numbers.next(MeshKind::Marking), 1u);
  EXPECT_EQ(numbers.next(MeshKind::Ground), 0u);
  EXPECT_EQ(numbers.next(MeshKind::Curb), 1u);
}

TEST(Materials, TheTable) {
  EXPECT_EQ(MATERIALS.size(), 29u);
  std::vector<std::uint32_t> textured;
  for (std::uint32_t row = 0; row < MATERIALS.size(); ++row) {
    const MaterialSpec& m = MATERIALS[row];
    // Rows without a texture are passed over here, and the list of textured rows below makes sure
    // that none has gained or lost one.
    if (!m.texture) continue;
    textured.push_back(row);
    EXPECT_EQ(m.texture->resolution, "2k");
    EXPECT_EQ(m.texture->format, "jpg");
    EXPECT_EQ(m.texture->maps,
              (std::array<TextureMap, 3>{TextureMap::Diff, TextureMap::NorGl, TextureMap::Rough}));
  }
  // Meshes refer to materials by row number, so the order of the table matters. A row inserted in
  // the middle would shift those after it and change what existing numbers mean.
  EXPECT_EQ(textured, (std::vector<std::uint32_t>{0, 3, 4, 5, 6, 7, 8, 20, 21, 26}));
  EXPECT_EQ(MATERIALS[4].name, "M_Curb_Concrete");
  EXPECT_EQ(MATERIALS[4].texture->slug, "concrete_wall_008");
  EXPECT_EQ(MATERIALS[4].texture->tile, 2.71);
  EXPECT_EQ(MATERIALS[kMaterialWaterFlowing].name, "M_Water_Flowing");
  EXPECT_EQ(MATERIALS[27].colour.b, MATERIALS[28].colour.b);
  EXPECT_EQ(MATERIALS[27].roughness, MATERIALS[28].roughness);
  EXPECT_EQ(texture_map_word(TextureMap::Diff), "diff");
  EXPECT_EQ(texture_map_word(TextureMap::NorGl), "nor_gl");
  EXPECT_EQ(texture_map_word(TextureMap::Rough), "rough");
}

TEST(MeshCheck, EachBrokenInvariant) {
  Mesh good = Mesh::make("Town_Road_Road_0", MeshKind::Road, {kMaterialRoadAsphalt});
  good.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0);
  // The starting mesh must pass, or a failure further down would say nothing about the invariant
  // that was broken.
  ASSERT_TRUE(check_mesh(good));
  EXPECT_NO_THROW(require_valid_mesh(good));

  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing. Each one breaks a
    // single rule on the mesh it is given.
    void (*spoil)(Mesh&);
    MeshError::Kind kind;
    const char* message;
  };
  // The mesh has four vertices, two triangles and one slot, so vertex 4, slot 1 and row 29 are
  // each the first number out of range, which tests the limits exactly.
  const std::vector<Case> cases{
      {[](Mesh& m) { m.uvs.pop_back(); }, MeshError::Kind::UvCount,
       "mesh Town_Road_Road_0 has 3 texture coordinates for 4 vertices"},
      {[](Mesh& m) { m.triangle_slot.push_back(0); }, MeshError::Kind::SlotCount,
       "mesh Town_Road_Road_0 has 3 triangle slots for 2 triangles"},
      {[](Mesh& m) { m.triangles[1][2] = 4; }, MeshError::Kind::IndexPastVertices,
       "triangle 1 of mesh Town_Road_Road_0 names vertex 4, but the mesh has 4 vertices"},
      {[](Mesh& m) { m.triangle_slot[0] = 1; }, MeshError::Kind::SlotPastSlots,
       "triangle 0 of mesh Town_Road_Road_0 is drawn with slot 1, but the mesh has 1 slots"},
      {[](Mesh& m) { m.slots.push_back(29); }, MeshError::Kind::RowPastMaterials,
       "slot 1 of mesh Town_Road_Road_0 holds material row 29, but the table has 29 rows"},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy, so the damage does not add up from one case to the next.
    Mesh spoilt = good;
    c.spoil(spoilt);
    const auto checked = check_mesh(spoilt);
    ASSERT_FALSE(checked) << c.message;
    EXPECT_EQ(checked.error().kind, c.kind);
    EXPECT_EQ(checked.error().message(), c.message);
    // The same fault comes back as a value from check_mesh, but is thrown as an InternalFault by
    // require_valid_mesh.
    EXPECT_THROW(require_valid_mesh(spoilt), korvane::support::InternalFault);
  }
  // The error is built directly, because a mesh of 2^33 vertices would be far too large to make in
  // a test.
  EXPECT_EQ(MeshError::too_many_vertices("m", std::uint64_t{1} << 33).message(),
            "mesh m has 8589934592 vertices, more than the 4294967296 that 32-bit indices reach");
}

TEST(MeshCheck, TheFirstVertexWhoseNumbersAreNotFinite) {
  Mesh good = Mesh::make("Town_Road_Road_0", MeshKind::Road, {kMaterialRoadAsphalt});
  good.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0);
  ASSERT_TRUE(check_mesh_numbers(good));
  const double nan = std::nan("");
  const double inf = INFINITY;
  struct Case {
    // NaN and infinity come in as arguments, because a lambda that captures them could not become
    // a plain function pointer.
    void (*spoil)(Mesh&, double, double);
    MeshError::Kind kind;
    const char* coordinate;
    const char* message;
  };
  // In the second case vertex 1 is spoilt in both its position and its texture coordinates, and
  // vertex 3 in its position; the z of vertex 1 is reported. The last case also sets the element,
  // which adds "(of road/main)" to the message.
  const std::vector<Case> cases{
      {[](Mesh& m, double n, double) { m.positions[2].x = n; }, MeshError::Kind::PositionNotFinite,
       "x", "vertex 2 of mesh Town_Road_Road_0 has the x NaN"},
      // The first vertex in order, its position before its texture coordinates.
      {[](Mesh& m, double n, double i) {
         m.uvs[1].u = n;
         m.positions[1].z = i;
         m.positions[3].y = n;
       },
       MeshError::Kind::PositionNotFinite, "z", "vertex 1 of mesh Town_Road_Road_0 has the z inf"},
      {[](Mesh& m, double, double i) {
         m.uvs[3].v = -i;
         m.element = RoadId("road/main");
       },
       MeshError::Kind::UvNotFinite, "v",
       "vertex 3 of mesh Town_Road_Road_0 (of road/main) has the texture coordinate v -inf"},
  };
  for (const Case& c : cases) {
    Mesh spoilt = good;
    c.spoil(spoilt, nan, inf);
    ASSERT_TRUE(check_mesh(spoilt)) << c.message;  // no broken invariant: a number no file holds
    const auto checked = check_mesh_numbers(spoilt);
    ASSERT_FALSE(checked) << c.message;
    EXPECT_EQ(checked.error().kind, c.kind);
    EXPECT_EQ(checked.error().coordinate(), c.coordinate);
    EXPECT_EQ(checked.error().message(), c.message);
  }
}
