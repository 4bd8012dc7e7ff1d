// The YAML reader: the node tree libyaml's events make, the bounds on what aliases expand to,
// what plain scalars read as, and the typed record layer's messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/yaml/yaml_record.hpp"

namespace korvane::support {
namespace {

// A mapping keeps keys and values in one list of children, so pair i has its key at 2i and its
// value at 2i + 1: children[1] is the value of "a" and children[8] is the key "e".
TEST(YamlDocument, NodesKeepMarksStylesAndAnchors) {
  auto read = read_yaml_document("a: &x plain\nb: 'single'\nc: \"double\"\nd: |\n  block\ne: *x\n");
  ASSERT_TRUE(read.ok()) << read.error().message();
  const YamlDocument& doc = *read;
  const YamlNode& root = doc.node(doc.root());
  ASSERT_EQ(root.kind, YamlNodeKind::Mapping);
  ASSERT_EQ(root.pair_count(), 5u);
  const YamlNode& a = doc.node(root.children[1]);
  EXPECT_EQ(a.text, "plain");
  EXPECT_EQ(a.anchor, "x");
  // Marks count lines and columns from 1. The mark stands at the anchor in column 4, not at the
  // text "plain" in column 7.
  EXPECT_EQ(a.mark, (YamlMark{1, 4}));
  EXPECT_EQ(doc.node(root.children[3]).style, YamlScalarStyle::SingleQuoted);
  EXPECT_EQ(doc.node(root.children[5]).style, YamlScalarStyle::DoubleQuoted);
  EXPECT_EQ(doc.node(root.children[7]).style, YamlScalarStyle::Literal);
  // A literal block keeps the line feed that ends its line.
  EXPECT_EQ(doc.node(root.children[7]).text, "block\n");
  EXPECT_EQ(doc.node(root.children[8]).mark, (YamlMark{6, 1}));
  // The alias is the anchored node itself.
  EXPECT_EQ(root.children[9], root.children[1]);
  // Expanded counts the mapping, five keys and five values, the alias included: 1 + 5 + 5 = 11.
  // Stored is one less, because the alias adds no node of its own.
  EXPECT_EQ(root.expanded, 11u);
  EXPECT_EQ(doc.stored_nodes(), 10u);
}

TEST(YamlDocument, StreamFaults) {
  struct Case {
    std::string text;
    std::string message;
  };
  // An empty stream and a second document are refused without a position; the others end with one.
  // In the last case the alias is the eleventh character of its line, and following it would never
  // end.
  const std::vector<Case> cases = {
      {"", "EOF while parsing a value"},
      {"# nothing\n", "EOF while parsing a value"},
      {"a: 1\n---\n", "deserializing from YAML containing more than one document is not supported"},
      {"a: [1, 2\n", "did not find expected ',' or ']' at line 2 column 1"},
      {"a: *b\n", "unknown anchor `b` at line 1 column 4"},
      {"a: &s [1, *s]\n", "alias *s stands inside the node it names at line 1 column 11"},
  };
  for (const Case& c : cases) {
    auto read = read_yaml_document(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().message(), c.message) << c.text;
  }
  // The marker alone opens a document, so this reads as one empty plain scalar, where an empty
  // text has no document at all.
  auto marker = read_yaml_document("---\n");
  ASSERT_TRUE(marker.ok());
  EXPECT_TRUE(marker->node(marker->root()).is_plain());
  EXPECT_EQ(marker->node(marker->root()).text, "");
}

// Ten levels of ten aliases would be 10^10 nodes: refused at the alias that passes 100,000
// (the eighth of the fifth level), after reading a few dozen nodes.
TEST(YamlDocument, AliasExpansionIsBounded) {
  // Each level is a sequence of ten aliases of the level before. Expanded sizes grow as 11, 111,
  // 1111 and 11111, so a short text stands for a huge tree.
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level < 10; ++level) {
    text += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) text += (i ? ", *a" : "*a") + std::to_string(level - 1);
    text += "]\n";
  }
  auto read = read_yaml_document(text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(),
            "the document is more than 100000 nodes with its aliases expanded at line 5 "
            "column 45");

  // 128 sequences deep read; 129 do not, nor 128 holding an alias of a sequence.
  const auto nested = [](int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  EXPECT_TRUE(read_yaml_document(nested(128, "1")).ok());
  // The fault is marked at the bracket that goes one too deep, here the 129th character.
  auto deep = read_yaml_document(nested(129, "1"));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message(),
            "the document nests sequences and mappings more than 128 deep at line 1 column 129");
  // The outer list and 127 brackets make 128 levels, and the aliased sequence would be the 129th.
  // An alias therefore counts with the depth of what it names.
  auto via_alias = read_yaml_document("- &s [1]\n- " + nested(127, "*s"));
  ASSERT_FALSE(via_alias.ok());
  EXPECT_EQ(via_alias.error().what,
            "the document nests sequences and mappings more than 128 deep");
  // Ten million open brackets must come back as an ordinary failure. A reader that recursed into
  // each of them would run out of stack.
  EXPECT_FALSE(read_yaml_document(std::string(10'000'000, '[')).ok());
}

