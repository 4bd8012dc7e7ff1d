// The navigation OBJ: object order and groups, running indices, the crosswalk objects and the
// road surfaces cut open under them, and subtract_quad's pieces. A small road, kerb, marking
// and crosswalk are kept as tests/data/carla/navigation.obj, which tests/python/
// test_carla_package.py loads with trimesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "carla/carla_golden.hpp"
#include "carla/obj_navigation.hpp"
#include "core/mesh/materials.hpp"
#include "fixtures/curves.hpp"
#include "fixtures/export_maps.hpp"
#include "support/text_pieces.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;

// A flat rectangle [x0, x1] x [y0, y1] at height z as two triangles.
Mesh rectangle(const std::string& name, MeshKind kind, double x0, double y0, double x1,
               double y1, double z = 0) {
  Mesh mesh = Mesh::make(name, kind, {core::kMaterialRoadAsphalt});
  mesh.add_polygon(std::vector<Point3>{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, 0);
  return mesh;
}

// A crosswalk band across x in [x0, x1] over y in [y0, y1]: left edge at y1, right at y0.
void add_crosswalk(core::Map& map, const std::string& id, double x0, double x1, double y0,
                   double y1, double z = 0, bool clockwise = false) {
  using core::fixtures::line;
  core::BandGeometry band{line({x0, y1, z}, {x1, y1, z}), line({x0, y0, z}, {x1, y0, z})};
  if (clockwise) band = {line({x0, y0, z}, {x1, y0, z}), line({x0, y1, z}, {x1, y1, z})};
  core::fixtures::add_object(map, id, core::CrosswalkObject{}, std::move(band), {});
}

std::string text_of(std::span<const Mesh> meshes, const core::Map& map) {
  return support::join_pieces(obj_navigation_mesh(meshes, map).pieces);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The "f" lines of the object `name`, as written.
std::vector<std::string> faces_of(const std::string& text, const std::string& name) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("o ", 0) == 0) inside = line == "o " + name;
    if (inside && line.rfind("f ", 0) == 0) out.push_back(line);
  }
  return out;
}

// The plan area covered by the object's triangles, read back from the text.
double area_of(const std::string& text, const std::string& name) {
  std::vector<Point3> vertices;
  double area = 0;
  bool inside = false;
  for (const std::string& line : lines_of(text)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "o") inside = line == "o " + name;
    if (head == "v") {
      Point3 p;
      words >> p.x >> p.z >> p.y;
      vertices.push_back({p.x, -p.y, p.z});
    }
    if (head == "f" && inside) {
      std::size_t a, b, c;
      words >> a >> b >> c;
      const Point3 &p = vertices[a - 1], &q = vertices[b - 1], &r = vertices[c - 1];
      area += 0.5 * std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
    }
  }
  return area;
}

TEST(ObjNavigationMesh, GoldenFile) {
  core::Map map;
  add_crosswalk(map, "walk", 4, 6, -3, 3);
  Mesh marking = Mesh::new_marking("Nav_Road_Marking_0");
  marking.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 0.1, 0}}, 0);
  const std::vector<Mesh> meshes{
      rectangle("Nav_Road_Road_0", MeshKind::Road, 0, -3, 10, 3),
      marking,
      rectangle("Nav_Road_Sidewalk_0", MeshKind::Sidewalk, 0, 3, 10, 5, 0.15),
      rectangle("Nav_Terrain_Ground_0", MeshKind::Ground, -5, -10, 15, 10, -0.1),
      rectangle("Nav_Road_Curb_0", MeshKind::Curb, 0, 3, 10, 3.2, 0.15),
  };
  const std::string text = text_of(meshes, map);
  testing::expect_carla_golden("navigation.obj", text);

  std::vector<std::string> objects;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("o ", 0) == 0 || line.rfind("usemtl", 0) == 0) objects.push_back(line);
  }
  EXPECT_EQ(lines_of(text)[0], "# Written by korvane for CARLA's navigation builder.");
  EXPECT_EQ(objects, (std::vector<std::string>{
                         "o Nav_Road_Curb_0", "usemtl block", "o Nav_Terrain_Ground_0",
                         "usemtl grass", "o Nav_Road_Road_0", "usemtl road",
                         "o Nav_Road_Sidewalk_0", "usemtl sidewalk", "o object/walk",
                         "usemtl crosswalk"}));
  // The road keeps what lies outside the crosswalk: 60 m² less the 12 m² under it.
  EXPECT_NEAR(area_of(text, "Nav_Road_Road_0"), 48, 1e-9);
  // A B C D after the 26 vertices of the meshes: (A, B, C) and (A, C, D).
  EXPECT_EQ(faces_of(text, "object/walk"), (std::vector<std::string>{"f 27 28 29", "f 27 29 30"}));
}

