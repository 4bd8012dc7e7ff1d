/*
 * Reads short JSON texts into structs through tables of fields, then compares the values or the
 * exact error text with what each case expects. A JsonField pairs a key with a function that fills
 * one member, and a JsonRecordSpec joins those fields to the struct's name. read_record_as drives
 * a JsonReader by that spec, taking an object by key or an array by position.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/json_record.hpp"

using namespace korvane::support;

namespace {

struct Sample {
  double station = 0;
  std::uint64_t count = 0;
  bool paved = false;
  std::vector<std::string> lanes;
  std::optional<double> speed;

  friend bool operator==(const Sample&, const Sample&) = default;
};

// The order here is also the order of the array form: [1.5,2,false,[],null] gives station 1.5,
// count 2, paved false, no lanes and no speed. Moving an entry changes what such a text means.
constexpr JsonField kSampleFields[] = {
    {"station", FieldPresence::Required, &read_member<&Sample::station>},
    {"count", FieldPresence::Required, &read_member<&Sample::count>},
    {"paved", FieldPresence::Required, &read_member<&Sample::paved>},
    {"lanes", FieldPresence::Required, &read_member<&Sample::lanes>},
    {"speed", FieldPresence::Optional, &read_member<&Sample::speed>},
};
// The name and the number of fields reach the messages, as in "expected struct Sample with 5
// elements", which counts the optional speed too.
constexpr JsonRecordSpec kSample{"Sample", kSampleFields};

std::string outcome(std::string_view text) {
  JsonReader reader(text);
  auto sample = read_record_as<Sample>(reader, kSample);
  return sample.ok() ? "ok" : sample.error().text();
}

}  // namespace

// Columns count from 1 and point at the start of the refused value: in {"station":"1" the key
// takes 2 to 10, the colon 11 and the string starts at 12. A wrong length points at the closing
// bracket instead. An integer is accepted for a double, but 2.0 is refused for an integer.
TEST(JsonRecord, ValueKindsAndTheirExpectedTexts) {
  const struct {
    const char* text;
    const char* outcome;
  } cases[] = {
      {R"({"station":1,"count":2,"paved":true,"lanes":["a"]})", "ok"},
      {R"([1.5,2,false,[],null])", "ok"},
      {R"({"station":"1","count":2,"paved":true,"lanes":[]})",
       R"(invalid type: string "1", expected f64 at line 1 column 12)"},
      {R"({"station":1,"count":-1,"paved":true,"lanes":[]})",
       "invalid value: integer `-1`, expected usize at line 1 column 22"},
      {R"({"station":1,"count":2.0,"paved":true,"lanes":[]})",
       "invalid type: floating point `2.0`, expected usize at line 1 column 22"},
      {R"({"station":1,"count":2,"paved":1,"lanes":[]})",
       "invalid type: integer `1`, expected a boolean at line 1 column 32"},
      {R"({"station":1,"count":2,"paved":true,"lanes":{}})",
       "invalid type: map, expected a sequence at line 1 column 45"},
      {R"({"station":1,"count":2,"paved":true,"lanes":[[]]})",
       "invalid type: sequence, expected a string at line 1 column 46"},
      {R"({"station":1,"count":2,"paved":true,"lanes":[],"speed":true})",
       "invalid type: boolean `true`, expected f64 at line 1 column 56"},
      {R"([1.5,2,false])",
       "invalid length 3, expected struct Sample with 5 elements at line 1 column 13"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

namespace {

enum class Kind : std::uint8_t { Car, Bus };

// Matching is exact, so "Car" is refused, and the message lists the words in the order given here.
inline constexpr auto kKinds = word_table<Kind>("kind", WordMatch::Exact, WordRefusal::Unknown,
                                                {{"car", Kind::Car}, {"bus", Kind::Bus}});

struct Counted {
  std::uint32_t id = 0;
  std::int32_t offset = 0;
  Kind kind = Kind::Car;
};

// The record comes untyped, so the cast holds only while this function serves fields of Counted
// and nothing else.
Result<void, JsonError> read_kind(JsonReader& reader, void* record) {
  return read_json_word(reader, kKinds, static_cast<Counted*>(record)->kind);
}

constexpr JsonField kCountedFields[] = {
    {"id", FieldPresence::Required, &read_member<&Counted::id>},
    {"offset", FieldPresence::Required, &read_member<&Counted::offset>},
    {"kind", FieldPresence::Required, &read_kind},
};
constexpr JsonRecordSpec kCounted{"Counted", kCountedFields};

}  // namespace

// Both ends of each 32-bit range are read and one step past each end is refused: 4294967295 fits
// an id, 4294967296 does not wrap to 0.
TEST(JsonRecord, ThirtyTwoBitIntegersAndWords) {
  const struct {
    const char* text;
    const char* outcome;  // the values read, or the message
  } cases[] = {
      {R"([4294967295,-2147483648,"bus"])", "4294967295 -2147483648 1"},
      {R"([0,2147483647,"car"])", "0 2147483647 0"},
      {R"([4294967296,0,"car"])", "invalid value: integer `4294967296`, expected u32 at line 1 column 2"},
      {R"([-1,0,"car"])", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {R"([0,2147483648,"car"])", "invalid value: integer `2147483648`, expected i32 at line 1 column 4"},
      {R"([0,-2147483649,"car"])", "invalid value: integer `-2147483649`, expected i32 at line 1 column 4"},
      {R"([0,1.5,"car"])", "invalid type: floating point `1.5`, expected i32 at line 1 column 4"},
      {R"([0,null,"car"])", "invalid type: null, expected i32 at line 1 column 4"},
      {R"([0,0,"Car"])",
       "unknown variant `Car`, expected `car` or `bus` at line 1 column 6"},
      {R"([0,0,1])", "invalid type: integer `1`, expected a string at line 1 column 6"},
  };
  for (const auto& c : cases) {
    JsonReader reader(c.text);
    auto read = read_record_as<Counted>(reader, kCounted);
    // The values may be touched only after a successful read; kind is shown as its number, so
    // "bus" gives 1.
    const std::string got =
        read.ok() ? std::to_string(read->id) + " " + std::to_string(read->offset) + " " +
                        std::to_string(static_cast<int>(read->kind))
                  : read.error().text();
    EXPECT_EQ(got, c.outcome) << c.text;
  }
}

TEST(JsonMessages, UnknownVariantNamesTheWordsAccepted) {
  const std::string_view three[] = {"vehicle", "pedestrian", "cyclist"};
  EXPECT_EQ(unknown_variant_message("car", three),
            "unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist`");
  const std::string_view one[] = {"lane"};
  EXPECT_EQ(unknown_variant_message("x", one), "unknown variant `x`, expected `lane`");
}
