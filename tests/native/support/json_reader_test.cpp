/*
 * Pins down how JSON text is accepted, refused and described: exact error messages with line and
 * column, the nesting limit, the choice of number kind, the wording of value descriptions and the
 * layout of the parsed tree. Refusals go through outcome, which flattens a parse to one comparable
 * string, while tests that inspect a value go through parsed. One case drives JsonReader directly,
 * to hold skipping to the same depth limit as parsing. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "support/json_messages.hpp"
#include "support/json_value.hpp"

using namespace korvane::support;

namespace {

// The error's text with its position, or "ok".
std::string outcome(std::string_view text) {
  auto value = parse_json(text);
  return value.ok() ? "ok" : value.error().text();
}

// For input that should parse. A refusal is recorded as a test failure but does not stop the test,
// so a default JsonValue is returned and callers check sizes before indexing.
JsonValue parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.ok()) << value.error().text();
  return value.ok() ? std::move(value).value() : JsonValue{};
}

}  // namespace

TEST(JsonReader, SyntaxMessagesWithTheirPositions) {
  // Columns count bytes from 1 and restart after a newline, so the two bytes of a cut-off
  // character after a quote end at column 3. At end of input the column is that of the last byte,
  // 0 for empty text. A trailing comma is reported at the closing bracket after it, and a lone
  // surrogate at the last digit of its escape, whatever follows. Overflow as in 1e400 is refused,
  // while underflow as in 1e-400 is accepted.
  const struct {
    std::string text;
    const char* outcome;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \n\t", "EOF while parsing a value at line 2 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"\"ab", "EOF while parsing a string at line 1 column 3"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"x", "expected value at line 1 column 1"},
      {"[1,,2]", "expected value at line 1 column 4"},
      {"nul1", "expected value at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[1,\n ]", "trailing comma at line 2 column 2"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"1x", "trailing characters at line 1 column 2"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e400", "invalid number at line 1 column 5"},
      {"\"a\tb\"", "control character in a string at line 1 column 3"},
      {"\"a\nb\"", "control character in a string at line 1 column 3"},
      {"\"\xFF\"", "invalid UTF-8 in a string at line 1 column 2"},
      {"\"\xC3(\"", "invalid UTF-8 in a string at line 1 column 3"},
      {"\"\xE0\x80\x80\"", "invalid UTF-8 in a string at line 1 column 3"},   // overlong
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in a string at line 1 column 3"},   // surrogate
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in a string at line 1 column 3"},  // > U+10FFFF
      {"\"\xE2\x82", "EOF while parsing a string at line 1 column 3"},
      {"\"\\ud800\"", "lone surrogate in a string escape at line 1 column 7"},
      {"\"\\udc00\"", "lone surrogate in a string escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone surrogate in a string escape at line 1 column 7"},
      {"\"\\ud800\\n\"", "lone surrogate in a string escape at line 1 column 7"},
      {"[\"ok\", \"\\ud83d\\ude00\", 1e-400, -0, \"\xF0\x9F\x98\x80\"]", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

TEST(JsonReader, NestingStopsAtTheHundredAndTwentyEighthBracket) {
  // 127 open brackets are the most that parse. Objects and arrays share the one count, so 126
  // arrays round an object still fit.
  EXPECT_EQ(outcome(std::string(127, '[') + std::string(127, ']')), "ok");
  EXPECT_EQ(outcome(std::string(126, '[') + "{\"a\":1}" + std::string(126, ']')), "ok");
  EXPECT_EQ(outcome(std::string(128, '[') + std::string(128, ']')),
            "nesting deeper than 128 levels at line 1 column 128");
  // The brace is the 128th opening bracket, so even an empty object is refused there.
  EXPECT_EQ(outcome(std::string(127, '[') + "{}" + std::string(127, ']')),
            "nesting deeper than 128 levels at line 1 column 128");
  // Refused at once, without reading on.
  EXPECT_EQ(outcome(std::string(10'000'000, '[')),
            "nesting deeper than 128 levels at line 1 column 128");

  // Skipping a value must keep the same limit and report the same position as parsing it.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  JsonReader skipping(deep);
  auto skipped = skipping.skip_value();
  // Stops the test here on success, since the next line reads the error.
  ASSERT_FALSE(skipped.ok());
  EXPECT_EQ(skipped.error().text(), "nesting deeper than 128 levels at line 1 column 128");
}

// Integers stay exact while they fit: 0 to 2^64-1 as Unsigned, -2^63 to -1 as Negative. One step
// past either end becomes Float, and so does a number written with a fraction or exponent, even
// when its value is whole, like 2.0 or 1e2.
TEST(JsonReader, ThreeKindsOfNumber) {
  const JsonValue numbers =
      parsed("[18446744073709551615, 18446744073709551616, -9223372036854775808, "
             "-9223372036854775809, -0, 0, 2.0, 1e2, -5]");
  // Fatal on mismatch, because the checks below index up to 8.
  ASSERT_EQ(numbers.items.size(), 9u);
  const auto number = [&](std::size_t i) { return numbers.items[i].number; };
  EXPECT_EQ(number(0).kind, JsonNumber::Kind::Unsigned);
  EXPECT_EQ(number(0).unsigned_value, 18446744073709551615ULL);
  EXPECT_EQ(number(1).kind, JsonNumber::Kind::Float);
  // 2^64 is a power of two, so the double holds it exactly and plain equality is enough.
  EXPECT_EQ(number(1).float_value, 18446744073709551616.0);
  EXPECT_EQ(number(2).kind, JsonNumber::Kind::Negative);
  EXPECT_EQ(number(2).negative_value, INT64_MIN);
  EXPECT_EQ(number(3).kind, JsonNumber::Kind::Float);
  EXPECT_EQ(number(4).kind, JsonNumber::Kind::Float);
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived. An integer kind would
  // lose it, which is why -0 is Float while 0 is Unsigned.
  EXPECT_TRUE(std::signbit(number(4).float_value));
  EXPECT_EQ(number(5).kind, JsonNumber::Kind::Unsigned);
  EXPECT_EQ(number(6).kind, JsonNumber::Kind::Float);
  EXPECT_EQ(number(7).kind, JsonNumber::Kind::Float);
  EXPECT_EQ(number(8).kind, JsonNumber::Kind::Negative);
}

// Scalars are described with their value, arrays and objects only by kind. Whole floats keep a
// ".0" to stay distinct from integers. In strings the quote, backslash, tab and NUL come out
// escaped, é is printed as it is, and the combining accent U+0301 is written as an escape.
TEST(JsonReader, ValueDescriptions) {
  const struct {
    const char* text;
    const char* description;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-5", "integer `-5`"},
      {"2.0", "floating point `2.0`"},
      {"-0", "floating point `-0.0`"},
      {"1e-7", "floating point `0.0000001`"},
      // The shortest digits that read back, laid out without an exponent.
      {"18446744073709551616", "floating point `18446744073709552000.0`"},
      {"0.30000000000000004", "floating point `0.30000000000000004`"},
      {"\"a\\\"b\\\\c\\td\\u0000\\u00e9\\u0301\"", R"(string "a\"b\\c\td\0é\u{301}")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_json_value(parsed(c.text)), c.description);
}

TEST(JsonReader, ValueTreeKeepsKeysInOrderWithRepeatsAndOffsets) {
  const JsonValue object = parsed("{\"b\": 1,\n \"a\": [true], \"b\": \"\\ud83d\\ude00\"}");
  // Three members, not two: the second "b" is kept beside the first instead of replacing it.
  ASSERT_EQ(object.members.size(), 3u);
  EXPECT_EQ(object.members[0].key, "b");
  EXPECT_EQ(object.members[1].key, "a");
  EXPECT_EQ(object.members[2].key, "b");
  // The escaped surrogate pair is joined into one code point, 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600, stored as four UTF-8 bytes.
  EXPECT_EQ(object.members[2].value.string, "\xF0\x9F\x98\x80");
  // Offsets are zero-based bytes from the start of the whole text, not of the line: the newline is
  // byte 8, the key "a" starts at 10 and its value's bracket is at 15.
  EXPECT_EQ(object.members[1].value.offset, 15u);
  EXPECT_TRUE(object.members[1].value.items[0].boolean);
}
