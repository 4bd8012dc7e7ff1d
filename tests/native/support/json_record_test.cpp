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

constexpr JsonField kSampleFields[] = {
    {"station", FieldPresence::Required, &read_member<&Sample::station>},
    {"count", FieldPresence::Required, &read_member<&Sample::count>},
    {"paved", FieldPresence::Required, &read_member<&Sample::paved>},
    {"lanes", FieldPresence::Required, &read_member<&Sample::lanes>},
    {"speed", FieldPresence::Optional, &read_member<&Sample::speed>},
};
constexpr JsonRecordSpec kSample{"Sample", kSampleFields};

std::string outcome(std::string_view text) {
  JsonReader reader(text);
  auto sample = read_record_as<Sample>(reader, kSample);
  return sample.ok() ? "ok" : sample.error().text();
}

}  // namespace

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