// Null, booleans and the special floats are read in certain spellings only: "Null" is null, "nULL"
// a string. Hex, octal, underscores and "yes" stay strings. Integers reach from -2^63 to 2^64 - 1;
// 2^64 becomes a floating point value and prints with its shortest digits padded by zeros. A
// decimal too large for a double becomes infinity.
TEST(YamlScalar, WhatPlainScalarsReadAs) {
  struct Case {
    std::string text;
    std::string described;
  };
  const std::vector<Case> cases = {
      {"~", "unit value"},
      {"", "unit value"},
      {"Null", "unit value"},
      {"nULL", "string \"nULL\""},
      {"TRUE", "boolean `true`"},
      {"False", "boolean `false`"},
      {"yes", "string \"yes\""},
      {"42", "integer `42`"},
      {"+42", "integer `42`"},
      {"-7", "integer `-7`"},
      {"-0", "integer `0`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"18446744073709551616", "floating point `18446744073709552000.0`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"2.0", "floating point `2.0`"},
      {".5", "floating point `0.5`"},
      {"1.", "floating point `1.0`"},
      {"1e3", "floating point `1000.0`"},
      {"-2.5E-1", "floating point `-0.25`"},
      {"1e400", "floating point `inf`"},
      {"-1e400", "floating point `-inf`"},
      {".Inf", "floating point `inf`"},
      {"-.INF", "floating point `-inf`"},
      {".NaN", "floating point `NaN`"},
      {"-.nan", "string \"-.nan\""},
      {".nAn", "string \".nAn\""},
      {"0x10", "string \"0x10\""},
      {"0o17", "string \"0o17\""},
      {"1_000", "string \"1_000\""},
      {"1e", "string \"1e\""},
      {".", "string \".\""},
  };
  for (const Case& c : cases) {
    // A node made by hand is a plain scalar unless its style is set, so setting the text is enough
    // here.
    YamlNode node;
    node.text = c.text;
    EXPECT_EQ(describe_yaml_node(node), c.described) << c.text;
  }
  // Quotes make a scalar a string whatever it looks like, so "10" is no integer and an empty
  // quoted text is not null.
  YamlNode quoted;
  quoted.text = "10";
  quoted.style = YamlScalarStyle::DoubleQuoted;
  EXPECT_EQ(describe_yaml_node(quoted), "string \"10\"");
  YamlNode quoted_empty;
  quoted_empty.style = YamlScalarStyle::SingleQuoted;
  EXPECT_FALSE(yaml_is_null(quoted_empty));
  YamlNode tiny;
  // The value is too small for a double and becomes a negative zero. That compares equal to 0.0,
  // so the sign is checked on its own. A plain "-0" is an integer instead and loses its sign.
  tiny.text = "-1e-400";
  const auto small = yaml_number(tiny);
  ASSERT_TRUE(small);
  EXPECT_TRUE(std::signbit(small->float_value));
  EXPECT_EQ(small->float_value, 0.0);
}

// A record with every value kind.
struct Camera {
  std::string name;
  std::array<double, 3> position{};
  std::uint32_t width = 0;
  std::optional<std::int32_t> offset;
  std::vector<double> polynomial;
  std::optional<std::vector<std::string>> lanes;
  bool linear = false;
  static const YamlRecordSpec& yaml_spec();
};

// Ties each key to a reader made for one member. The order matters for messages: a record with
// nothing in it is reported as missing `name`, the first required field.
constexpr YamlField kCameraFields[] = {
    {"name", FieldPresence::Required, &read_yaml_member<&Camera::name>},
    {"position", FieldPresence::Required, &read_yaml_member<&Camera::position>},
    {"width", FieldPresence::Required, &read_yaml_member<&Camera::width>},
    {"offset", FieldPresence::Optional, &read_yaml_member<&Camera::offset>},
    {"polynomial", FieldPresence::Optional, &read_yaml_member<&Camera::polynomial>},
    {"lanes", FieldPresence::Optional, &read_yaml_member<&Camera::lanes>},
    {"linear", FieldPresence::Optional, &read_yaml_member<&Camera::linear>},
};

// The spec is static, so the reference returned stays valid. The function is defined after the
// field table because it points to it, and the table needs the complete Camera for its member
// pointers.
const YamlRecordSpec& Camera::yaml_spec() {
  static constexpr YamlRecordSpec spec{"Camera", kCameraFields};
  return spec;
}

struct Rig {
  std::vector<Camera> cameras;
  static const YamlRecordSpec& yaml_spec();
};

constexpr YamlField kRigFields[] = {
    {"cameras", FieldPresence::Optional, &read_yaml_member<&Rig::cameras>},
};

const YamlRecordSpec& Rig::yaml_spec() {
  static constexpr YamlRecordSpec spec{"Rig", kRigFields};
  return spec;
}

