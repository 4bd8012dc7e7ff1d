/*
 * Builds a value tree by recursive descent over a JsonReader. The kind that peek reports picks the
 * branch, arrays and objects call read_json_value again for each element or member value, and the
 * first error from the reader ends the whole read and is passed up. parse_json runs this over a
 * complete text and then has the reader confirm that nothing else follows.
 */
#include "support/json_value.hpp"

#include <utility>

namespace korvane::support {

Result<JsonValue, JsonError> read_json_value(JsonReader& reader) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  JsonValue value;
  value.kind = *kind;
  // Taken before a branch consumes the value; afterwards the reader has moved past its first byte.
  value.offset = reader.offset();
  switch (value.kind) {
    case JsonKind::Null:
      if (auto read = reader.read_null(); !read) return fail(std::move(read).error());
      break;
    case JsonKind::Boolean: {
      auto read = reader.read_bool();
      if (!read) return fail(std::move(read).error());
      value.boolean = *read;
      break;
    }
    case JsonKind::Number: {
      auto read = reader.read_number();
      if (!read) return fail(std::move(read).error());
      value.number = *read;
      break;
    }
    case JsonKind::String: {
      auto read = reader.read_string();
      if (!read) return fail(std::move(read).error());
      value.string = std::move(read).value();
      break;
    }
    case JsonKind::Array: {
      if (auto opened = reader.begin_array(); !opened) return fail(std::move(opened).error());
      while (true) {
        auto more = reader.next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) break;
        auto item = read_json_value(reader);
        if (!item) return fail(std::move(item).error());
        value.items.push_back(std::move(item).value());
      }
      break;
    }
    case JsonKind::Object: {
      if (auto opened = reader.begin_object(); !opened) return fail(std::move(opened).error());
      while (true) {
        // Two layers to test: a failed result is a syntax error, while a good result holding no
        // key means the object has ended.
        auto key = reader.next_key();
        if (!key) return fail(std::move(key).error());
        if (!*key) break;
        if (auto colon = reader.read_colon(); !colon) return fail(std::move(colon).error());
        auto member = read_json_value(reader);
        if (!member) return fail(std::move(member).error());
        value.members.push_back(JsonMember{std::move((*key)->text), std::move(member).value()});
      }
      break;
    }
  }
  return value;
}

Result<JsonValue, JsonError> parse_json(std::string_view text) {
  JsonReader reader(text);
  auto value = read_json_value(reader);
  if (!value) return value;
  // One complete value is not enough: `1 2` reads the 1 and then fails here.
  if (auto rest = reader.finish(); !rest) return fail(std::move(rest).error());
  return value;
}

}  // namespace korvane::support
