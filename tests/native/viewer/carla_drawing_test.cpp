// The CARLA viewer: classes, styles and notes of hand-written FBX documents, and the drawing of
// what the package's own FBX writer (carla/fbx_writer.hpp) writes.
#include "viewer/carla_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "carla/fbx_writer.hpp"
#include "core/mesh/materials.hpp"
#include "core/mesh/mesh.hpp"
#include "viewer/shape_text.hpp"

namespace korvane::viewer {
namespace {

using fixtures::shape_texts;
using Texts = std::vector<std::string>;

// This is the second note wherever a document holds at least one mesh. It is compared as a whole
// string, so any rewording in the viewer must be repeated here. Each use wraps it in std::string
// because a string_view does not convert implicitly.
constexpr std::string_view kColours =
    "the colours are CARLA's semantic classes, worked out from each mesh's name by the same "
    "substring match its MoveAssets commandlet uses — so a mesh drawn in the wrong colour here "
    "is one that will segment wrongly in the simulator";

// The number texts are pasted unparsed into the document. Vertices are x,y,z triples. Indices
// follow the FBX rule that the last corner of a polygon is stored as -(i + 1), so -3 closes a
// polygon on corner 2.
struct MeshText {
  std::string name;
  std::string vertices;
  std::string indices;
  std::vector<std::string> materials;
};

// A flat rectangle, 4 along x and 2 along y, with z 0 throughout.
const std::string kQuad = "0,0,0, 4,0,0, 4,2,0, 0,2,0";
// Decodes to triangles 0,1,2 and 0,2,3. Edge 0-2 belongs to both, so only the four outer edges
// belong to one face, and the tests expect one four-corner ring rather than two triangles.
const std::string kQuadIndices = "0,1,-3, 0,2,-4";

// A cube from (x, 0, 0) to (x + 1, 1, 1): eight corners, twelve triangles.
MeshText cube(std::string name, int x) {
  // Corners 0 to 3 are the bottom and 4 to 7 the top in the same order, so corner i + 4 stands
  // above corner i. The index text below depends on this numbering.
  std::string v;
  // Only the first element names its type; the bare braces after it take the same std::array type
  // from the list.
  for (const auto& [cx, cy, cz] : {std::array{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}) {
    v += (v.empty() ? "" : ",") + std::to_string(x + cx) + "," + std::to_string(cy) + "," +
         std::to_string(cz);
  }
  // Each face is two triangles, with the closing index negated: "0,3,-3" is corners 0,3,2, half of
  // the bottom. Every edge is shared by two triangles, which leaves the solid without an outline
  // edge.
  return {std::move(name), v,
          "0,3,-3, 0,2,-2, 4,5,-7, 4,6,-8, 0,1,-6, 0,5,-5, 1,2,-7, 1,6,-6, 2,3,-8, 2,7,-7, "
          "3,0,-5, 3,4,-8",
          {}};
}

// A document of one model, one geometry and its materials per mesh, ids as the writer counts.
std::string document(const std::vector<MeshText>& meshes) {
  // Nodes and links are gathered apart because the document lists all objects in one section and
  // all connections in another.
  std::string objects;
  std::string connections;
  // One counter serves every kind of object, so ids stay unique across meshes. A first mesh with
  // one material gets geometry 100, model 101 and material 102, and the next mesh starts at 103.
  int id = 100;
  for (const MeshText& m : meshes) {
    const std::string geometry = std::to_string(id++);
    const std::string model = std::to_string(id++);
    // The array count is written as *1 whatever the length of the list, so these documents need a
    // reader that takes its values from the body.
    objects += "\tGeometry: " + geometry + ", \"Geometry::" + m.name + "\", \"Mesh\" {\n" +
               "\t\tVertices: *1 {\n\t\t\ta: " + m.vertices + "\n\t\t}\n" +
               "\t\tPolygonVertexIndex: *1 {\n\t\t\ta: " + m.indices + "\n\t\t}\n\t}\n" +
               "\tModel: " + model + ", \"Model::" + m.name + "\", \"Mesh\" {\n\t}\n";
    // A link names the child first and the parent second, with 0 as the root. For the first mesh
    // these are 101 to 0 and then 100 to 101.
    connections += "\tC: \"OO\"," + model + ",0\n\tC: \"OO\"," + geometry + "," + model + "\n";
    for (const std::string& material : m.materials) {
      const std::string mat = std::to_string(id++);
      objects += "\tMaterial: " + mat + ", \"Material::" + material + "\", \"\" {\n\t}\n";
      connections += "\tC: \"OO\"," + mat + "," + model + "\n";
    }
  }
  return "; FBX 7.4.0 project file\nObjects: {\n" + objects + "}\nConnections: {\n" +
         connections + "}\n";
}

// Turns a failed reading into a test failure and hands back an empty drawing, so the caller's own
// checks still run. ADD_FAILURE is used because the ASSERT macros cannot return from a function
// that has a value to give.
Drawing draw(const std::string& text) {
  auto drawing = carla_drawing(text);
  if (!drawing.ok()) {
    ADD_FAILURE() << drawing.error().message();
    return Drawing();
  }
  return std::move(drawing).value();
}

// Empty text, an empty Objects section and a geometry without vertices or model all count as
// successful readings. They get one explaining note in place of the class counts and the colour
// note.
TEST(CarlaViewer, WithoutMeshes) {
  for (const std::string& text : {std::string(), std::string("Objects: {\n}\n"),
                                  std::string("Objects: {\n\tGeometry: 1, \"Geometry::Road_Road_0\" "
                                              "{\n\t}\n}\n")}) {
    const Drawing drawing = draw(text);
    EXPECT_EQ(drawing.title, "CARLA (FBX)");
    EXPECT_TRUE(drawing.shapes.empty());
    EXPECT_EQ(drawing.notes,
              Texts{"the file holds no mesh: CARLA imports an .fbx as static meshes, and a "
                    "document with none of them makes an empty level"});
  }
}

// The class comes from the mesh name, and a more specific word beats Road: Map_Road_Sidewalk_0 is
// Sidewalks. Materials matter for markings only. One name holding "Yellow" among several is
// enough, while lower-case "yellow" leaves the marking white. The check for dropped meshes does
// ignore case, as TrafficLight matches `light`.
TEST(CarlaViewer, ClassesAndStyles) {
  const struct {
    MeshText mesh;
    Texts shapes;
    Texts notes;
  } cases[] = {
      {{"Map_Road_Road_0", kQuad, kQuadIndices, {}},
       {"polygon kv-surface 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 Roads", std::string(kColours)}},
      {{"Map_Road_Marking_0", kQuad, kQuadIndices, {"M_Marking_Yellow"}},
       {"polygon kv-mark kv-mark-yellow 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 RoadLines", std::string(kColours)}},
      {{"Map_Road_Marking_0", kQuad, kQuadIndices, {"M_Marking_yellow"}},
       {"polygon kv-mark kv-mark-white 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 RoadLines", std::string(kColours)}},
      {{"Map_Roads_Marking_1", kQuad, kQuadIndices, {"M_White", "M_Yellow"}},
       {"polygon kv-mark kv-mark-yellow 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 RoadLines", std::string(kColours)}},
      {{"Map_Road_Sidewalk_0", kQuad, kQuadIndices, {"M_Yellow"}},
       {"polygon kv-sidewalk 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 Sidewalks", std::string(kColours)}},
      {{"TrafficLight_Post_3", kQuad, kQuadIndices, {}},
       {"polygon kv-terrain 0,0 4,0 4,2 0,2"},
       {"1 mesh, tagged by name the way CARLA tags them: 1 Terrain", std::string(kColours),
        "1 of these will not reach the map at all: CARLA drops any mesh whose name holds "
        "`light` or `sign`"}},
      // Counted, though too thin to draw.
      {{"Map_Road_Road_1", "0,0,0, 1,0,0, 2,0,0", "0,1,-3", {}},
       {},
       {"1 mesh, tagged by name the way CARLA tags them: 1 Roads", std::string(kColours)}},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(document({c.mesh}));
    EXPECT_EQ(shape_texts(drawing), c.shapes) << c.mesh.name;
    EXPECT_EQ(drawing.notes, c.notes) << c.mesh.name;
  }
}

// Curb falls under Sidewalks and Building under Terrain, so six meshes make four labels. Running
// the list both ways shows that the order of the counts does not come from the document.
TEST(CarlaViewer, CountsInLabelOrderWhateverTheMeshOrder) {
  const std::vector<MeshText> meshes{{"T_Terrain_0", kQuad, kQuadIndices, {}},
                                     {"T_Road_Curb_0", kQuad, kQuadIndices, {}},
                                     {"T_Road_Road_0", kQuad, kQuadIndices, {}},
                                     {"T_Road_Marking_0", kQuad, kQuadIndices, {}},
                                     {"T_Road_Road_1", kQuad, kQuadIndices, {}},
                                     {"T_Building_0", kQuad, kQuadIndices, {}}};
  for (const bool reversed : {false, true}) {
    std::vector<MeshText> ordered = meshes;
    if (reversed) std::reverse(ordered.begin(), ordered.end());
    const Drawing drawing = draw(document(ordered));
    // Stops here on an empty list, since notes[0] below would read past its end.
    ASSERT_FALSE(drawing.notes.empty());
    EXPECT_EQ(drawing.notes[0],
              "6 meshes, tagged by name the way CARLA tags them: 1 RoadLines, 2 Roads, "
              "1 Sidewalks, 2 Terrain");
    EXPECT_EQ(drawing.shapes.size(), 6u);
  }
}

// Mixes the two ways of drawing: the quad has outline edges and the cube has none. Of the cube's
// twelve triangles the eight in the walls vanish in plan, leaving four, and they come before the
// road because shapes follow document order.
TEST(CarlaViewer, ABuildingBesideARoad) {
  const Drawing drawing =
      draw(document({cube("Town_Building_Part_0", 10), {"Town_Road_Road_0", kQuad, kQuadIndices, {}}}));
  const Texts shapes = shape_texts(drawing);
  // The cube's bottom and top give two triangles each; its walls stand upright, so their
  // plan rings have no area and are dropped.
  EXPECT_EQ(shapes, (Texts{"polygon kv-terrain 10,0 10,1 11,1", "polygon kv-terrain 10,0 11,1 11,0",
                           "polygon kv-terrain 10,0 11,0 11,1", "polygon kv-terrain 10,0 11,1 10,1",
                           "polygon kv-surface 0,0 4,0 4,2 0,2"}));
  // The third note is expected because a mesh fell back to its triangles; a document with only a
  // quad expects just the first two.
  EXPECT_EQ(drawing.notes,
            (Texts{"2 meshes, tagged by name the way CARLA tags them: 1 Roads, 1 Terrain",
                   std::string(kColours),
                   "1 mesh is drawn as its outline and 1 as its triangles: a closed "
                   "solid has no edge belonging to one face, so a building has no silhouette "
                   "to take"}));
}

TEST(CarlaViewer, AReadFailureIsPassedOn) {
  // The text breaks off inside a node name after a complete Objects section, so what was already
  // read must not be returned as a drawing.
  auto drawing = carla_drawing("Objects: {\n\tModel: 1 {\n\t}\n}\nCon");
  ASSERT_FALSE(drawing);
  EXPECT_EQ(drawing.error().message(),
            "the file could not be read: the FBX document ends in the middle of a node name");
  // Here the error value itself is compared, built from the reader's text alone. The prefix "the
  // file could not be read" seen above belongs to message().
  EXPECT_EQ(carla_drawing("V: *3 1,2,3").error(),
            ViewerError::read("an FBX array of 3 has no body"));
}

// What the package's writer writes, read back: meshes, classes, materials and shapes.
TEST(CarlaViewer, TheWritersOwnDocument) {
  using core::Mesh;
  using core::MeshKind;
  using core::Point3;
  Mesh road = Mesh::make("Town_Road_Road_0", MeshKind::Road, {core::kMaterialRoadAsphalt});
  road.add_polygon(std::vector<Point3>{{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}}, 0);
  // Two materials are listed and the polygon is added with 1, the second of them, so yellow is
  // expected. The strip is 0.2 wide and lies 0.01 above the road; that height does not show in
  // plan.
  Mesh marking = Mesh::make("Town_Road_Marking_0", MeshKind::Marking,
                            {core::kMaterialMarkingWhite, core::kMaterialMarkingYellow});
  marking.add_polygon(std::vector<Point3>{{0, 1.9, 0.01}, {10, 1.9, 0.01}, {10, 2.1, 0.01},
                                          {0, 2.1, 0.01}},
                      1);
  // The kind is Road, yet the result is Sidewalks: the class is read back from the name. The face
  // slopes from z 0 to 0.15 and is drawn by its plan alone, y 4 to 4.2.
  Mesh kerb = Mesh::make("Town_Road_Curb_0", MeshKind::Road, {core::kMaterialCurbConcrete});
  kerb.add_polygon(std::vector<Point3>{{0, 4, 0}, {10, 4, 0}, {10, 4.2, 0.15}, {0, 4.2, 0.15}},
                   0);
  const std::vector<Mesh> meshes{road, marking, kerb};
  // The meshes pass through the writer's text and back through the reader, so coordinates such as
  // 1.9 must return in the same units and corner order.
  const Drawing drawing = draw(carla::fbx_document(meshes, "korvane test"));
  EXPECT_EQ(shape_texts(drawing),
            (Texts{"polygon kv-surface 0,0 10,0 10,4 0,4",
                   "polygon kv-mark kv-mark-yellow 0,1.9 10,1.9 10,2.1 0,2.1",
                   "polygon kv-sidewalk 0,4 10,4 10,4.2 0,4.2"}));
  EXPECT_EQ(drawing.notes,
            (Texts{"3 meshes, tagged by name the way CARLA tags them: 1 RoadLines, 1 Roads, "
                   "1 Sidewalks",
                   std::string(kColours)}));
}

}  // namespace
}  // namespace korvane::viewer
