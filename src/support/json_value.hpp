// A JSON value read whole into a tree, each value with the offset of its first byte, for
// readers that decode a part of the text only after they have read past it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_reader.hpp"

namespace korvane::support {

struct JsonMember;

struct JsonValue {
  JsonKind kind = JsonKind::Null;
  std::size_t offset = 0;  // of its first byte in the text
  bool boolean = false;
  JsonNumber number;
  std::string string;
  std::vector<JsonValue> items;     // an array's elements
  std::vector<JsonMember> members;  // an object's members in text order, repeated keys kept
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// The value at the reader, whole.
Result<JsonValue, JsonError> read_json_value(JsonReader& reader);

// The text holds one value and white space around it.
Result<JsonValue, JsonError> parse_json(std::string_view text);

}  // namespace korvane::support
