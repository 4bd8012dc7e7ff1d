// The messages of the JSON record readers and how they name the value they found:
//
//   invalid type: integer `5`, expected a string
//   invalid length 2, expected struct LinkRecord with 4 elements
//   invalid value: integer `-1`, expected usize
//   missing field `schema`          duplicate field `schema`
//   unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist`
//
// A found value is "null", "boolean `true`", "integer `5`" (written without fraction or
// exponent and read as an integer), "floating point `2.0`" (the shortest decimal that reads
// back, with ".0" when whole), "string \"...\"" (quoted by support/text_escape.hpp),
// "sequence" or "map".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "support/json_reader.hpp"
#include "support/json_value.hpp"

namespace korvane::support {

std::string describe_json_number(const JsonNumber& number);
std::string describe_json_string(std::string_view text);
std::string describe_json_value(const JsonValue& value);

// Names the value at the reader, reading it when it is a scalar (an array or object is named
// by its first byte and left unread).
Result<std::string, JsonError> describe_next_json_value(JsonReader& reader);

std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_length_message(std::size_t length, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
std::string missing_field_message(std::string_view key);
std::string duplicate_field_message(std::string_view key);
std::string unknown_variant_message(std::string_view word, std::span<const std::string_view> words);

// The words a reader accepts: "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_words(std::span<const std::string_view> words);

}  // namespace korvane::support
