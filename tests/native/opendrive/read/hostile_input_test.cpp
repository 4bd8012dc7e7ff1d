// Hostile input: every document below either fails at once with NotOpenDrive or reads
// normally; none crashes, expands entities, fetches anything or runs for long.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::read_failure;
using testing::read_text;
using testing::starts_with;
using testing::straight_road;

// Every refusal message carries this prefix, so the table in the first test holds only the part
// that follows it.
constexpr std::string_view kNotOpenDrive = "the document is not OpenDRIVE: ";

// Opens `depth` elements and then closes them all, so each sits inside the one before: a depth of
// 2 gives <a><a></a></a>, and 0 gives an empty string.
std::string nested(std::size_t depth) {
  std::string text;
  // One level takes seven bytes, three to open and four to close, so a million levels fill one
  // allocation of 7 MB.
  text.reserve(depth * 7);
  for (std::size_t i = 0; i < depth; ++i) text += "<a>";
  for (std::size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// A road whose one geometry has `value` for `attribute`.
std::string geometry_road(std::string_view attribute, const std::string& value) {
  std::string road = testing::road_with("1", testing::geometry(0, 0, 0, 0, 7));
  // The leading space and the trailing quote pin the whole attribute name: a bare "s" would also
  // match inside other words.
  const std::string written = support::format(" {}=\"", attribute);
  // The search starts at the geometry because the road element can carry attributes of the same
  // name, such as `length`. `at` ends up on the first character of the value, just past the
  // opening quote. The attribute must be one the geometry already carries.
  const auto at = road.find(written, road.find("<geometry")) + written.size();
  // Only the text between the quotes is swapped, so an empty `value` leaves an attribute that is
  // present but empty, not a missing one.
  return road.replace(at, road.find('"', at) - at, value);
}

TEST(HostileInput, FailsClearlyOrReadsNormally) {
  const std::string full = document(straight_road("1"));
  // Expanded in full, lol2 would be 10 copies of lol, lol3 100 and lol9 1000. The document is
  // still expected to read normally, because the reference is kept as plain text.
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
      "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n]>\n"
      "<OpenDRIVE><header name=\"&lol9;\"/></OpenDRIVE>";
  // A `failure` of "*" accepts any account after the prefix, for the truncated document, whose
  // exact wording is left open. The other failures are compared word for word, so the line number,
  // the element and the shortened quote of a long value are all pinned.
  const struct {
    std::string name;
    std::string text;
    std::string failure;  // the account after the prefix; "" for a normal read
  } cases[] = {
      {"truncated", full.substr(0, full.size() / 2), "*"},
      {"billion laughs", laughs, ""},
      {"deep user data",
       document("<road id=\"1\"><userData code=\"x\">" + nested(1'000'000) + "</userData></road>"),
       "line 4: elements are nested more than 256 deep"},
      {"depth at the limit", document("<userData>" + nested(253) + "</userData>"), ""},
      {"a 50 MB name", document("", "", "name=\"" + std::string(50'000'000, 'n') + "\""), ""},
      {"a 50 MB length", document(geometry_road("length", std::string(50'000'000, '7') + "x")),
       "line 4: the length of <geometry> is \"" + std::string(48, '7') +
           "\"… (50000001 bytes), which is not a number"},
      {"1e999", document(geometry_road("s", "1e999")),
       "line 4: the s of <geometry> is \"1e999\", which is not a finite number"},
      {"nan", document(geometry_road("hdg", "nan")),
       "line 4: the hdg of <geometry> is \"nan\", which is not a finite number"},
      {"1e308", document(geometry_road("x", "1e308")),
       "line 4: the x of <geometry> is \"1e308\", beyond what a map holds: its numbers are "
       "within \u00b11000000000"},
      {"0x10", document(geometry_road("length", "0x10")),
       "line 4: the length of <geometry> is \"0x10\", which is not a number"},
      {"empty", document(geometry_road("x", "")),
       "line 4: the x of <geometry> is \"\", which is not a number"},
      {"spaced", document(geometry_road("length", " 7 ")), ""},
      {"a lane id beyond 64 bits", document(straight_road("1")).replace(
           document(straight_road("1")).find("id=\"-1\""), 7, "id=\"-99999999999999999999\""),
       "line 4: the id of <lane> is \"-99999999999999999999\", which is not a whole number "
       "within 64 bits"},
  };
  for (const auto& c : cases) {
    // An empty string here means the document was read, which is why the normal cases compare with
    // "".
    const std::string failure = read_failure(c.text);
    if (c.failure.empty()) {
      EXPECT_EQ(failure, "") << c.name;
    } else if (c.failure == "*") {
      EXPECT_TRUE(starts_with(failure, kNotOpenDrive)) << c.name << ": " << failure;
    } else {
      EXPECT_EQ(failure, std::string(kNotOpenDrive) + c.failure) << c.name;
    }
  }
  // The table shows only that this document reads; this second read shows that the name still
  // holds the six characters of the reference and no expansion.
  const auto read = read_text(laughs);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->network.metadata.name, "&lol9;");
}

TEST(HostileInput, AnExternalEntityIsNeverRead) {
  const fixtures::TempDir dir;
  // The file really exists, so a reader that followed the entity would find text to bring in and
  // the checks below would notice.
  const std::string secret = dir.write("secret.txt", "the secret text");
  const std::string text = support::format(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY xxe SYSTEM \"file://{}\">]>\n"
      "<OpenDRIVE><header name=\"&xxe;\"><geoReference>&xxe;</geoReference></header>"
      "</OpenDRIVE>",
      secret);
  const auto read = read_text(text);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->network.metadata.name, "&xxe;");
  // The word "secret" is in both the file's name and its text, so this catches a warning that
  // quotes either one.
  for (const std::string& warning : read->warnings) {
    EXPECT_EQ(warning.find("secret"), std::string::npos) << warning;
  }
}

