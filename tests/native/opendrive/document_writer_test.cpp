// The serialiser's text: number forms, attribute order, escaping, empty elements and the
// refusal of reals that have no form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "opendrive/document_writer.hpp"

namespace korvane::opendrive {
namespace {

// Strips the declaration and the final line feed, checking both on the way, so that a test
// compares only the markup. The checks are EXPECTs, which do not stop the test: a refused document
// comes back as an empty string and fails the caller's comparison too.
std::string body(const OdrElement& root) {
  auto text = write_odr_xml(root);
  EXPECT_TRUE(text.ok());
  if (!text.ok()) return {};
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  EXPECT_EQ(text->substr(0, head.size()), head);
  EXPECT_EQ(text->back(), '\n');
  return text->substr(head.size(), text->size() - head.size() - 1);
}

// Seventeen decimals make eighteen significant digits, one more than a double needs to survive a
// round trip, so 0.1 shows its binary excess. The exponent has neither a plus sign nor padding
// zeros (e0, e300), unlike printf's e+00, and negative zero keeps its sign.
TEST(OdrReal, ExponentFormWithSeventeenDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.00000000000000000e0"},
      {1.5, "1.50000000000000000e0"},
      {-183, "-1.83000000000000000e2"},
      {0.25, "2.50000000000000000e-1"},
      {0.1, "1.00000000000000006e-1"},
      {1e300, "1.00000000000000005e300"},
      {5e-324, "4.94065645841246544e-324"},
      {-0.0, "-0.00000000000000000e0"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_odr_real(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

TEST(OdrWriter, WritesTheDeclarationOneRunOfMarkupAndAFinalLineFeed) {
  OdrElement root("OpenDRIVE");
  root.add("header").integer("revMajor", 1);
  root.add("road").add("planView");
  auto text = write_odr_xml(root);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<OpenDRIVE><header revMajor=\"1\" /><road><planView /></road></OpenDRIVE>\n");
}

TEST(OdrWriter, OrdersAttributesAlphabeticallyCapitalsAsSmallLetters) {
  OdrElement signal("signal");
  // With case ignored, height comes before hOffset because e sorts before o; by byte value the
  // capital O would come first.
  signal.real("zOffset", 0).real("hOffset", 0).real("height", 0).text("id", "7").real("s", 1);
  EXPECT_EQ(body(signal),
            "<signal height=\"0.00000000000000000e0\" hOffset=\"0.00000000000000000e0\" "
            "id=\"7\" s=\"1.00000000000000000e0\" zOffset=\"0.00000000000000000e0\" />");
}

TEST(OdrWriter, LaneWritesTypeFirstAndHeaderKeepsItsOrder) {
  OdrElement lane("lane");
  // Sorting would put id before type, and below it vendor before version, so these two elements
  // show where the alphabetical rule does not hold.
  lane.integer("id", -1).text("type", "driving");
  EXPECT_EQ(body(lane), "<lane type=\"driving\" id=\"-1\" />");
  OdrElement header("header");
  header.integer("revMajor", 1).integer("revMinor", 7).text("version", "1.00").text("vendor", "k");
  EXPECT_EQ(body(header), "<header revMajor=\"1\" revMinor=\"7\" version=\"1.00\" vendor=\"k\" />");
}

TEST(OdrWriter, EscapesAttributesAndReplacesCharactersXmlCannotHold) {
  OdrElement road("road");
  // Tab, line feed and carriage return need character references, because a parser turns the bare
  // characters into spaces in an attribute. The apostrophe can stay, as the value stands in double
  // quotes. The control character and the stray byte each become U+FFFD, three bytes in UTF-8.
  road.text("name", std::string("a&b<c>d\"e'f\tg\nh\ri\x01j\xff") + "k");
  EXPECT_EQ(body(road),
            "<road name=\"a&amp;b&lt;c&gt;d&quot;e'f&#9;g&#10;h&#13;"
            "i\xEF\xBF\xBDj\xEF\xBF\xBDk\" />");
}

TEST(OdrWriter, WritesCharacterDataAsCdataSplittingItsEnd) {
  OdrElement geo("geoReference");
  // A CDATA section ends at the first ]]>, so the writer closes the section after the two brackets
  // and opens another for the >; a parser joins both into the original text.
  geo.cdata = std::string("+proj=a ]]> b\x02");
  EXPECT_EQ(body(geo),
            "<geoReference><![CDATA[+proj=a ]]]]><![CDATA[> b\xEF\xBF\xBD]]></geoReference>");
}

TEST(OdrWriter, RefusesARealThatIsNotFinite) {
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    OdrElement root("OpenDRIVE");
    root.add("road").add("planView").add("geometry").real("s", 0).real("hdg", bad);
    auto text = write_odr_xml(root);
    ASSERT_FALSE(text.ok());
    const std::string& message = text.error().message;
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // wording after "is" open.
    EXPECT_EQ(message.rfind("the attribute hdg of <geometry> is ", 0), 0u) << message;
    EXPECT_NE(message.find("hdg"), std::string::npos) << message;
    EXPECT_NE(message.find("<geometry>"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace korvane::opendrive
