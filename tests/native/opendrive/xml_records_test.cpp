/*
 * Holds two readers of OpenDRIVE text to the same answer: one builds a tree of elements, the other
 * a set of flat records. The first test compares them node by node on a well-formed text, then
 * does the same for records made from a tree built in code. The second feeds both readers faulty,
 * deeply nested and interrupted input and compares success and error text. The tree reader serves
 * as the reference throughout, so no expected tree is written out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {
namespace {

// The records say what the tree of the same text says: names, lines, attributes in order
// (numbers as their text), joined text, children in order.
void expect_same(const XmlElement& records, const OdrElement& tree, const std::string& where) {
  EXPECT_EQ(records.name, tree.name) << where;
  EXPECT_EQ(records.line, tree.line) << where;
  // The size checks are ASSERTs because the loops index both sides by the tree's count. A failed
  // one leaves only the current call; callers further up carry on.
  ASSERT_EQ(records.attributes.size(), tree.attributes.size()) << where;
  for (std::size_t i = 0; i < tree.attributes.size(); ++i) {
    EXPECT_EQ(std::string(records.attributes[i].name), tree.attributes[i].name) << where;
    EXPECT_EQ(std::string(records.attributes[i].value),
              attribute_text(tree, tree.attributes[i].name).value())
        << where;
  }
  ASSERT_EQ(records.cdata != nullptr, tree.cdata.has_value()) << where;
  if (tree.cdata) {
    EXPECT_EQ(*records.cdata, *tree.cdata) << where;
  }
  ASSERT_EQ(records.children.size(), tree.children.size()) << where;
  for (std::size_t i = 0; i < tree.children.size(); ++i) {
    // The path grows with each level, for example OpenDRIVE/road[1]/userData[0], so a failure
    // names the element it came from. The index counts all siblings, not just those of the same
    // name.
    expect_same(records.children[i], tree.children[i],
                where + "/" + tree.children[i].name + "[" + std::to_string(i) + "]");
  }
}

// The text packs in the awkward cases: an element around the root, an escaped ampersand, CDATA
// between plain text, an empty attribute, repeated siblings and line breaks that the line numbers
// depend on.
TEST(XmlRecords, TheRecordsOfATextAreItsTree) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<wrap><OpenDRIVE>\n<header a=\"1\" b=\"x &amp; y\">\n"
      "<geoReference>one <![CDATA[two]]> three</geoReference></header>\n"
      "<road id=\"1\" name=\"\"><planView><geometry s=\"0\"><line/></geometry>\n"
      "<geometry s=\"5\"><arc curvature=\"0.1\"/></geometry></planView>\n"
      "<lanes><laneSection s=\"0\"><center><lane id=\"0\"/></center></laneSection></lanes>"
      "</road>\n<road id=\"2\"><userData>t</userData></road><junction id=\"3\"/>\n"
      "</OpenDRIVE></wrap>";
  const auto tree = read_opendrive_xml(text);
  ASSERT_TRUE(tree.ok()) << tree.error().text;
  const auto records = read_opendrive_records(text);
  ASSERT_TRUE(records.ok()) << records.error().text;
  expect_same(records.value()->root(), *tree, "OpenDRIVE");
  // A tree's own records, as a context over a built tree holds them.
  OdrElement built("OpenDRIVE");
  built.add("header").real("north", 1.5).integer("revMajor", 1).text("name", "n");
  built.add("road").add("lanes").cdata = "x";
  const XmlDocument made(built);
  expect_same(made.root(), built, "built");
  // Numbers are stored as text here, so real 1.5 is found as the string 1.5.
  EXPECT_EQ(XmlRoot(built).root().child("header")->find("north"), std::string("1.5"));
  EXPECT_EQ(made.root().child("missing"), nullptr);
}

TEST(XmlRecords, FaultsAndStopsAreTheTreeReadersOwn) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  std::string many = "<OpenDRIVE><header/>";
  for (int i = 0; i < 10000; ++i) many += "<road/>";
  many += "</OpenDRIVE>";
  const std::function<bool()> always = [] { return true; };
  // Case six is cut from deep: 253 opening tags of three characters, then what remains after
  // skipping all 300 openings and 47 closings of four characters, which leaves 253 closings. It is
  // balanced at 253 levels, against 300 in the case before it.
  const struct {
    std::string text;
    bool stop;
  } cases[] = {
      {"<OpenDRIVE>\n  <road id=\"1\"/>\n</OpenDRIVE>", false},
      {"this is not XML", false},
      {"<map><header/></map>", false},
      {"<OpenDRIVE>\n<header>\n</OpenDRIVE>", false},
      {"<OpenDRIVE><header/>\n" + deep + "</OpenDRIVE>", false},
      {"<OpenDRIVE><header/>" + deep.substr(0, 253 * 3) + deep.substr(300 * 3 + 47 * 4) +
           "</OpenDRIVE>",
       false},
      {many, true},
  };
  for (const auto& c : cases) {
    const auto tree = read_opendrive_xml(c.text, c.stop ? always : std::function<bool()>{});
    const auto records = read_opendrive_records(c.text, c.stop ? always : std::function<bool()>{});
    // Only the first 60 characters are printed, since the text with 10000 roads runs to about
    // 70000.
    ASSERT_EQ(tree.ok(), records.ok()) << c.text.substr(0, 60);
    if (tree.ok()) {
      expect_same(records.value()->root(), *tree, "OpenDRIVE");
    } else {
      EXPECT_EQ(records.error().text, tree.error().text);
    }
  }
}

}  // namespace
}  // namespace korvane::opendrive