TEST(ObjNavigationMesh, Cases) {
  core::Map none;
  {
    SCOPED_TRACE("numbers: x, z, -y, four decimals; a y of 0 is -0.0000");
    Mesh mesh = Mesh::make("T_Road_Road_0", MeshKind::Road, {0});
    mesh.add_triangles(std::vector<Point3>{{1, 2, 3}, {2, 0, 0}, {1, 3, 0}},
                       std::vector<core::Triangle>{{0, 1, 2}}, {}, 0);
    const auto lines = lines_of(text_of(std::vector<Mesh>{mesh}, none));
    EXPECT_EQ(lines[2], "v 1.0000 3.0000 -2.0000");
    EXPECT_EQ(lines[3], "v 2.0000 0.0000 -0.0000");
  }
  {
    SCOPED_TRACE("a block of 10 vertices, then a road: faces from 11 on");
    Mesh block = Mesh::make("T_Road_Curb_0", MeshKind::Curb, {0});
    std::vector<Point3> points;
    for (int k = 0; k < 10; ++k) points.push_back({std::cos(k * 0.6), std::sin(k * 0.6), 0});
    block.add_polygon(points, 0);
    const std::vector<Mesh> meshes{rectangle("T_Road_Road_0", MeshKind::Road, 0, 0, 1, 1),
                                   block};
    const std::string text = text_of(meshes, none);
    EXPECT_EQ(faces_of(text, "T_Road_Road_0").front(), "f 11 12 13");
    EXPECT_EQ(text.find("crosswalk"), std::string::npos);
  }
  struct Cut {
    const char* what;
    double height;   // of the crosswalk above the road
    bool clockwise;  // corners A B C D clockwise in plan
    MeshKind kind;
    double area;     // of the road written
  };
  for (const Cut& c : {Cut{"1.5 m above cuts", 1.5, false, MeshKind::Road, 48},
                       Cut{"2.5 m above does not", 2.5, false, MeshKind::Road, 60},
                       Cut{"clockwise corners still cut", 0, true, MeshKind::Road, 48},
                       Cut{"a gutter is cut as a road", 0, false, MeshKind::Gutter, 48},
                       Cut{"a sidewalk is not cut", 0, false, MeshKind::Sidewalk, 60}}) {
    SCOPED_TRACE(c.what);
    core::Map map;
    add_crosswalk(map, "walk", 4, 6, -3, 3, c.height, c.clockwise);
    const std::vector<Mesh> meshes{rectangle("T_Mesh_0", c.kind, 0, -3, 10, 3)};
    const std::string text = text_of(meshes, map);
    EXPECT_NEAR(area_of(text, "T_Mesh_0"), c.area, 1e-9);
    EXPECT_EQ(faces_of(text, "object/walk").size(), 2u);
  }
  {
    SCOPED_TRACE("a crosswalk given as a line cuts nothing and is not written");
    core::Map map;
    core::fixtures::add_object(map, "line", core::CrosswalkObject{},
                               core::LineGeometry{core::fixtures::line({4, -3, 0}, {4, 3, 0})},
                               {});
    const std::vector<Mesh> meshes{rectangle("T_Road_Road_0", MeshKind::Road, 0, -3, 10, 3)};
    const std::string text = text_of(meshes, map);
    EXPECT_EQ(faces_of(text, "T_Road_Road_0").size(), 2u);
    EXPECT_EQ(text.find("crosswalk"), std::string::npos);
  }
  {
    SCOPED_TRACE("a triangle inside the quad goes; one half under it keeps its outside fan");
    core::Map map;
    add_crosswalk(map, "walk", 0, 10, 0, 10);
    Mesh mesh = Mesh::make("T_Road_Road_0", MeshKind::Road, {0});
    mesh.add_triangles(std::vector<Point3>{{1, 1, 0}, {2, 1, 0}, {1, 2, 0},     // inside
                                           {8, 5, 0}, {12, 5, 0}, {12, 7, 0}},  // half out
                       std::vector<core::Triangle>{{0, 1, 2}, {3, 4, 5}}, {}, 0);
    const std::string text = text_of(std::vector<Mesh>{mesh}, map);
    // The outside piece of the second, (10, 5), (12, 5), (12, 7), (10, 6), as a fan of new
    // points: 3 m².
    EXPECT_EQ(faces_of(text, "T_Road_Road_0"), (std::vector<std::string>{"f 1 2 3", "f 1 3 4"}));
    EXPECT_NEAR(area_of(text, "T_Road_Road_0"), 3.0, 1e-12);
  }
}

TEST(SubtractQuad, Pieces) {
  const std::array<Point3, 4> quad{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
  // A triangle across the right edge: its one outside piece, the crossings with z interpolated.
  const Ring across{{8, 5, 0}, {12, 5, 2}, {12, 7, 2}};
  const std::vector<Ring> out = subtract_quad(across, quad);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Ring{{10, 5, 1}, {12, 5, 2}, {12, 7, 2}, {10, 6, 1}}));
  // Wholly inside: nothing; wholly outside: itself; a square over a corner: two pieces whose
  // areas make up what lies outside.
  EXPECT_TRUE(subtract_quad(Ring{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, quad).empty());
  const Ring apart{{20, 0, 0}, {21, 0, 0}, {20, 1, 0}};
  EXPECT_EQ(subtract_quad(apart, quad), std::vector<Ring>{apart});
  const std::vector<Ring> corner =
      subtract_quad(Ring{{8, 8, 0}, {12, 8, 0}, {12, 12, 0}, {8, 12, 0}}, quad);
  double area = 0;
  for (const Ring& ring : corner) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const Point3& p = ring[k];
      const Point3& q = ring[(k + 1) % ring.size()];
      area += 0.5 * (p.x * q.y - q.x * p.y);
    }
  }
  EXPECT_EQ(corner.size(), 2u);
  EXPECT_NEAR(area, 12, 1e-12);
  // A touching edge shares the line: nothing is cut and no sliver is made.
  const Ring touching{{10, 2, 0}, {12, 2, 0}, {10, 4, 0}};
  EXPECT_EQ(subtract_quad(touching, quad), std::vector<Ring>{touching});
}

}  // namespace
}  // namespace korvane::carla
