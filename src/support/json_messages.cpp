/*
 * Builds the wording of JSON type, length, value and field errors. The describe functions turn a
 * parsed number, string or value, or whatever the reader stands at, into a phrase. A caller passes
 * that phrase as `found` to the invalid type or value message, which inserts it unchanged. Keys
 * and variant words are put in backticks here instead.
 */
#include "support/json_messages.hpp"

#include <cmath>

#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"

namespace korvane::support {

std::string describe_json_number(const JsonNumber& number) {
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned:
      return format("integer `{}`", number.unsigned_value);
    case JsonNumber::Kind::Negative:
      return format("integer `{}`", number.negative_value);
    case JsonNumber::Kind::Float:
      break;
  }
  // As a message writes it ("1e+308" far from 1), with ".0" after a whole number in plain
  // notation, as the reader's words for a float have it.
  std::string digits = message_number(number.float_value);
  // Digits "2" become "2.0", so a float never reads like an integer; "2.5" and "1e+308" already
  // show it, and infinities and NaN are left alone.
  if (std::isfinite(number.float_value) && digits.find_first_of(".e") == std::string::npos) {
    digits += ".0";
  }
  return format("floating point `{}`", digits);
}

std::string describe_json_string(std::string_view text) {
  return "string " + quoted_literal(text);
}

std::string describe_json_value(const JsonValue& value) {
  switch (value.kind) {
    case JsonKind::Null:
      return "null";
    case JsonKind::Boolean:
      return format("boolean `{}`", value.boolean);
    case JsonKind::Number:
      return describe_json_number(value.number);
    case JsonKind::String:
      return describe_json_string(value.string);
    case JsonKind::Array:
      return "sequence";
    case JsonKind::Object:
      return "map";
  }
  // Reached only if `kind` holds none of the listed values.
  return "map";
}

// Errors from the reader are passed on in place of a description.
Result<std::string, JsonError> describe_next_json_value(JsonReader& reader) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind == JsonKind::Array) return std::string("sequence");
  if (*kind == JsonKind::Object) return std::string("map");
  // Only scalars get here, so at most one is read, and the reader does not return to it
  // afterwards.
  auto value = read_json_value(reader);
  if (!value) return fail(std::move(value).error());
  return describe_json_value(*value);
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  return format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_length_message(std::size_t length, std::string_view expected) {
  return format("invalid length {}, expected {}", length, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  return format("invalid value: {}, expected {}", found, expected);
}

std::string missing_field_message(std::string_view key) {
  return format("missing field `{}`", key);
}

std::string duplicate_field_message(std::string_view key) {
  return format("duplicate field `{}`", key);
}

std::string unknown_variant_message(std::string_view word,
                                    std::span<const std::string_view> words) {
  // Without this case the message would break off after "expected", since expected_words gives an
  // empty string for no words.
  if (words.empty()) return format("unknown variant `{}`, there are no variants", word);
  return format("unknown variant `{}`, expected {}", word, expected_words(words));
}

std::string expected_words(std::span<const std::string_view> words) {
  std::string out;
  if (words.size() > 2) out += "one of ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Two words are joined by "or" alone; from three on, commas follow the "one of" opening. A
    // single word stands by itself.
    if (i > 0) out += words.size() == 2 ? " or " : ", ";
    out += format("`{}`", words[i]);
  }
  return out;
}

}  // namespace korvane::support
