/*
 * Checks how a directory or the raw text of SUMO plain-XML files becomes a Drawing, and how faults
 * come back as error messages. Most tests hand XML text to draw_sumo_network, directly or through
 * draw, and compare the flattened list from shape_texts, so both the geometry and the order of
 * shapes are fixed. The first test goes through the disk with find_sumo_files and sumo_drawing,
 * and two tests call collect_xml_elements directly to pin how elements and attributes are read.
 * The notes are compared word for word, including their singular and plural forms.
 */
#include "viewer/sumo_drawing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "viewer/shape_text.hpp"

namespace korvane::viewer {
namespace {

using fixtures::shape_texts;
using korvane::fixtures::TempDir;
using Texts = std::vector<std::string>;

// Expected as the third note, after the two lines of counts, so a change of wording must be made
// here too.
constexpr std::string_view kMovementNote =
    "a movement is drawn straight: a plain-XML connection is two lane names, and the path "
    "through the junction is netconvert's to compute";

std::string nodes_file(const std::string& body) { return "<nodes>" + body + "</nodes>"; }
std::string edges_file(const std::string& body) { return "<edges>" + body + "</edges>"; }

// Wraps the two bodies in their root elements and draws them. A failure is recorded without ending
// the test, and the empty Drawing returned then lets a table loop go on to its next case.
Drawing draw(const std::string& nodes, const std::string& edges,
             std::optional<std::string> connections = std::nullopt) {
  auto drawing = draw_sumo_network({nodes_file(nodes), edges_file(edges), std::move(connections)});
  if (!drawing.ok()) {
    ADD_FAILURE() << drawing.error().message();
    return Drawing();
  }
  // Moves the Drawing out of the result, which is a local about to be destroyed.
  return std::move(drawing).value();
}

TEST(SumoViewer, FilesFoundByTheirEndings) {
  TempDir only_nodes;
  only_nodes.write("net.nod.xml", "<nodes/>");
  TempDir neither;
  neither.write("net.con.xml", "<connections/>");
  neither.write("net.NOD.xml", "<nodes/>");  // endings are compared case-sensitively
  // The first directory has nodes but no edges, so the message names .edg.xml. The second lacks
  // both, and the message names .nod.xml, which shows that nodes are looked for first. A directory
  // that can't be opened gives the system's error instead.
  const struct {
    std::string directory;
    std::string message;
  } cases[] = {
      {only_nodes.path(), "a .edg.xml in " + only_nodes.path() + " is not there"},
      {neither.path(), "a .nod.xml in " + neither.path() + " is not there"},
      {neither / "absent", neither / "absent" + ": No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    auto found = find_sumo_files(c.directory);
    ASSERT_FALSE(found.ok()) << c.directory;
    EXPECT_EQ(found.error().message(), c.message);
  }

  // With two node files present the one whose name sorts last is drawn: the only shape is 2,2 from
  // y.nod.xml, and 1,1 from x.nod.xml does not appear.
  TempDir both;
  both.write("x.nod.xml", nodes_file(R"(<node id="x" x="1" y="1"/>)"));
  both.write("y.nod.xml", nodes_file(R"(<node id="y" x="2" y="2"/>)"));
  both.write("y.edg.xml", edges_file(""));
  both.write("y.tll.xml", "not read, not even as XML");
  auto drawing = sumo_drawing(both.path());
  ASSERT_TRUE(drawing.ok()) << drawing.error().message();
  EXPECT_EQ(shape_texts(*drawing), Texts{"kv-node 2,2"});
  EXPECT_EQ(drawing->title, "SUMO");
  EXPECT_EQ(drawing->notes, (Texts{"0 edges, 0 lanes", "1 node, 0 movements",
                                   std::string(kMovementNote)}));

  // The byte 0xFF never occurs in UTF-8. Because z.edg.xml sorts after y.edg.xml it becomes the
  // edge file, and the error names its full path.
  both.write("z.edg.xml", std::string("<edges>\xff</edges>"));
  auto unreadable = sumo_drawing(both.path());
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().message(), both / "z.edg.xml" + ": the file is not UTF-8 text");
}

TEST(SumoViewer, NodesLanesAndEdges) {
  // Each row gives the bodies of the two files, the shapes expected in drawing order and the line
  // of counts.
  const struct {
    const char* what;
    std::string nodes;
    std::string edges;
    Texts shapes;
    std::string counts;  // the first note
  } cases[] = {
      {"a node's numbers are trimmed; one without y is left out and not counted",
       R"(<node id="a" x=" 1.5 " y="2"/><node id="b" x="3"/><node x="1e400" y="-0"/>)", "",
       {"kv-node 1.5,2", "kv-node inf,-0"},
       "0 edges, 0 lanes"},
      {"lanes without shape follow their edge, whose own line is not drawn", "",
       R"(<edge id="e" shape="0,0 10,0"><lane index="0"/><lane index="1"/></edge>)",
       {"kv-center 0,0 10,0", "kv-center 0,0 10,0"},
       "1 edge, 2 lanes"},
      {"a laneless edge is its centre line with two points, nothing with one", "",
       R"(<edge id="a" shape="0,0 5,5"/><edge id="b" shape="1,1"/><edge id="c"/>)",
       {"kv-center 0,0 5,5"},
       "3 edges, 0 lanes"},
      {"widths 0, -1, a word and none draw the centre alone; 3.2 and NaN a surface under it", "",
       R"(<edge id="e" shape="0,0 10,0"><lane index="0" width="0"/><lane index="1" width="-1"/>)"
       R"(<lane index="2" width="wide"/><lane index="3"/><lane index="4" width=" 3.2 "/>)"
       R"(<lane index="5" width="NaN"/></edge>)",
       {"kv-center 0,0 10,0", "kv-center 0,0 10,0", "kv-center 0,0 10,0", "kv-center 0,0 10,0",
        "kv-surface w3.2 0,0 10,0", "kv-center 0,0 10,0", "kv-surface wNaN 0,0 10,0",
        "kv-center 0,0 10,0"},
       "1 edge, 6 lanes"},
      {"a shape's z is ignored; a token without a comma makes it none, and the edge's is used",
       "",
       R"(<edge id="e" shape="0,0 1,1"><lane index="0" shape="0,0 10,0,5"/>)"
       R"(<lane index="1" shape="0,0 10"/><lane index="2" shape=""/></edge>)",
       {"kv-center 0,0 10,0", "kv-center 0,0 1,1"},
       "1 edge, 3 lanes"},
      {"shapes split at any white space, references resolved", "",
       "<edge id=\"e\" shape=\"\t0,0\xC2\xA0\xE2\x80\x83 5,0&#10;+1e1,.5 \"/>",
       {"kv-center 0,0 5,0 10,0.5"},
       "1 edge, 0 lanes"},
      {"a lane before any edge belongs to the edge with no id", "",
       R"(<lane shape="0,0 1,0"/>)", {"kv-center 0,0 1,0"}, "0 edges, 1 lane"},
  };
  for (const auto& c : cases) {
    const Drawing drawing = draw(c.nodes, c.edges);
    EXPECT_EQ(shape_texts(drawing), c.shapes) << c.what;
    // Stops here when there are no notes, because the next line reads the first one.
    ASSERT_FALSE(drawing.notes.empty());
    EXPECT_EQ(drawing.notes[0], c.counts) << c.what;
  }
}

// A movement runs from the last point of the lane it leaves to the first point of the lane it
// enters.
TEST(SumoViewer, MovementsJoinTheLanesTheyName) {
  // Edge b is written twice and repeats lane 1, so its five lane elements and a's count as 3 edges
  // and 5 lanes. Index 01 stays a different lane from 1, because indexes are compared as text; as
  // numbers they would leave only 4.
  const std::string edges =
      R"(<edge id="a" shape="0,0 10,0"><lane index="0" shape="0,0 10,0"/>)"
      R"(<lane index="1" shape="0,3 10,3"/></edge>)"
      R"(<edge id="b"><lane index="0" shape="20,0 30,0"/><lane index="1" shape="20,5 30,5"/>)"
      R"(<lane index="01" shape="99,99 100,100"/></edge>)"
      R"(<edge id="b"><lane index="1" shape="20,7 30,7"/></edge>)";
  // The second and fourth connections leave out one lane index, which then counts as 0: from 10,0
  // to 20,0 and from 10,3 to 20,0. The third names an edge c that does not exist and gives no
  // movement, hence 3 movements from 4 connections.
  const std::string connections =
      R"(<connections><connection from="a" to="b" fromLane="0" toLane="1"/>)"
      R"(<connection from="a" to="b" toLane="0"/>)"
      R"(<connection from="a" to="c" fromLane="0" toLane="0"/>)"
      R"(<connection from="a" to="b" fromLane="1"/></connections>)";
  const Drawing drawing = draw("", edges, connections);
  // Movements come after the lanes, so they are the last three texts; the range below needs at
  // least that many.
  const Texts all = shape_texts(drawing);
  // The repeated key (b, 1) counts once and its later shape is the one joined.
  const Texts movements(all.end() - 3, all.end());
  EXPECT_EQ(movements, (Texts{"kv-movement 10,0 20,7", "kv-movement 10,0 20,0",
                              "kv-movement 10,3 20,0"}));
  EXPECT_EQ(drawing.notes[0], "3 edges, 5 lanes");
  EXPECT_EQ(drawing.notes[1], "0 nodes, 3 movements");
}

TEST(SumoViewer, MalformedXmlIsAReadError) {
  // Offsets count bytes from 0. In the first row <nodes> takes 7 bytes and the node tag 12, so the
  // name in the closing tag starts at 7 + 12 + 2 = 21. In the third row the unclosed value starts
  // at byte 31, just after its quote.
  const struct {
    std::string nodes;
    std::string edges;
    std::optional<std::string> connections;
    std::string message;
  } cases[] = {
      {"<nodes><node x='1'></nodes>", "<edges/>", std::nullopt,
       "the file could not be read: at byte 21: Start-end tags mismatch"},
      // The place counts the byte-order mark.
      {"<nodes/>", "\xEF\xBB\xBF<edges><edge id='1'></edges>", std::nullopt,
       "the file could not be read: at byte 25: Start-end tags mismatch"},
      {"<nodes/>", "<edges/>", std::string("<connections><connection from=\"a/></connections>"),
       "the file could not be read: at byte 31: Error parsing element attribute"},
  };
  for (const auto& c : cases) {
    auto drawing = draw_sumo_network({c.nodes, c.edges, c.connections});
    ASSERT_FALSE(drawing.ok());
    EXPECT_EQ(drawing.error().message(), c.message);
  }
  // A leading byte-order mark is not a fault.
  auto marked = draw_sumo_network({"\xEF\xBB\xBF<nodes><node x=\"1\" y=\"2\"/></nodes>",
                                   "\xEF\xBB\xBF<edges/>", std::nullopt});
  ASSERT_TRUE(marked.ok()) << marked.error().message();
  EXPECT_EQ(shape_texts(*marked), Texts{"kv-node 1,2"});
}

TEST(SumoViewer, DeclaredEntitiesAreNeitherExpandedNorFetched) {
  // Builds a document type whose entities nest tenfold: lol1 holds ten lol, lol2 ten lol1, and so
  // on. Expanding lol9 would give a thousand million copies of lol.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE nodes [<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The first level refers to lol, which has no number; later ones refer to the level before.
    for (int j = 0; j < 10; ++j) laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    laughs += "\">";
  }
  laughs += "<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
            "<nodes><node id=\"&lol9;\" x=\"&xxe;\" y=\"1\"/><node x=\"&#49;\" y=\"&lt;\"/>"
            "<node id=\"&lol9;&xxe;\" x=\"2\" y=\"3\"/></nodes>";
  // A steady clock is not moved by changes to the system time. The one second limit fails the test
  // if the nested entities are expanded.
  const auto start = std::chrono::steady_clock::now();
  auto nodes = collect_xml_elements(laughs, {"node"});
  ASSERT_TRUE(nodes.ok()) << nodes.error().message();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(nodes->size(), 3u);
  // A reference to a declared entity stays in the value as written, while character references and
  // the predefined ones such as &lt; are resolved.
  EXPECT_EQ((*nodes)[0].attribute("x"), "&xxe;");
  EXPECT_EQ((*nodes)[1].attribute("x"), "1");
  EXPECT_EQ((*nodes)[1].attribute("y"), "<");
  EXPECT_EQ((*nodes)[2].attribute("id"), "&lol9;&xxe;");

  // Only the third node has two numeric coordinates: the first has the literal &xxe; as x and the
  // second has < as y.
  auto drawing = draw_sumo_network({laughs, "<edges/>", std::nullopt});
  ASSERT_TRUE(drawing.ok()) << drawing.error().message();
  EXPECT_EQ(shape_texts(*drawing), Texts{"kv-node 2,3"});
}

TEST(SumoViewer, ElementNamesCompareExactly) {
  // Node differs in case and ns:node by its prefix, so neither matches. A node nested in another
  // is found too, and the results keep document order across both names asked for.
  auto elements = collect_xml_elements(
      "<a><Node/><ns:node/><node k='1'><node k='2'/></node><lane/></a>", {"node", "lane"});
  ASSERT_TRUE(elements.ok());
  ASSERT_EQ(elements->size(), 3u);
  EXPECT_EQ((*elements)[0].attribute("k"), "1");
  EXPECT_EQ((*elements)[1].attribute("k"), "2");
  EXPECT_EQ((*elements)[2].name, "lane");
}

}  // namespace
}  // namespace korvane::viewer
