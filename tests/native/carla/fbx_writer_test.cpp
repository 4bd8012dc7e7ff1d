// The FBX ASCII writer: its numbers, arrays, ids, material mapping, materials and textures,
// the invariant check, and two documents kept as tests/data/carla/fbx_*.fbx (the second is
// loaded by assimp in tests/python/test_carla_fbx.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "carla/carla_golden.hpp"
#include "carla/fbx_writer.hpp"
#include "core/mesh/materials.hpp"
#include "support/fault.hpp"
#include "support/text_pieces.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;
using testing::expect_carla_golden;

// The text from the line that starts with `head` (after its tabs) to the end of the block
// opened there.
std::string block(const std::string& doc, const std::string& head) {
  // The head must be the first text on its line after the tabs, because whatever stands before it
  // becomes the indent that the closing brace is matched on. The first match wins, so a caller
  // after a later block passes a longer head or a cut document.
  const std::size_t at = doc.find(head);
  // A missing head gives an empty string, so the caller's comparison fails instead of reading past
  // the text.
  if (at == std::string::npos) return {};
  // On the first line rfind gives npos, and npos + 1 wraps to 0, which is the start of the text.
  const std::size_t start = doc.rfind('\n', at) + 1;
  const std::string indent = doc.substr(start, at - start);
  // Only a brace at exactly the head's own indent closes the block; braces of nested blocks sit
  // behind more tabs and don't match.
  const std::size_t end = doc.find("\n" + indent + "}\n", at);
  // The 3 counts the line feed before the indent, the brace and the line feed after it, so the
  // returned text ends in a full line.
  return doc.substr(start, end + indent.size() + 3 - start);
}

// The slots are material rows, and the triangle goes on slot 0, whatever row that names. Its
// corners run counterclockwise seen from above, so its normal is 0,0,1.
Mesh triangle_mesh(std::string name, std::vector<std::uint32_t> slots) {
  Mesh mesh = Mesh::make(std::move(name), MeshKind::Road, std::move(slots));
  mesh.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0);
  return mesh;
}

// A 13-gon of radius 5 under the asphalt row: 13 vertices, 11 triangles.
Mesh asphalt_13gon() {
  Mesh mesh = Mesh::make("Golden_Road_Road_0", MeshKind::Road, {core::kMaterialRoadAsphalt});
  std::vector<Point3> ring;
  for (int k = 0; k < 13; ++k) {
    // The corners run counterclockwise around (10, -4) at one height, which makes a flat face
    // turned up and coordinates with long decimals for the golden text.
    const double a = 2 * M_PI * k / 13;
    ring.push_back({10 + 5 * std::cos(a), -4 + 5 * std::sin(a), 0.25});
  }
  mesh.add_polygon(ring, 0);
  return mesh;
}

// A marking of a white square (slot 0) and a yellow triangle (slot 1).
Mesh two_colour_marking() {
  Mesh mesh = Mesh::make("Golden_Road_Marking_0", MeshKind::Marking,
                         {core::kMaterialMarkingWhite, core::kMaterialMarkingYellow});
  // Four corners give two triangles and the next polygon one, so the slots per triangle read
  // 0,0,1.
  mesh.add_polygon(std::vector<Point3>{{0, 0, 0.01}, {0.15, 0, 0.01}, {0.15, 3, 0.01}, {0, 3, 0.01}},
                   0);
  mesh.add_polygon(std::vector<Point3>{{1, 0, 0.01}, {1.15, 0, 0.01}, {1.15, 3, 0.01}}, 1);
  return mesh;
}

