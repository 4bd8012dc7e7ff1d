/*
 * Checks the JSON text written for numbers, strings and whole documents by comparing it with
 * literal expected output. The two append functions add to a string the caller owns, while
 * JsonWriter is driven by calls in document order and gives up its text through take(). One
 * document built by sample() serves the compact, readable and drained tests, so they differ only
 * in layout and delivery. Other tests join array elements that were formatted apart from the main
 * writer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/json_writer.hpp"

using korvane::support::append_json_number;
using korvane::support::append_json_string;
using korvane::support::JsonLayout;
using korvane::support::JsonWriter;

// Whole numbers keep a ".0" in plain form. The exponent form starts at 1e16 upwards and is used
// for 1e-6 downwards, while 1e15 and 0.00001 stay plain. JSON has no NaN or infinity, so those
// become null.
TEST(JsonNumber, Layout) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {12.5, "12.5"},
      {-3.25, "-3.25"},
      {1e16, "1e+16"},
      {1.5e17, "1.5e+17"},
      {1e15, "1000000000000000.0"},
      {1e-6, "1e-6"},
      {0.000015, "0.000015"},
      {0.00001, "0.00001"},
      {1.5e-7, "1.5e-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_number(out, c.value);
    EXPECT_EQ(out, c.text) << c.text;
  }
}

TEST(JsonString, Escapes) {
  const struct {
    // A std::string rather than a char pointer, because one case holds a zero byte in its text and
    // a pointer would end there.
    std::string text;
    const char* json;
  } cases[] = {
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"\x1F", R"("\u001f")"},
      {std::string("\0x", 2), R"("\u0000x")"},
      {"\x7F/", "\"\x7F/\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

namespace {

// Without a drain the whole document is returned. With one, the return value is only the part not
// yet handed over, so a caller must put it after the drained text.
std::string sample(JsonLayout layout, JsonWriter::Drain drain = nullptr, void* context = nullptr,
                   std::size_t threshold = 0) {
  JsonWriter w(layout);
  if (drain) w.drain_into(drain, context, threshold);
  w.begin_object();
  w.key("a").begin_array();
  w.count(1);
  w.begin_object();
  w.key("b").null();
  w.end_object();
  w.end_array();
  w.key("e").begin_array();
  w.end_array();
  w.key("o").begin_object();
  w.end_object();
  w.key("f").flag(false);
  w.key("n").number(2);
  w.end_object();
  return w.take();
}

}  // namespace

TEST(JsonWriter, Compact) {
  EXPECT_EQ(sample(JsonLayout::Compact), R"({"a":[1,{"b":null}],"e":[],"o":{},"f":false,"n":2.0})");
}

TEST(JsonWriter, ElementsJoinRunsFormattedElsewhere) {
  JsonWriter w(JsonLayout::Compact);
  w.begin_object();
  w.key("a").begin_array();
  // An empty run adds neither text nor a comma, wherever it stands: four calls here, two of them
  // empty, leave exactly one comma between the two runs.
  w.elements("");
  w.elements("1.0,{\"b\":[]}");
  w.elements("");
  w.elements("2.0");
  w.end_array();
  w.key("e").begin_array();
  w.elements("");
  w.end_array();
  w.end_object();
  EXPECT_EQ(w.take(), R"({"a":[1.0,{"b":[]},2.0],"e":[]})");
}

TEST(JsonWriter, ElementsWritersJoinInEitherLayout) {
  const struct {
    JsonLayout layout;
    const char* text;
  } cases[] = {
      {JsonLayout::Compact, R"({"a":[{"k":1},{"k":2},{"k":3}],"e":[]})"},
      {JsonLayout::Readable,
       "{\n  \"a\": [\n    {\n      \"k\": 1\n    },\n    {\n      \"k\": 2\n    },\n"
       "    {\n      \"k\": 3\n    }\n  ],\n  \"e\": []\n}"},
  };
  for (const auto& c : cases) {
    JsonWriter w(c.layout);
    w.begin_object();
    w.key("a").begin_array();
    // Taken while the array is open, so that in the readable layout its elements are indented for
    // their place inside "a". It is copied for each run and stays unused itself.
    const JsonWriter run = w.elements_writer();
    // Three runs of two, zero and one elements. The braces around 3 make a vector holding the
    // value 3, not one of three zeros.
    for (const std::vector<std::int64_t>& values : {std::vector<std::int64_t>{1, 2}, {}, {3}}) {
      JsonWriter made = run;
      for (const std::int64_t value : values) {
        made.begin_object();
        made.key("k").integer(value);
        made.end_object();
      }
      w.join_elements(made.take());
    }
    w.end_array();
    w.key("e").begin_array();
    w.join_elements(w.elements_writer().take());
    w.end_array();
    w.end_object();
    EXPECT_EQ(w.take(), c.text);
  }
}

TEST(JsonWriter, Readable) {
  EXPECT_EQ(sample(JsonLayout::Readable),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    {\n"
            "      \"b\": null\n"
            "    }\n"
            "  ],\n"
            "  \"e\": [],\n"
            "  \"o\": {},\n"
            "  \"f\": false,\n"
            "  \"n\": 2.0\n"
            "}");
}

// The function given replaces the layout of number() only; count() still writes its own digits.
TEST(JsonWriter, NumberLayoutIsAParameter) {
  JsonWriter w(JsonLayout::Compact, [](std::string& out, double) { out += "x"; });
  w.begin_array();
  w.number(1);
  w.count(7);
  w.end_array();
  EXPECT_EQ(w.take(), "[x,7]");
}

TEST(JsonWriter, DrainedTextIsTheSameTextInPieces) {
  for (const JsonLayout layout : {JsonLayout::Compact, JsonLayout::Readable}) {
    for (const std::size_t threshold : {0, 1, 5, 1000}) {
      std::string drained;
      // The lambda captures nothing and reaches the string through the context pointer that was
      // passed beside it.
      const auto append = [](void* context, std::string_view text) {
        static_cast<std::string*>(context)->append(text);
      };
      const std::string rest = sample(layout, append, &drained, threshold);
      EXPECT_EQ(drained + rest, sample(layout)) << threshold;
      // Both layouts of the document are shorter than 1000 characters, so nothing is drained and
      // take() returns it all.
      if (threshold == 1000) {
        EXPECT_EQ(drained, "");
      }
    }
  }
}