TEST(DocumentValues, NumbersAndIntegersAsTheModelTakesThem) {
  // An empty optional means the text is not such a value at all. Overflow still counts as a number
  // and gives an infinity, while 1e3 is a number but not an integer. The last two rows round to
  // the same double, so only the integer column tells the largest 64-bit value from the one after
  // it.
  const struct {
    const char* text;
    std::optional<double> number;
    std::optional<std::int64_t> integer;
  } cases[] = {
      {"1.5", 1.5, {}},
      {" 7 ", 7, 7},
      {"\t+7\n", 7, 7},
      {"-0", -0.0, 0},
      {"1e3", 1000, {}},
      {"1e999", INFINITY, {}},
      {"-1e999", -INFINITY, {}},
      {"1e-999", 0, {}},
      {"0.0000e400", 0, {}},
      {"123456789e99999999999999999999", INFINITY, {}},
      {"1e-99999999999999999999", 0, {}},
      {"inf", INFINITY, {}},
      {"nan", NAN, {}},
      {"0x10", {}, {}},
      {"", {}, {}},
      {" ", {}, {}},
      {"1 2", {}, {}},
      {"+-1", {}, {}},
      {"9223372036854775807", 9223372036854775807.0, INT64_MAX},
      {"9223372036854775808", 9223372036854775808.0, {}},
  };
  for (const auto& c : cases) {
    const auto number = decimal_number(c.text);
    // Stops the test on a mismatch, so the branches below can dereference both optionals once
    // `number` is known to be set.
    ASSERT_EQ(number.has_value(), c.number.has_value()) << c.text;
    // NaN compares unequal even to itself, so it needs its own check.
    if (number && std::isnan(*c.number)) {
      EXPECT_TRUE(std::isnan(*number)) << c.text;
    } else if (number) {
      EXPECT_EQ(*number, *c.number) << c.text;
      // -0.0 equals 0.0, so only the sign bit shows that "-0" keeps its sign.
      EXPECT_EQ(std::signbit(*number), std::signbit(*c.number)) << c.text;
    }
    EXPECT_EQ(decimal_integer(c.text), c.integer) << c.text;
  }
}

TEST(DocumentValues, TheAccountOfAValueNamesElementAttributeTextAndLine) {
  OdrElement geometry("geometry");
  geometry.line = 12;
  // Three kinds of text: no number at all, one too long to quote whole, and a number that is not
  // whole. `length` and `hdg` stay unset for the checks on missing attributes.
  geometry.text("s", "abc").text("x", std::string(1000, '9') + "x").text("id", "1.5");
  EXPECT_EQ(number(geometry, "s").error().text,
            "line 12: the s of <geometry> is \"abc\", which is not a number");
  EXPECT_EQ(number(geometry, "length").error().text, "line 12: <geometry> has no length");
  // The text is 1000 nines and an x, hence 1001 bytes, of which the message quotes the first 48.
  EXPECT_EQ(number(geometry, "x").error().text,
            "line 12: the x of <geometry> is \"" + std::string(48, '9') +
                "\"… (1001 bytes), which is not a number");
  EXPECT_EQ(integer(geometry, "id").error().text,
            "line 12: the id of <geometry> is \"1.5\", which is not a whole number within 64 "
            "bits");
  // `hdg` is absent here, so the fallback of 3 comes back instead of the error that `number` gives
  // for a missing attribute.
  EXPECT_EQ(number_or(geometry, "hdg", 3).value(), 3);
  geometry.real("hdg", 0.5);
  EXPECT_EQ(number(geometry, "hdg").value(), 0.5);
}

}  // namespace
}  // namespace korvane::opendrive