// Reals have at most six decimals, with trailing zeros and a bare point dropped and never an
// exponent: 1234.5678912 becomes 1234.567891, and 3.0000004 becomes 3. A value that rounds to zero
// loses its minus sign, and NaN or infinity is written as 0, so the text stays a plain number.
TEST(FbxReal, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {2.71, "2.71"},
      {1234.5678912, "1234.567891"},
      {-0.0000004, "0"},
      {1e21, "1000000000000000000000"},
      {-0.0, "0"},
      {3.0000004, "3"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {nan, "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(fbx_real(c.value), c.text) << c.text;
}

TEST(FbxEscape, QuoteLineFeedAndCarriageReturn) {
  // Each quote, line feed or carriage return becomes one underscore, as these would end the string
  // or its line. The tab and the two bytes of the UTF-8 letter pass unchanged.
  EXPECT_EQ(fbx_escape("a\"b\nc\rd\te Z\xC3\xBCrich"), "a_b_c_d\te Z\xC3\xBCrich");
  // The same escape has to reach both objects made from a mesh name, and the creator string too.
  const std::string doc =
      fbx_document(std::vector<Mesh>{triangle_mesh("Q\"u\nl\rr", {0})}, "korvane \"x\"");
  EXPECT_NE(doc.find("\"Geometry::Q_u_l_r\", \"Mesh\" {"), std::string::npos);
  EXPECT_NE(doc.find("\"Model::Q_u_l_r\", \"Mesh\" {"), std::string::npos);
  EXPECT_NE(doc.find("\tCreator: \"korvane _x_\"\n"), std::string::npos);
}

TEST(FbxArrays, LinesOfTwelveRealsAndTwentyFourIntegers) {
  // 39 is three full lines of twelve and a rest of three, so both a full and a short line are
  // covered. A line that continues ends in a comma; the last has none.
  std::vector<double> reals(39);
  for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = static_cast<double>(i) + 0.5;
  std::string out;
  fbx_real_array(out, 2, "Vertices", reals);
  EXPECT_EQ(out,
            "\t\tVertices: *39 {\n"
            "\t\t\ta: 0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5,9.5,10.5,11.5,\n"
            "\t\t\t12.5,13.5,14.5,15.5,16.5,17.5,18.5,19.5,20.5,21.5,22.5,23.5,\n"
            "\t\t\t24.5,25.5,26.5,27.5,28.5,29.5,30.5,31.5,32.5,33.5,34.5,35.5,\n"
            "\t\t\t36.5,37.5,38.5\n"
            "\t\t}\n");
  // 25 is one more than a full line, so the last value stands alone on the second line.
  std::vector<std::int64_t> integers(25);
  for (std::size_t i = 0; i < integers.size(); ++i) integers[i] = -static_cast<std::int64_t>(i);
  out.clear();
  fbx_int_array(out, 3, "UVIndex", integers);
  EXPECT_EQ(out,
            "\t\t\tUVIndex: *25 {\n"
            "\t\t\t\ta: 0,-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13,-14,-15,-16,-17,-18,-19,"
            "-20,-21,-22,-23,\n"
            "\t\t\t\t-24\n"
            "\t\t\t}\n");
  out.clear();
  fbx_int_array(out, 4, "Empty", {});  // any depth but 2 is three tabs
  // An empty array keeps its header and its "a: " line, trailing space included, so the block has
  // the same shape as a filled one.
  EXPECT_EQ(out, "\t\t\tEmpty: *0 {\n\t\t\t\ta: \n\t\t\t}\n");
}

TEST(FbxDocument, ATriangleAsPolygonAndUvIndices) {
  const std::string doc = fbx_document(std::vector<Mesh>{triangle_mesh("T", {0})}, "c");
  // The last corner of a polygon is stored as -index - 1, which marks the polygon's end: corner 2
  // becomes -3. The UV indices run over the same corners but carry no such mark.
  EXPECT_NE(doc.find("\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n"), std::string::npos);
  EXPECT_NE(doc.find("\t\t\tUVIndex: *3 {\n\t\t\t\ta: 0,1,2\n"), std::string::npos);
  // Each corner repeats its vertex's normal: the triangle faces up.
  EXPECT_NE(doc.find("\t\t\tNormals: *9 {\n\t\t\t\ta: 0,0,1,0,0,1,0,0,1\n"), std::string::npos);
}

// Ids count up from 1000001 with no gaps: the geometries, then the models, then the materials,
// then each texture followed by its video. Both meshes name the same row, so they share one
// material.
TEST(FbxDocument, IdsOfTwoMeshesWithOneTexturedMaterial) {
  const std::string doc = fbx_document(
      std::vector<Mesh>{triangle_mesh("A", {0}), triangle_mesh("B", {0})}, "c");
  // One for the global settings, two geometries, two models, one material, two textures and two
  // videos make 10.
  EXPECT_NE(doc.find("\tCount: 10\n"), std::string::npos);
  for (const char* head : {"Geometry: 1000001, \"Geometry::A\"", "Geometry: 1000002, \"Geometry::B\"",
                           "Model: 1000003, \"Model::A\"", "Model: 1000004, \"Model::B\"",
                           "Material: 1000005, \"Material::M_Road_Asphalt\"",
                           "Texture: 1000006, \"Texture::asphalt_02_diff_2k_jpg\"",
                           "Video: 1000007, \"Video::asphalt_02_diff_2k_jpg\"",
                           "Texture: 1000008, \"Texture::asphalt_02_nor_gl_2k_jpg\"",
                           "Video: 1000009, \"Video::asphalt_02_nor_gl_2k_jpg\""}) {
    EXPECT_NE(doc.find(head), std::string::npos) << head;
  }
  // Each line links a child to its parent. Mesh by mesh come the model under the root 0, its
  // geometry and its material; after the meshes come the textures, tied to a named property of the
  // material, each with its video. The shared material 1000005 is linked once to each model.
  EXPECT_EQ(block(doc, "Connections:  {"),
            "Connections:  {\n"
            "\tC: \"OO\",1000003,0\n"
            "\tC: \"OO\",1000001,1000003\n"
            "\tC: \"OO\",1000005,1000003\n"
            "\tC: \"OO\",1000004,0\n"
            "\tC: \"OO\",1000002,1000004\n"
            "\tC: \"OO\",1000005,1000004\n"
            "\tC: \"OP\",1000006,1000005, \"DiffuseColor\"\n"
            "\tC: \"OO\",1000007,1000006\n"
            "\tC: \"OP\",1000008,1000005, \"NormalMap\"\n"
            "\tC: \"OO\",1000009,1000008\n"
            "}\n");
  EXPECT_EQ(doc.substr(doc.size() - 3), "\n}\n");  // nothing after the connections
}

TEST(FbxDocument, MaterialMapping) {
  // The first slot is left without triangles on purpose: the expected value 1 is then the slot's
  // place in the mesh's own list.
  Mesh second = Mesh::make("S", MeshKind::Marking,
                           {core::kMaterialMarkingWhite, core::kMaterialMarkingYellow});
  second.add_polygon(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1);
  // This mesh has a material slot but no polygon, so its geometry is written with nothing in it.
  Mesh bare = Mesh::make("E", MeshKind::Road, {core::kMaterialRoadAsphalt});
  const std::string doc =
      fbx_document(std::vector<Mesh>{second, two_colour_marking(), bare}, "c");
  // The prefix stops right before the value, so each check below adds the one slot it expects and
  // the line's end, which rules out a longer list.
  const std::string all_same =
      "\t\t\tMappingInformationType: \"AllSame\"\n"
      "\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
      "\t\t\tMaterials: *1 {\n\t\t\t\ta: ";
  // Both triangles on the yellow slot: one value, the slot, not the row.
  const std::string s = block(doc, "Geometry: 1000001");
  EXPECT_NE(s.find(all_same + "1\n"), std::string::npos) << s;
  // Two slots used: one slot index per triangle.
  const std::string m = block(doc, "Geometry: 1000002");
  // The square's two triangles use slot 0 and the yellow one slot 1. Once a mesh uses more than
  // one slot, the single value no longer suffices and the count equals the triangles.
  EXPECT_NE(m.find("\t\t\tMappingInformationType: \"ByPolygon\"\n"
                   "\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
                   "\t\t\tMaterials: *3 {\n\t\t\t\ta: 0,0,1\n"),
            std::string::npos)
      << m;
  // No triangles: empty arrays, AllSame 0.
  const std::string e = block(doc, "Geometry: 1000003");
  for (const char* empty : {"\t\tVertices: *0 {\n\t\t\ta: \n\t\t}\n",
                            "\t\tPolygonVertexIndex: *0 {\n\t\t\ta: \n\t\t}\n",
                            "\t\t\tNormals: *0 {\n\t\t\t\ta: \n\t\t\t}\n",
                            "\t\t\tUVIndex: *0 {\n\t\t\t\ta: \n\t\t\t}\n"}) {
    EXPECT_NE(e.find(empty), std::string::npos) << empty;
  }
  EXPECT_NE(e.find(all_same + "0\n"), std::string::npos) << e;
  // Materials by row: 0 (asphalt), 1, 2; the model's connections follow its own slots.
  EXPECT_NE(doc.find("\tC: \"OO\",1000008,1000004\n\tC: \"OO\",1000009,1000004\n"),
            std::string::npos);
  // Three meshes take ids 1000001 to 1000006, so the materials start at 1000007 with the asphalt.
  // The mesh without triangles is model 1000006 and is still linked to its material.
  EXPECT_NE(doc.find("\tC: \"OO\",1000007,1000006\n"), std::string::npos);
}

// The values follow 100 * (1 - roughness), held between 2 and 100: 0.85 gives 15, 0.99 would give
// 1 and is raised to 2, and -0.5 would give 150 and is cut to 100.
TEST(FbxDocument, ShininessFromRoughness) {
  const struct {
    double roughness;
    const char* text;
  } cases[] = {{0.85, "15"}, {0.6, "40"}, {0.05, "95"}, {1.0, "2"}, {-0.5, "100"}, {0.99, "2"}};
  // Comparing the written text hides the last bits of the floating-point result, as 1 - 0.85 is
  // not exactly 0.15.
  for (const auto& c : cases) EXPECT_EQ(fbx_real(fbx_shininess(c.roughness)), c.text);
}

TEST(FbxDocument, MaterialsAndTexturesOfTheRowsUsed) {
  // The marking mesh is given first, yet the asphalt gets the first material id: materials are
  // ordered by row and not by first use.
  const std::string doc = fbx_document(
      std::vector<Mesh>{triangle_mesh("A", {core::kMaterialMarkingWhite}),
                        triangle_mesh("B", {core::kMaterialRoadAsphalt})},
      "c");
  EXPECT_EQ(block(doc, "Material: 1000005"),
            "\tMaterial: 1000005, \"Material::M_Road_Asphalt\", \"\" {\n"
            "\t\tVersion: 102\n"
            "\t\tShadingModel: \"phong\"\n"
            "\t\tMultiLayer: 0\n"
            "\t\tProperties70:  {\n"
            "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",0.21,0.21,0.22\n"
            "\t\t\tP: \"ShininessExponent\", \"Number\", \"\", \"A\",15\n"
            "\t\t\tP: \"SpecularColor\", \"Color\", \"\", \"A\",0.1,0.1,0.1\n"
            "\t\t}\n"
            "\t}\n");
  EXPECT_NE(doc.find("Material: 1000006, \"Material::M_RoadMarking_White\""), std::string::npos);
  // The asphalt's diffuse, then its normal map; its roughness map gives nothing.
  const std::size_t diff = doc.find("\t\tFileName: \"Textures/asphalt_02_diff_2k.jpg\"\n");
  // The two file names are looked up separately so that their positions can be compared; the
  // asserts keep npos out of that comparison.
  const std::size_t nor = doc.find("\t\tFileName: \"Textures/asphalt_02_nor_gl_2k.jpg\"\n");
  ASSERT_NE(diff, std::string::npos);
  ASSERT_NE(nor, std::string::npos);
  EXPECT_LT(diff, nor);
  // The search covers the whole document, so the roughness map may leave neither an object, a file
  // name nor a link behind.
  EXPECT_EQ(doc.find("rough"), std::string::npos);
  // Two meshes and two materials use the ids up to 1000006. The diffuse texture is then 1000007
  // with its video 1000008, and the normal map is 1000009.
  EXPECT_NE(doc.find("\tC: \"OP\",1000007,1000005, \"DiffuseColor\"\n"), std::string::npos);
  EXPECT_NE(doc.find("\tC: \"OP\",1000009,1000005, \"NormalMap\"\n"), std::string::npos);
  // Untextured only: no texture, no video, and neither object type.
  const std::string plain =
      fbx_document(std::vector<Mesh>{triangle_mesh("A", {core::kMaterialMarkingWhite})}, "c");
  // The bare word also catches an object type in the definitions, which would be wrong with no
  // such object to count.
  EXPECT_EQ(plain.find("Texture"), std::string::npos);
  EXPECT_EQ(plain.find("Video"), std::string::npos);
  // Global settings, one geometry, one model and one material.
  EXPECT_NE(plain.find("\tCount: 4\n"), std::string::npos);
}

// Each mesh breaks one rule of the writer: a triangle's vertex index must be below the vertex
// count (3 of 3 here), its slot below the slot count (1 of 1), a slot's row inside the material
// table, and the UVs must be complete.
TEST(FbxDocument, ABrokenMeshIsAFault) {
  Mesh past_vertices = triangle_mesh("A", {0});
  past_vertices.triangles[0][2] = 3;
  Mesh past_slots = triangle_mesh("B", {0});
  past_slots.triangle_slot[0] = 1;
  Mesh past_rows = triangle_mesh("C", {29});
  Mesh short_uvs = triangle_mesh("D", {0});
  short_uvs.uvs.pop_back();
  for (const Mesh& broken : {past_vertices, past_slots, past_rows, short_uvs}) {
    // A sound mesh stands first, so the check has to reach past the first mesh to find the broken
    // one.
    const std::vector<Mesh> meshes{triangle_mesh("OK", {0}), broken};
    EXPECT_THROW(fbx_document(meshes, "c"), support::InternalFault) << broken.name;
    // Both entry points must refuse the mesh, as a caller may use either one without the other.
    EXPECT_THROW(fbx_document_pieces(meshes, "c"), support::InternalFault) << broken.name;
  }
}

TEST(FbxDocument, NoMeshesAgainstItsGolden) {
  const std::string doc = fbx_document({}, "korvane 0.32.2");
  expect_carla_golden("fbx_empty.fbx", doc);
  // With no meshes the definitions still count the global settings, and the sections after them
  // are present but empty.
  EXPECT_NE(doc.find("Definitions:  {\n\tVersion: 100\n\tCount: 1\n"
                     "\tObjectType: \"GlobalSettings\" {\n\t\tCount: 1\n\t}\n}\n"),
            std::string::npos);
  EXPECT_NE(doc.find("Objects:  {\n}\n"), std::string::npos);
  EXPECT_NE(doc.find("Connections:  {\n}\n"), std::string::npos);
}

TEST(FbxDocument, TwoMeshesAgainstTheirGoldenAsOneTextOrPieces) {
  const std::vector<Mesh> meshes{asphalt_13gon(), two_colour_marking()};
  const std::string doc = fbx_document(meshes, "korvane 0.32.2");
  expect_carla_golden("fbx_two_meshes.fbx", doc);
  // The pieces are only another way to hold the same document: joined in order they must equal the
  // single text byte for byte.
  const std::vector<std::string> pieces = fbx_document_pieces(meshes, "korvane 0.32.2");
  EXPECT_EQ(pieces.size(), 4u);  // head, one a mesh, the rest
  EXPECT_EQ(support::join_pieces(pieces), doc);
  // 13 vertices: 39 reals on lines of 12, 12, 12 and 3.
  const std::string vertices = block(doc, "Vertices: *39 {");
  std::vector<std::size_t> per_line;
  // Skipping the three characters of "a: " puts the position on the first value; later lines have
  // only tabs before theirs.
  std::size_t at = vertices.find("a: ") + 3;
  while (true) {
    const std::size_t end = vertices.find('\n', at);
    const std::string row = vertices.substr(at, end - at);
    // The closing brace of the array ends the walk, and the block is known to hold one, so the
    // loop terminates.
    if (row.find('}') != std::string::npos) break;
    // A full line ends in a comma and has as many commas as values. The last line has one comma
    // fewer than values, so it gets one more: two commas mean three values.
    per_line.push_back(static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) +
                       (row.back() == ',' ? 0 : 1));
    at = vertices.find_first_not_of('\t', end + 1);
  }
  EXPECT_EQ(per_line, (std::vector<std::size_t>{12, 12, 12, 3}));
}

// A bumpy grid of `columns` x `rows` quads, two triangles each: its vertex normals all differ.
Mesh bumpy_grid(std::string name, int columns, int rows) {
  Mesh mesh = Mesh::make(std::move(name), MeshKind::Ground, {core::kMaterialTerrainGrass});
  std::vector<Point3> left;
  std::vector<Point3> right;
  for (int r = 0; r < rows; ++r) {
    left.clear();
    right.clear();
    for (int c = 0; c <= columns; ++c) {
      // The height depends only on the column and the row line, so the far edge of one strip and
      // the near edge of the next have equal points and the surface has no steps.
      const auto height = [&](int row) { return 0.37 * std::sin(0.7 * c + 1.3 * row) + 0.01 * c; };
      // The strip runs along +x, so the edge with the larger y is the left one.
      left.push_back({0.5 * c, 0.5 * (r + 1), height(r + 1)});
      right.push_back({0.5 * c, 0.5 * r, height(r)});
    }
    mesh.add_strip(left, right, 0);
  }
  return mesh;
}

// Each corner's normal is its vertex's: the Normals array of a small mesh and of a large one
// (written in runs on several threads) as the values one by one would be written.
TEST(FbxDocument, NormalsAtEveryCornerOfSmallAndLargeMeshes) {
  const std::vector<Mesh> meshes{bumpy_grid("Small", 7, 3), bumpy_grid("Large", 90, 50)};
  // 90 x 50 quads give 9000 triangles, above the bound, while the small grid has 42. The assert
  // stops the test from passing on two small meshes if the grid is changed.
  ASSERT_GE(meshes[1].triangles.size(), 8192u);  // written as a large mesh
  const std::string doc = fbx_document(meshes, "korvane 0.32.2");
  // Both geometries hold a Normals array, so the large one's has to be searched from its own
  // start.
  const std::size_t large_at = doc.find("\"Geometry::Large\"");
  ASSERT_NE(large_at, std::string::npos);
  for (const Mesh& mesh : meshes) {
    const std::vector<Point3> normals = mesh.vertex_normals();
    std::vector<double> values;
    for (const core::Triangle& triangle : mesh.triangles) {
      for (const std::uint32_t v : triangle) {
        // Three values per corner make nine per triangle. Vertices shared by triangles are
        // repeated in triangle order, so a run written out of place or with a wrong joint would
        // change the text.
        values.insert(values.end(), {normals[v].x, normals[v].y, normals[v].z});
      }
    }
    std::string expected;
    // Depth 3 gives the header the same three tabs as in the document, which the block keeps from
    // its first line.
    fbx_real_array(expected, 3, "Normals", values);
    // The loop variable is a reference, so its address tells which of the two meshes it is.
    const std::size_t from = &mesh == &meshes[0] ? 0 : large_at;
    EXPECT_EQ(block(doc.substr(from), "Normals: *"), expected) << mesh.name;
  }
}

}  // namespace
}  // namespace korvane::carla
