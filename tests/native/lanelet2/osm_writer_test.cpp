/*
 * Documents are built by hand, written as OSM XML and compared with the exact text expected. The
 * writer returns its text in pieces, which have to be joined in order before they make one file.
 * Two parts are also tested without a document: the id order, by sorting plain ids, and the number
 * format, by appending single values to a string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lanelet2/osm_writer.hpp"
#include "support/text_pieces.hpp"

using namespace korvane::lanelet2;

namespace {

// Leaves the generator at its default, which is why kHead names "lanelet2".
std::string osm_text(const OsmDocument& document, bool upload, bool centimetres) {
  return korvane::support::join_pieces(write_osm_xml(document, upload, centimetres));
}

// Fits only output with upload off and the default generator; tests that change either spell out
// their own head.
const std::string kHead =
    "<?xml version=\"1.0\"?>\n<osm version=\"0.6\" upload=\"false\" generator=\"lanelet2\">\n";
const std::string kTail = "</osm>\n";

}  // namespace

TEST(OsmWriter, EmptyDocument) {
  EXPECT_EQ(osm_text({}, false, false), kHead + kTail);
  EXPECT_EQ(osm_text({}, true, false),
            "<?xml version=\"1.0\"?>\n<osm version=\"0.6\" upload=\"true\" "
            "generator=\"lanelet2\">\n</osm>\n");
}

// Each kind in the order OSM tools read a file in: 0, the negative ids by magnitude, then the
// positive ones ascending.
TEST(OsmWriter, NodesWaysAndRelations) {
  // Inserted out of order on purpose, with 5 before -3 before 0, so the expected text shows that
  // the order comes from the ids. Way 7 and relation 7 do not clash, as each kind has its own ids.
  OsmDocument doc;
  doc.insert(OsmNode{5, 48.5, 11, 0, {}});
  // The elevation and a tag with the key "ele" are both written, the elevation first. In attribute
  // values '<', '&' and quotes are escaped, while '>' stays as it is.
  doc.insert(OsmNode{-3, 48.1375, -0.5, 2.25, {{"ele", "7"}, {"name", "a<b & \"c\" > d"}}});
  doc.insert(OsmNode{0, 100, -1e-15, -0.0, {}});
  doc.insert(OsmWay{7, {5, -3, 5}, {{"type", "line_thin"}}});
  doc.insert(OsmWay{-2, {}, {}});
  doc.insert(OsmRelation{7, {{OsmMemberType::Way, 7, "left"}, {OsmMemberType::Node, -3, ""},
                             {OsmMemberType::Relation, 0, "refers"}},
                         {{"type", "lanelet"}}});
  doc.insert(OsmRelation{0, {}, {}});
  // Only positive ids get the visible and version attributes; 0 and negative ids go without. An
  // element with neither tags nor children is closed in its own tag. The repeated node 5 in way 7
  // stays, because the references are a path and not a set.
  EXPECT_EQ(osm_text(doc, false, false),
            kHead +
                "  <node id=\"0\" lat=\"100\" lon=\"-0\" />\n"
                "  <node id=\"-3\" lat=\"48.1375\" lon=\"-0.5\">\n"
                "    <tag k=\"ele\" v=\"2.25\" />\n"
                "    <tag k=\"ele\" v=\"7\" />\n"
                "    <tag k=\"name\" v=\"a&lt;b &amp; &quot;c&quot; > d\" />\n"
                "  </node>\n"
                "  <node id=\"5\" visible=\"true\" version=\"1\" lat=\"48.5\" lon=\"11\" />\n"
                "  <way id=\"-2\" />\n"
                "  <way id=\"7\" visible=\"true\" version=\"1\">\n"
                "    <nd ref=\"5\" />\n"
                "    <nd ref=\"-3\" />\n"
                "    <nd ref=\"5\" />\n"
                "    <tag k=\"type\" v=\"line_thin\" />\n"
                "  </way>\n"
                "  <relation id=\"0\" />\n"
                "  <relation id=\"7\" visible=\"true\" version=\"1\">\n"
                "    <member type=\"way\" ref=\"7\" role=\"left\" />\n"
                "    <member type=\"node\" ref=\"-3\" role=\"\" />\n"
                "    <member type=\"relation\" ref=\"0\" role=\"refers\" />\n"
                "    <tag k=\"type\" v=\"lanelet\" />\n"
                "  </relation>\n" +
                kTail);
}

TEST(OsmWriter, IdOrderOfOsmTools) {
  // The lowest value of a signed type has no positive counterpart, so its magnitude cannot be had
  // by negating it. It must still come last among the negative ids.
  constexpr OsmId kLowest = std::numeric_limits<OsmId>::min();
  constexpr OsmId kHighest = std::numeric_limits<OsmId>::max();
  std::vector<OsmId> ids{5, -2, 0, kLowest, -10, -1, 1, kHighest};
  std::sort(ids.begin(), ids.end(), OsmIdOrder{});
  EXPECT_EQ(ids, (std::vector<OsmId>{0, -1, -2, -10, kLowest, 1, 5, kHighest}));
}

TEST(OsmWriter, Elevations) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Whether a tag is written depends on the value before rounding: 0.004 becomes "0" in
  // centimetres and is still written, while 0.0 and -0.0 give no tag. NaN is unequal to zero, so
  // it is written too.
  const struct {
    double ele;
    bool centimetres;
    const char* tag;  // nullptr: none written
  } cases[] = {
      {2.256, true, "2.26"},   {0.004, true, "0"},      {-0.004, true, "-0"},
      {2.256, false, "2.256"}, {1e-12, false, "0"},     {0.0, false, nullptr},
      {-0.0, false, nullptr},  {kNaN, false, "NaN"},    {-kInf, true, "-inf"},
  };
  for (const auto& c : cases) {
    OsmDocument doc;
    doc.insert(OsmNode{-1, 0, 0, c.ele, {}});
    const std::string node = c.tag == nullptr
                                 ? "  <node id=\"-1\" lat=\"0\" lon=\"0\" />\n"
                                 : std::string("  <node id=\"-1\" lat=\"0\" lon=\"0\">\n") +
                                       "    <tag k=\"ele\" v=\"" + c.tag + "\" />\n  </node>\n";
    EXPECT_EQ(osm_text(doc, false, c.centimetres), kHead + node + kTail) << c.ele;
  }
}

TEST(OsmWriter, CoordinateForm) {
  // Values are rounded to the given decimals, then trailing zeros and a bare point are dropped:
  // 7.999 with 2 decimals rounds to 8.00 and ends as "8". The sign survives rounding to zero, so
  // -1e-13 gives "-0".
  const struct {
    double value;
    const char* text;
    int decimals = 11;
  } cases[] = {
      {48.1375, "48.1375"},      {11.0, "11"},           {-0.5, "-0.5"},
      {100, "100"},              {-1e-13, "-0"},         {0.1, "0.1"},
      {1e-11, "0.00000000001"},  {5e-12, "0"},
      // Rounded from the exact binary value: 1.5e-11 lies just below the half, 2.5e-11 above.
      {1.5e-11, "0.00000000001"}, {2.5e-11, "0.00000000003"},
      {-179.99999999999, "-179.99999999999"},
      {std::nan(""), "NaN"}, {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
      // Without decimals no zero is dropped.
      {1200.4, "1200", 0}, {-30.0, "-30", 0}, {512.30, "512.3", 2}, {7.999, "8", 2},
  };
  for (const auto& c : cases) {
    // The point already there would mislead trimming that looked at the whole string: after 1200
    // is appended, "0.1200" would be cut to "0.12".
    std::string out = "0.";  // what is there already stays
    append_osm_coordinate(out, c.value, c.decimals);
    EXPECT_EQ(out, std::string("0.") + c.text) << c.value;
  }
}

TEST(OsmWriter, ControlCharactersBecomeReplacementCharacters) {
  OsmDocument doc;
  // The literal is split after \x01 because a following c would be read as another hex digit. Tab
  // and line feed become character references, since XML parsers turn raw ones in attributes into
  // spaces; the other two controls are not allowed in XML 1.0 and become U+FFFD.
  doc.insert(OsmWay{-1, {}, {{"note", std::string("a\tb\x01" "c\nd\x1b", 8)}}});
  const std::string text = osm_text(doc, false, false);
  EXPECT_NE(text.find("<tag k=\"note\" v=\"a&#9;b\xEF\xBF\xBD" "c&#10;d\xEF\xBF\xBD\" />"),
            std::string::npos)
      << text;
}

TEST(OsmWriter, GeneratorWord) {
  OsmDocument doc;
  // The tag shares its key and value with the default head, to show that the generator argument
  // changes the head alone.
  doc.insert(OsmNode{-1, 1, 2, 0, {{"generator", "lanelet2"}}});
  EXPECT_EQ(korvane::support::join_pieces(write_osm_xml(doc, false, false, "korvane")),
            "<?xml version=\"1.0\"?>\n<osm version=\"0.6\" upload=\"false\" "
            "generator=\"korvane\">\n"
            "  <node id=\"-1\" lat=\"1\" lon=\"2\">\n"
            "    <tag k=\"generator\" v=\"lanelet2\" />\n"
            "  </node>\n" +
                kTail);
}

// A long document comes back in several pieces, each cut after a whole element (the line break
// comes before the next); joined they are the one text.
TEST(OsmWriter, LongTextInPieces) {
  OsmDocument doc;
  for (OsmId id = 1; id <= 40000; ++id) doc.insert(OsmNode{-id, 48.5, 11.25, 0, {}});
  const std::vector<std::string> pieces = write_osm_xml(doc, false, false);
  ASSERT_GT(pieces.size(), 1u);
  std::size_t nodes = 0;
  for (const std::string& piece : pieces) {
    ASSERT_FALSE(piece.empty());
    // The buffer address tells the last piece from the others without an index. It ends with the
    // line break after the closing osm tag.
    EXPECT_EQ(piece.back(), piece.data() == pieces.back().data() ? '\n' : '>');
    // Counted piece by piece, so a node whose opening was cut in two would be missing from the
    // total.
    for (std::size_t at = piece.find("<node "); at != std::string::npos;
         at = piece.find("<node ", at + 1)) {
      ++nodes;
    }
  }
  EXPECT_EQ(nodes, 40000u);
  const std::string text = korvane::support::join_pieces(pieces);
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the head.
  EXPECT_EQ(text.rfind(kHead, 0), 0u);
  EXPECT_EQ(text.substr(text.size() - kTail.size()), kTail);
  // In the order osmium reads: -1, -2, ..., -40000.
  EXPECT_NE(text.find("  <node id=\"-39999\" lat=\"48.5\" lon=\"11.25\" />\n"
                      "  <node id=\"-40000\""),
            std::string::npos);
}
