// Meshes as OBJ objects: the numbers, the running indices, the invariant check, and a small
// file of a strip, a square and a closed box kept as tests/data/carla/basic.obj, which a Python
// test loads with trimesh. With KORVANE_WRITE_GOLDENS=1 in the environment the file is
// written there instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carla/obj_writer.hpp"
#include "core/mesh/materials.hpp"
#include "support/fault.hpp"
#include "support/text_pieces.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;
using core::Triangle;

// The points go in as one polygon in the order a, b, c, so the mesh has three vertices and one
// triangle (0, 1, 2). The face numbers expected below rely on both: each such mesh moves the
// running count on by three.
Mesh one_triangle(const char* name, Point3 a, Point3 b, Point3 c) {
  Mesh mesh = Mesh::make(name, MeshKind::Road, {core::kMaterialRoadAsphalt});
  mesh.add_polygon(std::vector<Point3>{a, b, c}, 0);
  return mesh;
}

// The plain case, where positions and triangles are the mesh's own. Tests that hand over others
// call obj_write_object directly.
void write(ObjWriter& obj, const Mesh& mesh, const char* material) {
  obj_write_object(obj, mesh, mesh.positions, mesh.triangles, material);
}

TEST(ObjWriteObject, NumbersAndRunningIndices) {
  ObjWriter obj;
  // A point (x, y, z) is written as x, z, -y, so (1, 2, 3) becomes 1 3 -2.
  write(obj, one_triangle("A", {1, 2, 3}, {2, 2, 3}, {1, 3, 3}), "road");
  // Numbers are rounded to four decimals after the swap: y = -1.23456 comes out last as 1.2346 and
  // z = 0.00005 in the middle as 0.0001. A y of 0 is negated too and keeps its sign, as -0.0000.
  write(obj, one_triangle("B", {0, 0, 0}, {1, 0, 0}, {0, -1.23456, 0.00005}), "grass");
  // OBJ vertex numbers start at 1 and run through the whole file, so B's faces must start at 4,
  // after the three vertices of A.
  EXPECT_EQ(obj.vertices_written, 6u);
  ASSERT_EQ(obj.pieces.size(), 2u);  // one piece an object
  EXPECT_EQ(support::join_pieces(obj.pieces),
            "o A\n"
            "v 1.0000 3.0000 -2.0000\n"
            "v 2.0000 3.0000 -2.0000\n"
            "v 1.0000 3.0000 -3.0000\n"
            "usemtl road\n"
            "f 1 2 3\n"
            "o B\n"
            "v 0.0000 0.0000 -0.0000\n"
            "v 1.0000 0.0000 -0.0000\n"
            "v 0.0000 0.0001 1.2346\n"
            "usemtl grass\n"
            "f 4 5 6\n");
}

TEST(ObjWriteObject, AChangedCopyOfThePositions) {
  const Mesh mesh = one_triangle("A", {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<Point3> lifted = mesh.positions;
  for (Point3& p : lifted) p.z += 0.5;
  ObjWriter obj;
  // The count is set as if ten vertices were already written. The face is then 10 + 1 + (0, 1, 2),
  // which is 11 12 13, and the count ends at 13.
  obj.vertices_written = 10;
  obj_write_object(obj, mesh, lifted, mesh.triangles, "road");
  EXPECT_EQ(obj.pieces.back(),
            "o A\nv 0.0000 0.5000 -0.0000\nv 1.0000 0.5000 -0.0000\nv 0.0000 0.5000 -1.0000\n"
            "usemtl road\nf 11 12 13\n");
  EXPECT_EQ(obj.vertices_written, 13u);
}

TEST(ObjWriteObject, ABrokenMeshIsAFaultAndWritesNothing) {
  Mesh mesh = one_triangle("A", {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ObjWriter obj;
  Mesh past_vertices = mesh;
  // Three vertices allow the indices 0 to 2, so 3 is the first one past the end.
  past_vertices.triangles[0][1] = 3;
  EXPECT_THROW(write(obj, past_vertices, "road"), support::InternalFault);
  Mesh past_rows = mesh;
  // A slot holds a row of the material table, and 40 is meant to lie past its last row.
  past_rows.slots[0] = 40;
  EXPECT_THROW(write(obj, past_rows, "road"), support::InternalFault);
  // Triangles given beside the mesh are checked against the positions given.
  EXPECT_THROW(obj_write_object(obj, mesh, std::vector<Point3>(mesh.positions.begin(),
                                                               mesh.positions.begin() + 2),
                                mesh.triangles, "road"),
               support::InternalFault);
  // One writer served all three failing calls, so these two checks cover each of them: the fault
  // has to come before a piece is added or the count moves.
  EXPECT_TRUE(obj.pieces.empty());
  EXPECT_EQ(obj.vertices_written, 0u);
}

// The three meshes of basic.obj; tests/python/test_carla_obj.py holds the same positions.
std::vector<std::pair<Mesh, const char*>> basic_meshes() {
  // Two edges of three points each give six vertices. The x of 10.123456 has more decimals than
  // are written, so the golden file also holds a rounded value.
  Mesh strip = Mesh::make("Basic_Road_Road_0", MeshKind::Road, {core::kMaterialRoadAsphalt});
  strip.add_strip(std::vector<Point3>{{0, 1.5, 0.1}, {10.123456, 1.5, 0.2}, {20.5, 2.25, 0.3}},
                  std::vector<Point3>{{0, -1.75, 0}, {10.123456, -1.75, 0.1}, {20.5, -1, 0.2}},
                  0);
  Mesh square = Mesh::make("Basic_Road_Sidewalk_0", MeshKind::Sidewalk,
                           {core::kMaterialSidewalkConcrete});
  square.add_polygon(
      std::vector<Point3>{{30, 0, 0.15}, {31.25, 0, 0.15}, {31.25, 1.25, 0.15}, {30, 1.25, 0.15}},
      0);
  // A closed box, every face anticlockwise seen from outside.
  const double x0 = 40, x1 = 42.5, y0 = -1, y1 = 1.333333, z0 = 0, z1 = 2;
  Mesh box = Mesh::make("Basic_Terrain_Ground_0", MeshKind::Ground, {core::kMaterialTerrainGrass});
  const std::vector<std::vector<Point3>> faces{
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},  // bottom, facing down
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // top
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // facing -y
      {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},  // facing +y
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // facing -x
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},  // facing +x
  };
  // Each face brings its own four corners, so the box has 6 x 4 = 24 vertices and not the 8 of a
  // box with shared corners.
  for (const auto& face : faces) box.add_polygon(face, 0);
  return {{strip, "road"}, {square, "sidewalk"}, {box, "grass"}};
}

// Binary mode keeps the line ends as they are stored. A file that can't be opened reads as an
// empty string, so a lost golden shows up as a mismatch.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ObjWriteObject, BasicFileAgainstItsGolden) {
  ObjWriter obj;
  for (const auto& [mesh, material] : basic_meshes()) write(obj, mesh, material);
  EXPECT_EQ(obj.vertices_written, 6u + 4u + 24u);
  const std::string written = support::join_pieces(obj.pieces);
  const std::string path = std::string(KORVANE_TEST_DATA_DIR) + "/carla/basic.obj";
  const char* rewrite = std::getenv("KORVANE_WRITE_GOLDENS");
  // Only the exact value "1" rewrites the golden. That run returns before the comparison, so a
  // second run without the variable is needed to compare.
  if (rewrite && std::string(rewrite) == "1") {
    std::ofstream(path, std::ios::binary) << written;
    return;
  }
  EXPECT_EQ(written, read_file(path));
}

}  // namespace
}  // namespace korvane::carla