// One camera tries each member type with the less obvious spellings. Integers are accepted for the
// doubles in position, and 4294967295 is the largest value width can hold. A key with nothing
// after it gives an empty polynomial, and `offset: ~` leaves the optional unset.
TEST(YamlRecord, ReadsEveryKind) {
  Rig rig;
  auto read = read_yaml_text(
      "cameras:\n"
      "  - name: 7\n"
      "    position: [1, 2.5, -3]\n"
      "    width: 4294967295\n"
      "    offset: ~\n"
      "    polynomial:\n"
      "    lanes: [a, '', ~]\n"
      "    linear: True\n",
      rig);
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(rig.cameras.size(), 1u);
  const Camera& camera = rig.cameras[0];
  // The target type decides the reading: the unquoted 7 becomes the string "7" in a string member.
  EXPECT_EQ(camera.name, "7");
  EXPECT_EQ(camera.position, (std::array<double, 3>{1, 2.5, -3}));
  EXPECT_EQ(camera.width, 4294967295u);
  EXPECT_FALSE(camera.offset);
  EXPECT_TRUE(camera.polynomial.empty());
  // In a list of strings a plain ~ is the text "~", not a null.
  EXPECT_EQ(camera.lanes, (std::vector<std::string>{"a", "", "~"}));
  EXPECT_TRUE(camera.linear);
}

// A message is the path to the value, the problem, then the position. A wrong type at the root has
// neither path nor position.
TEST(YamlRecord, Refusals) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string head = "cameras:\n  - name: n\n    position: [0, 0, 0]\n    width: 1\n";
  // A negative number for the unsigned width is an invalid type, while one that is too large is an
  // invalid value; the signed offset reports an invalid value on both sides. An item left blank
  // reads as a record without fields and is told its first missing field, but an explicit ~ is
  // refused as a unit value.
  const std::vector<Case> cases = {
      {"- 1", "invalid type: sequence, expected struct Rig"},
      {"~", "invalid type: unit value, expected struct Rig"},
      {"cameras: ~", "cameras: invalid type: unit value, expected a sequence at line 1 column 10"},
      {"cameras: [~]",
       "cameras[0]: invalid type: unit value, expected struct Camera at line 1 column 11"},
      {"cameras:\n  -\n", "cameras[0]: missing field `name` at line 2 column 4"},
      {"cameras:\n  - width: 1\n    position: [0, 0, 0]\n",
       "cameras[0]: missing field `name` at line 2 column 5"},
      {"cameras:\n  - {name: n, width: 1}\n",
       "cameras[0]: missing field `position` at line 2 column 5"},
      {head + "    offset: 2147483648\n",
       "cameras[0].offset: invalid value: integer `2147483648`, expected i32 at line 5 column 13"},
      {head + "    offset: -2147483649\n",
       "cameras[0].offset: invalid value: integer `-2147483649`, expected i32 at line 5 column "
       "13"},
      {"cameras:\n  - {name: n, position: [0, 0, 0], width: -1}\n",
       "cameras[0].width: invalid type: integer `-1`, expected u32 at line 2 column 43"},
      {"cameras:\n  - {name: n, position: [0, 0, 0], width: 4294967296}\n",
       "cameras[0].width: invalid value: integer `4294967296`, expected u32 at line 2 column 43"},
      {"cameras:\n  - {name: n, position: [0, 0], width: 1}\n",
       "cameras[0].position: invalid length 2, expected an array of length 3 at line 2 column 25"},
      {"cameras:\n  - {name: n, position: [0, 0, 0, 0], width: 1}\n",
       "cameras[0].position: invalid length 4, expected sequence of 3 elements at line 2 column "
       "25"},
      {"cameras:\n  - {name: n, position: 0, width: 1}\n",
       "cameras[0].position: invalid type: integer `0`, expected an array of length 3 at line 2 "
       "column 25"},
      {"cameras:\n  - {name: n, position: [0, x, 0], width: 1}\n",
       "cameras[0].position[1]: invalid type: string \"x\", expected f64 at line 2 column 29"},
      {"cameras:\n  - {name: {a: 1}}\n",
       "cameras[0].name: invalid type: map, expected a string at line 2 column 12"},
      {head + "    lanes: [[a]]\n",
       "cameras[0].lanes[0]: invalid type: sequence, expected a string at line 5 column 13"},
      {head + "    linear: 1\n",
       "cameras[0].linear: invalid type: integer `1`, expected a boolean at line 5 column 13"},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so nothing read before a failure carries over to the next one.
    Rig rig;
    auto read = read_yaml_text(c.text, rig);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().message(), c.message) << c.text;
  }
}

// A record with an empty field list, for which the unknown-key message has no names to offer.
struct Nothing {
  static const YamlRecordSpec& yaml_spec() {
    static constexpr YamlRecordSpec spec{"Nothing", {}};
    return spec;
  }
};

TEST(YamlRecord, UnknownKeyOfARecordWithoutFields) {
  Nothing nothing;
  auto read = read_yaml_text("\nx: 1\n", nothing);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(), "unknown field `x`, there are no fields at line 2 column 1");
}

}  // namespace
}  // namespace korvane::support
