// The ASCII FBX reader: nodes, values, errors with their offsets, hostile inputs, the meshes of
// a document and their plan shapes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/number.hpp"
#include "viewer/fbx_meshes.hpp"
#include "viewer/fbx_nodes.hpp"
#include "viewer/mesh_plan_shapes.hpp"
#include "viewer/shape_text.hpp"

namespace korvane::viewer {
namespace {

using Texts = std::vector<std::string>;

// The three kinds are tried in turn and the array is dereferenced without a check, so a property
// must hold a number, a text or an array. Quotes keep the text `Y` apart from a number. As `out`
// starts as `[`, a size above 1 means that a value has already been written and a space is due.
std::string property_text(const FbxProperty& property) {
  if (const double* number = property.number()) return support::shortest(*number);
  if (const std::string* text = property.text()) return "\"" + *text + "\"";
  std::string out = "[";
  for (const double v : *property.array()) out += (out.size() > 1 ? " " : "") + support::shortest(v);
  return out + "]";
}

// "Name(1,"a",[1 2]){Child()}": a node with its properties and children.
std::string node_text(const FbxNode& node) {
  // Parentheses are printed even without properties, but braces need at least one child, so a node
  // with an empty block and a node with no block give the same text.
  std::string out = node.name + "(";
  for (std::size_t i = 0; i < node.properties.size(); ++i) {
    out += (i ? "," : "") + property_text(node.properties[i]);
  }
  out += ")";
  if (!node.children.empty()) {
    out += "{";
    for (const FbxNode& child : node.children) out += node_text(child);
    out += "}";
  }
  return out;
}

// The nodes' texts, or "error: {message}".
Texts parsed(std::string_view text) {
  std::size_t position = 0;
  // The position reached is not looked at here. When an unmatched `}` ends the list the read still
  // succeeds and the rest of the text goes unnoticed, which is why `B: 2` is absent from one
  // expected result below.
  auto nodes = parse_fbx_nodes(text, position, 0);
  if (!nodes) return {"error: " + nodes.error().message()};
  Texts out;
  for (const FbxNode& node : *nodes) out.push_back(node_text(node));
  return out;
}

// Every block opened is closed again, so depth alone decides the result: 16 blocks are read and 17
// are refused.
std::string nested(int blocks) {
  std::string text;
  for (int i = 0; i < blocks; ++i) text += "N: {\n";
  for (int i = 0; i < blocks; ++i) text += "}\n";
  return text;
}

// The count after `*` does not bind the values: `*9` with one value gives `[1]`, and a count too
// large to hold still gives all three. Inside an array a token that is no number is dropped, as
// `x` is from `1, x, 2`, while among plain properties it becomes text, as `-` does. A byte that is
// not UTF-8 turns into U+FFFD.
TEST(FbxNodes, Documents) {
  const struct {
    std::string text;
    Texts nodes;
  } cases[] = {
      {"", {}},
      {" \t\r\n\f; FBX 7.4.0 project file\n;; more\n", {}},
      {"A: 1\n}\nB: 2\n", {"A(1)"}},
      {"A: 1 }", {"A(1)"}},
      {"Vertices: *6 {\n\ta: 0,0,0,1,0,0\n}\n", {"Vertices([0 0 0 1 0 0])"}},
      {"Vertices: *6 {0,0,0,1,0,0}", {"Vertices([0 0 0 1 0 0])"}},
      {"V: *3 {\n a : 1, x, 2 }", {"V([1 2])"}},
      {"V: *9 { a: 1 }", {"V([1])"}},
      {"V: * ; the count is empty\n {a:}", {"V([])"}},
      // A `{` among the values is stepped over.
      {"V: *3 {a: 1,{2}", {"V([1 2])"}},
      {"V: *99999999999999999999 {a: 1,2,3}", {"V([1 2 3])"}},
      {"Model: 123, \"Model::Road_Road_1\", \"Mesh\" {\n}\n",
       {"Model(123,\"Model::Road_Road_1\",\"Mesh\")"}},
      {"Model: 123, \"Model::Road_Road_1\", \"Mesh\" {\n\tVersion: 232\n}",
       {"Model(123,\"Model::Road_Road_1\",\"Mesh\"){Version(232)}"}},
      {"P: \"a;b\", 1 ; the rest: \"of the line\n", {"P(\"a;b\",1)"}},
      {"S: \"x,{};\"\"\"\n", {"S(\"x,{};\",\"\")"}},
      {"Y: Y, -, 1e3, .5, nan\n", {"Y(\"Y\",\"-\",1000,0.5,NaN)"}},
      {"  Spaced Name \t: 1\r\n", {"Spaced Name(1)"}},
      {": 1", {"(1)"}},
      {"Bad: \"\xff\"", {"Bad(\"\xEF\xBF\xBD\")"}},
      {nested(16), {"N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N(){N()}}}}}}}}}}}}}}}"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.nodes) << c.text;
}

// Offsets count bytes from 0. For a name they give its first byte; for a string, the byte after
// its opening quote, so the quote at 6 in `S: 1, "open` is reported as 7. A string has to close on
// its own line. A count that overflows is reported as 0, and of several open nodes the innermost
// is the one named.
TEST(FbxNodes, Faults) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {nested(17), "the FBX document nests more than 16 deep"},
      // A `{` on the line after its node is no children block but a name without a colon.
      {"Model: 123, \"Model::Road_Road_1\", \"Mesh\"\n{\n}\n",
       "an FBX node name with no colon after it, at byte 41"},
      {"\n  Objects {\n}", "an FBX node name with no colon after it, at byte 3"},
      {"A: 1\nB\nC: 2", "an FBX node name with no colon after it, at byte 5"},
      {"A: 1\nB }", "an FBX node name with no colon after it, at byte 5"},
      {"A: 1\nObje", "the FBX document ends in the middle of a node name"},
      {"S: 1, \"open\n\"", "an FBX string is never closed, from byte 7"},
      {"S: \"open", "an FBX string is never closed, from byte 4"},
      {"V: *12 x", "an FBX array of 12 has no body"},
      {"V: *", "an FBX array of 0 has no body"},
      {"V: *99999999999999999999 1,2,3", "an FBX array of 0 has no body"},
      {"V: *2 {a: 1, 2", "the FBX document ends in the middle of an array"},
      {"Objects: {\n\tModel: 1 {\n\t}\n", "the FBX node `Objects` is never closed"},
      {"Objects: {\n\tModel: 1 {\n", "the FBX node `Model` is never closed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parsed(c.text), Texts{"error: the file could not be read: " + c.message}) << c.text;
  }
}

// An unmatched `}` is not consumed, so that whoever opened the block can see it and close it. `A:
// 1` and its newline take bytes 0 to 4, which leaves the position at 5.
TEST(FbxNodes, ReadingAdvancesThePosition) {
  const std::string text = "A: 1\n}\nB: 2";
  std::size_t position = 0;
  ASSERT_TRUE(parse_fbx_nodes(text, position, 0));
  EXPECT_EQ(position, 5u);  // the `}` left for the caller
}

// A token is a number only if all of it parses as one: `1e`, `0x10` and `1_000` stay text, while
// `1e999` overflows to infinity. Quotes have no meaning at this level and are kept as ordinary
// characters, and a `;` inside a token does not end it.
TEST(FbxValue, NumberSyntax) {
  const struct {
    std::string token;
    std::string value;  // a number's shortest text, or the quoted text
  } cases[] = {
      {"0", "0"},          {"-1.5", "-1.5"},     {"+.5", "0.5"},      {"1.", "1"},
      {"2e3", "2000"},     {"2E-1", "0.2"},      {"-inf", "-inf"},    {"Infinity", "inf"},
      {"NaN", "NaN"},      {"1e999", "inf"},     {"Y", "\"Y\""},      {".", "\".\""},
      {"+", "\"+\""},      {"1e", "\"1e\""},     {"0x10", "\"0x10\""}, {"1_000", "\"1_000\""},
      {"1;2", "\"1;2\""},  {"\"q\"", "\"\"q\"\""},
  };
  for (const auto& c : cases) {
    // Each of these ends the token without being consumed, so the position must equal the token's
    // length whichever one follows. The empty entry is the end of the text.
    for (const std::string_view end : {"", " ", ",", "\t", "\r", "\n", "{", "}"}) {
      const std::string text = c.token + std::string(end);
      std::size_t position = 0;
      EXPECT_EQ(property_text(read_fbx_value(text, position)), c.value) << c.token;
      EXPECT_EQ(position, c.token.size()) << c.token;
    }
  }
  // Starting on a delimiter yields an empty text and no movement, so a loop around this call has
  // to step past the delimiter itself or it would run forever.
  std::size_t position = 1;
  EXPECT_EQ(property_text(read_fbx_value("a{", position)), "\"\"");  // an empty token
  EXPECT_EQ(position, 1u);
}

TEST(FbxNodes, HostileInputs) {
  // 10^6 nested blocks stop at the depth message; no recursion past depth 17.
  std::string deep;
  // None of these blocks is closed, yet the depth message is expected: the limit has to be checked
  // on the way down, before the end of the text is reached.
  for (int i = 0; i < 1'000'000; ++i) deep += "N:{";
  EXPECT_EQ(parsed(deep), Texts{"error: the file could not be read: the FBX document nests more "
                                "than 16 deep"});
  // A `{` with no name and colon before it opens no block, so this run fails on its first byte
  // instead of nesting.
  std::string braces(1'000'000, '{');
  EXPECT_EQ(parsed(braces), Texts{"error: the file could not be read: an FBX node name with no "
                                  "colon after it, at byte 0"});
}

// Both arrays declare `*1` whatever they hold, which works because the reader takes the values it
// finds and not the count.
std::string object_text(const std::string& vertices, const std::string& indices) {
  return "\t\tVertices: *1 {\n\t\t\ta: " + vertices + "\n\t\t}\n\t\tPolygonVertexIndex: *1 {\n" +
         "\t\t\ta: " + indices + "\n\t\t}\n";
}

struct GeometryText {
  // Pasted into the document as it stands, so it may be a number such as `1e300` or a text that
  // brings its own quotes.
  std::string id;
  std::string name;  // the second property, quoted; none when empty
  std::string vertices = "0,0,0, 1,0,0, 1,1,0";
  // A negative index ends its polygon and stands for vertex -i - 1, so -3 is vertex 2 and this is
  // the triangle 0 1 2.
  std::string indices = "0,1,-3";
};

// A document of geometries, models, materials and "OO" connections.
std::string document(const std::vector<GeometryText>& geometries, const std::string& others,
                     const std::string& connections) {
  std::string text = "; FBX 7.4.0 project file\nFBXHeaderExtension: {\n}\nObjects: {\n";
  for (const GeometryText& g : geometries) {
    // An empty name leaves out the `"Mesh"` property as well, so that the geometry has its
    // identifier and nothing else.
    text += "\tGeometry: " + g.id + (g.name.empty() ? "" : ", \"" + g.name + "\", \"Mesh\"") +
            " {\n" + object_text(g.vertices, g.indices) + "\t}\n";
  }
  text += others + "}\nConnections: {\n" + connections + "}\n";
  return text;
}

// A document that does not parse is recorded as a failure and gives an empty list. The test
// carries on, but a case that expects no meshes cannot pass by accident.
std::vector<FbxMesh> meshes_of(const std::string& text) {
  std::size_t position = 0;
  auto nodes = parse_fbx_nodes(text, position, 0);
  if (!nodes) {
    ADD_FAILURE() << nodes.error().message();
    return {};
  }
  return fbx_meshes(*nodes);
}

// "name: [0 1 2] [..] | material, ..."
std::string mesh_text(const FbxMesh& mesh) {
  std::string out = mesh.name + ":";
  for (const auto& polygon : mesh.polygons) {
    out += " [";
    for (std::size_t i = 0; i < polygon.size(); ++i) out += (i ? " " : "") + std::to_string(polygon[i]);
    out += "]";
  }
  if (!mesh.materials.empty()) {
    out += " |";
    for (const std::string& m : mesh.materials) out += " " + m;
  }
  return out;
}

Texts mesh_texts(const std::string& text) {
  Texts out;
  for (const FbxMesh& mesh : meshes_of(text)) out.push_back(mesh_text(mesh));
  return out;
}

// The name is the second property, from after its first `::` on, so `Geometry::a::b` gives `a::b`.
// A bare `::` gives an empty name, which is not the same as the missing name of an object whose
// second property is absent or no text.
TEST(FbxObjectName, Table) {
  const struct {
    std::vector<FbxProperty> properties;
    std::optional<std::string> name;
  } cases[] = {
      {{{1.0}, {std::string("Model::Road_Road_3")}}, "Road_Road_3"},
      {{{1.0}, {std::string("Kerb")}}, "Kerb"},
      {{{1.0}, {std::string("Geometry::a::b")}}, "a::b"},
      {{{1.0}, {std::string("::")}}, ""},
      {{{1.0}, {2.0}}, std::nullopt},
      {{{1.0}}, std::nullopt},
      {{{std::string("only")}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fbx_object_name(c.properties), c.name);
}

// A connection lists the child first and the parent second: `1,10` puts geometry 1 under model 10.
// In the first case geometry 1 is also put under model 11, but the earlier connection names the
// mesh. Material 21 is connected before 20, so yellow comes before asphalt, and the unknown object
// 99 adds nothing.
TEST(FbxMeshes, NamesMaterialsAndConnections) {
  const std::string models =
      "\tModel: 10, \"Model::Road_Road_0\", \"Mesh\" {\n\t}\n"
      "\tMaterial: 20, \"Material::M_Road_Asphalt\", \"\" {\n\t}\n"
      "\tMaterial: 21, \"Material::M_Marking_Yellow\", \"\" {\n\t}\n"
      "\tModel: 11, \"Model::Replaced\", \"Mesh\" {\n\t}\n"
      "\tModel: 11, \"Model::Road_Marking_0\", \"Mesh\" {\n\t}\n";
  const struct {
    std::string what;
    std::vector<GeometryText> geometries;
    std::string connections;
    Texts meshes;
  } cases[] = {
      {"named after its model, materials in connection order",
       {{"1", "Geometry::G1"}},
       "\tC: \"OO\",1,10\n\tC: \"OO\",21,10\n\tC: \"OO\",1,11\n\tC: \"OO\",20,10\n"
       "\tC: \"OP\",20,10, \"DiffuseColor\"\n\tC: \"OO\",99,10\n",
       {"Road_Road_0: [0 1 2] | M_Marking_Yellow M_Road_Asphalt"}},
      {"unconnected: its own name", {{"1", "Geometry::Kerb"}}, "", {"Kerb: [0 1 2]"}},
      {"no name at all", {{"1", ""}}, "\tC: \"OO\",1,20\n", {": [0 1 2]"}},
      {"a parent that is no model", {{"1", "Geometry::G"}}, "\tC: \"OO\",1,20\n", {"G: [0 1 2]"}},
      {"a later model replaces an earlier one", {{"2", ""}}, "\tC: \"OO\",2,11\n",
       {"Road_Marking_0: [0 1 2]"}},
      {"ignored connections", {{"1", "Geometry::G"}},
       "\tC: \"OO\",1\n\tC: \"OO\",\"1\",10\n\tC: \"oo\",1,10\n\tC: \"OP\",1,10\n", {"G: [0 1 2]"}},
      {"a geometry whose id is no number", {{"\"x\"", "Geometry::G"}}, "", {}},
      {"documents order", {{"2", "Geometry::B"}, {"1", "Geometry::A"}}, "",
       {"B: [0 1 2]", "A: [0 1 2]"}},
      // Identifiers saturate (and NaN is 0) the same way in objects and connections.
      {"huge and NaN identifiers",
       {{"1e300", "Geometry::G"}, {"NaN", "Geometry::H"}, {"-1e300", "Geometry::I"}},
       "\tC: \"OO\",1e301,9.3e18\n\tC: \"OO\",-nan,0\n\tC: \"OO\",-1e300,-9.3e18\n",
       {"Big: [0 1 2]", "Zero: [0 1 2]", "Small: [0 1 2]"}},
  };
  // These models are found through the saturated identifiers. 1e19, 1e300, 1e301 and 9.3e18 all
  // exceed the largest 64-bit integer, about 9.22e18, and so meet at that value; 0.5 is cut to 0,
  // where NaN lands too; -inf, -1e300 and -9.3e18 meet at the smallest.
  const std::string extremes =
      "\tModel: 1e19, \"Model::Big\", \"Mesh\" {\n\t}\n"
      "\tModel: 0.5, \"Model::Zero\", \"Mesh\" {\n\t}\n"
      "\tModel: -inf, \"Model::Small\", \"Mesh\" {\n\t}\n";
  for (const auto& c : cases) {
    EXPECT_EQ(mesh_texts(document(c.geometries, models + extremes, c.connections)), c.meshes)
        << c.what;
  }
  // Converting NaN or an out-of-range double straight to an integer is undefined in C++, so these
  // inputs need fixed results of their own. Ordinary fractions are cut towards zero, which makes
  // -2.9 into -2 and not -3.
  EXPECT_EQ(fbx_identifier(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(fbx_identifier(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(fbx_identifier(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(fbx_identifier(-2.9), -2);
}

// A polygon needs its closing negative index and at least three corners left. In the first case
// `7, 8` is never closed and is dropped; `0, -2` closes with two corners and is dropped too. An
// index past the end still closes its polygon: -10 means vertex 9, leaving only 0 and 1. Fractions
// are cut first, so -3.5 acts as -3.
TEST(FbxMeshes, VerticesAndPolygons) {
  const std::string six = "0,0,0, 1,0,0, 1,1,0, 2,0,0, 3,0,0, 3,1,0";
  const struct {
    std::string vertices;
    std::string indices;
    Texts meshes;
  } cases[] = {
      {six, "0, 1, -3, 3, 4, -6, 7, 8", {"G: [0 1 2] [3 4 5]"}},
      {six, "0, -2", {"G:"}},
      // An index past the vertices is skipped; the polygon keeps the rest.
      {six, "0, 9, 1, 2, -4, 0, 1, -10", {"G: [0 1 2 3]"}},
      {six + ", 7, 8, 9", "0, 1, -7", {"G: [0 1 6]"}},
      {six, "0, 1.9, -3.5", {"G: [0 1 2]"}},
      {"", "0, 1, -3", {"G:"}},
  };
  for (const auto& c : cases) {
    GeometryText g{"1", "Geometry::G", c.vertices, c.indices};
    EXPECT_EQ(mesh_texts(document({g}, "", "")), c.meshes) << c.indices;
  }
  // 20 numbers make six vertices with two numbers over.
  const auto meshes = meshes_of(document({{"1", "G", six + ", 7, 8", "0,1,-3"}}, "", ""));
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].vertices.size(), 6u);  // the two numbers left over are no vertex
  EXPECT_EQ(meshes[0].vertices[5], (core::Point3{3, 1, 0}));

  // Geometries without their arrays, or with no Array first, give no mesh.
  const std::string broken =
      "Objects: {\n"
      "\tGeometry: 1, \"Geometry::NoIndices\" {\n\t\tVertices: *3 {a: 0,0,0}\n\t}\n"
      "\tGeometry: 2, \"Geometry::NoVertices\" {\n\t\tPolygonVertexIndex: *3 {a: 0,1,-3}\n\t}\n"
      "\tGeometry: 3, \"Geometry::Text\" {\n\t\tVertices: \"a\"\n"
      "\t\tPolygonVertexIndex: *3 {a: 0,1,-3}\n\t}\n"
      "\tGeometry: 4, \"Geometry::Empty\" {\n\t\tVertices:\n"
      "\t\tPolygonVertexIndex: *3 {a: 0,1,-3}\n\t}\n"
      "\tGeometry: 5, \"Geometry::First\" {\n\t\tVertices: *3 {a: 0,0,0}\n"
      "\t\tVertices: 1\n\t\tPolygonVertexIndex: *3 {a: 0,1,-3}\n\t}\n"
      "}\n";
  // The fifth geometry has two `Vertices` nodes and the first one counts. Its single vertex leaves
  // one corner of `0,1,-3`, so the polygon goes but the mesh stays, with its name and no polygons.
  EXPECT_EQ(mesh_texts(broken), Texts{"First:"});
  EXPECT_EQ(mesh_texts("Connections: {\n}\nObject: {\n}\n"), Texts{});
}

TEST(FbxMeshes, TenMillionIndicesPastTheVertices) {
  std::string indices;
  indices.reserve(40'000'000);
  // With one vertex, both 5 and -9 (vertex 8) are out of range, so five million polygons are
  // closed with no corner in them. The final 0 is a valid index, but nothing closes its polygon.
  for (int i = 0; i < 10'000'000; ++i) indices += i % 2 ? "-9," : "5,";
  indices += "0";
  const auto meshes = meshes_of(document({{"1", "Geometry::G", "0,0,0", indices}}, "", ""));
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_TRUE(meshes[0].polygons.empty());
}

FbxMesh mesh(std::vector<core::Point3> vertices, std::vector<std::vector<std::size_t>> polygons) {
  return FbxMesh{"m", std::move(vertices), std::move(polygons), {}};
}

// `substr(1)` removes the character in front of the first point, so that a ring begins with its
// coordinates. It throws on an empty string, so `points_text` has to return at least one
// character.
Texts rings(const std::vector<std::vector<Point>>& list) {
  Texts out;
  for (const auto& ring : list) out.push_back(fixtures::points_text(ring).substr(1));
  return out;
}

// A unit cube of twelve triangles, each with vertices of its own (as assimp writes them) when
// `split`, else on eight shared corners.
FbxMesh cube(bool split) {
  const std::vector<core::Point3> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each quad is wound so that its normal points out of the cube. Two neighbouring faces therefore
  // run along their common edge in opposite directions, and every edge belongs to exactly two
  // faces.
  const std::vector<std::vector<std::size_t>> quads{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  FbxMesh out = mesh({}, {});
  if (!split) out.vertices = corners;
  for (const auto& q : quads) {
    for (const auto& t : {std::vector<std::size_t>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
      if (!split) {
        out.polygons.push_back(t);
        continue;
      }
      std::vector<std::size_t> own;
      for (const std::size_t v : t) {
        // The index is taken before the push, while the size is still the position that the new
        // vertex will get. The split cube ends with 36 vertices, three for each triangle.
        own.push_back(out.vertices.size());
        out.vertices.push_back(corners[v]);
      }
      out.polygons.push_back(own);
    }
  }
  return out;
}

TEST(MeshPlanShapes, FacesAndOutlines) {
  // 0.4 micrometres on each axis puts the vertex (near, -near, near) about 0.69 micrometres from
  // the origin, within welding distance.
  const double near = 1e-6 * 0.4;
  // Open surfaces give outlines. In the flat quad both triangles use the edge 0-2, which drops out
  // and leaves one ring of four edges. Quads that meet in a single corner keep separate rings,
  // since they have no edge in common.
  const struct {
    std::string what;
    FbxMesh mesh;
    Texts faces;
    Texts outlines;
  } cases[] = {
      {"a flat quad", mesh({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 3}}),
       {}, {"0,0 4,0 4,2 0,2"}},
      // Each triangle with its own vertices, one micrometre apart at most: welded.
      {"a quad of unshared vertices",
       mesh({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {near, -near, near}, {4 - near, 2, 0}, {0, 2, near}},
            {{0, 1, 2}, {3, 4, 5}}),
       {}, {"0,0 4,0 4,2 0,2"}},
      {"vertices two micrometres apart are not welded",
       mesh({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2e-6, 0}, {4, 2, 0}, {0, 2, 0}},
            {{0, 1, 2}, {3, 4, 5}}),
       {}, {"0,0 4,0 4,2", "4,2 0,0.000002 0,2"}},
      {"two quads sharing one corner",
       mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
            {{0, 1, 2, 3}, {2, 4, 5, 6}}),
       {}, {"0,0 1,0 1,1 0,1", "1,1 2,1 2,2 1,2"}},
      {"a lone triangle and a degenerate one",
       mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{0, 1, 2}, {0, 3, 1}}), {},
       {"0,0 0,1 1,0"}},
      {"no polygons", mesh({{0, 0, 0}}, {}), {}, {}},
  };
  for (const auto& c : cases) {
    const MeshPlanShapes shapes = mesh_plan_shapes(c.mesh);
    EXPECT_EQ(rings(shapes.faces), c.faces) << c.what;
    EXPECT_EQ(rings(shapes.outlines), c.outlines) << c.what;
  }
  // The split cube has to be welded before its edges can be paired; otherwise each triangle would
  // look open and give an outline. A closed surface gives its 12 triangles as faces, and the
  // first, corners 0 3 2, shows that z is dropped.
  for (const bool split : {false, true}) {
    const MeshPlanShapes shapes = mesh_plan_shapes(cube(split));
    EXPECT_EQ(shapes.faces.size(), 12u);
    EXPECT_TRUE(shapes.outlines.empty());
    EXPECT_EQ(rings(shapes.faces)[0], "0,0 0,1 1,1");
  }
  // A closed cube beside an open quad in one mesh: both lists.
  FbxMesh both = cube(false);
  // Read before the four vertices are added, so it is the index of the first of them, 8. The quad
  // shares no vertex with the cube, and the two are judged separately although they are in one
  // mesh.
  const std::size_t base = both.vertices.size();
  for (const core::Point3 v : {core::Point3{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}) {
    both.vertices.push_back(v);
  }
  both.polygons.push_back({base, base + 1, base + 2, base + 3});
  const MeshPlanShapes shapes = mesh_plan_shapes(both);
  EXPECT_EQ(shapes.faces.size(), 12u);
  EXPECT_EQ(rings(shapes.outlines), Texts{"5,0 6,0 6,1 5,1"});
}

TEST(MeshPlanShapes, AStarOfManyQuads) {
  // Every quad touches the centre: one vertex with thousands of neighbours.
  FbxMesh star = mesh({{0, 0, 0}}, {});
  constexpr int kQuads = 20'000;
  for (int k = 0; k < kQuads; ++k) {
    const double a = 2 * M_PI * k / kQuads;
    const std::size_t base = star.vertices.size();
    star.vertices.push_back({std::cos(a), std::sin(a), 0});
    star.vertices.push_back({2 * std::cos(a), 2 * std::sin(a), 1.0 * k});
    // The third corner lies 1e-3 radians on, about 3.18 steps of 2π / 20,000, so it misses the
    // nearest first corner of another quad by roughly 6e-5. That is far beyond welding distance,
    // and the centre stays the one shared vertex.
    star.vertices.push_back({std::cos(a + 1e-3), std::sin(a + 1e-3), 0});
    star.polygons.push_back({0, base, base + 1, base + 2});
  }
  const MeshPlanShapes shapes = mesh_plan_shapes(star);
  EXPECT_TRUE(shapes.faces.empty());
  // One ring for each quad: the rings must be kept apart at the centre, where 40,000 edges meet.
  EXPECT_EQ(shapes.outlines.size(), static_cast<std::size_t>(kQuads));
}

}  // namespace
}  // namespace korvane::viewer
