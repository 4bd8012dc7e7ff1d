// A JSON file's last check: the first number its writer was given that JSON holds no number
// for, written null, refuses the file naming the element and the key.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "export/json_numbers.hpp"
#include "support/json_writer.hpp"

namespace korvane::exports {
namespace {

using support::JsonLayout;
using support::JsonWriter;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(JsonNumbers, TheFirstNumberJsonCannotHoldRefusesTheFileNamingIt) {
  const struct {
    std::function<void(JsonWriter&)> write;
    std::string text;  // what the writer wrote all the same
    std::string element, key, value, sentence;
  } cases[] = {
      {[](JsonWriter& w) {
         w.about("road/3");
         w.key("station").number(std::nan(""));
       },
       R"({"station":null})", "road/3", "station", "NaN",
       "the IR dump cannot be written: the station of road/3 is NaN, which JSON holds no "
       "number for"},
      // In an array, the array's key; the first number kept, not the later one.
      {[](JsonWriter& w) {
         w.about("object/4");
         w.key("position").begin_array();
         w.number(1.5);
         w.number(kInf);
         w.number(std::nan(""));
         w.end_array();
       },
       R"({"position":[1.5,null,null]})", "object/4", "position", "inf",
       "the IR dump cannot be written: the position of object/4 is inf, which JSON holds no "
       "number for"},
      // The element the writer was told about last; none told, none named.
      {[](JsonWriter& w) {
         w.about("road/1");
         w.key("a").number(1);
         w.about("road/2");
         w.key("heading").number(-kInf);
       },
       R"({"a":1.0,"heading":null})", "road/2", "heading", "-inf",
       "the IR dump cannot be written: the heading of road/2 is -inf, which JSON holds no "
       "number for"},
      {[](JsonWriter& w) { w.key("heading").number(-kInf); }, R"({"heading":null})", "",
       "heading", "-inf",
       "the IR dump cannot be written: the heading is -inf, which JSON holds no number for"},
  };
  for (const auto& c : cases) {
    JsonWriter writer(JsonLayout::Compact);
    writer.begin_object();
    c.write(writer);
    writer.end_object();
    EXPECT_EQ(writer.take(), c.text);
    // take() keeps what the check asks for.
    const auto checked = json_numbers_written("the IR dump", writer);
    ASSERT_FALSE(checked) << c.text;
    const ExportError& error = checked.error();
    EXPECT_EQ(error.kind, ExportError::Kind::Unrepresentable);
    EXPECT_EQ(error.element, c.element);
    EXPECT_EQ(error.attribute, c.key);
    EXPECT_EQ(error.detail, c.value);
    EXPECT_EQ(error.message(), c.sentence);
  }

  // A number no key names, of no element.
  EXPECT_EQ(unwritten_json_number("the scene", {"", "", std::nan("")}).message(),
            "the scene cannot be written: a number is NaN, which JSON holds no number for");
  EXPECT_EQ(unwritten_json_number("the scene", {"agent 2", "", kInf}).message(),
            "the scene cannot be written: a number of agent 2 is inf, which JSON holds no "
            "number for");

  JsonWriter finite(JsonLayout::Readable);
  finite.begin_array();
  finite.number(-0.0);
  finite.number(1e308);
  finite.end_array();
  EXPECT_FALSE(finite.unwritten());
  EXPECT_TRUE(json_numbers_written("the IR dump", finite));
}

}  // namespace
}  // namespace korvane::exports
