// Records read straight from JSON text, described by a table:
//
//   constexpr JsonField kPairFields[] = {
//       {"name", FieldPresence::Required, &read_member<&Pair::name>},
//       {"note", FieldPresence::Optional, &read_member<&Pair::note>},
//   };
//   constexpr JsonRecordSpec kPair{"Pair", kPairFields};
//   auto pair = read_record_as<Pair>(reader, kPair);
//
// A record is an object (keys in any order; a key of the record given twice is "duplicate
// field"; other keys are skipped, their values still checked; an absent required key is
// "missing field" at the closing brace, the first in field order) or an array of its field
// values in field order (fewer than the required ones is "invalid length {n}, expected
// struct {name} with {all} elements" at the closing bracket; one too many is "trailing
// characters"). Anything else is "invalid type: ..., expected struct {name}". Faults are
// reported in text order: the first one met ends the read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_messages.hpp"
#include "support/json_reader.hpp"
#include "support/record_member.hpp"
#include "support/result.hpp"
#include "support/word_table.hpp"

namespace korvane::support {

enum class FieldPresence : std::uint8_t {
  Required,
  Optional,  // may be absent from the object or left off the end of the array
};

struct JsonField {
  std::string_view key;
  FieldPresence presence = FieldPresence::Required;
  // Reads the field's value at the reader into the record.
  Result<void, JsonError> (*read)(JsonReader& reader, void* record) = nullptr;
};

struct JsonRecordSpec {
  std::string_view name;  // "TraceFile" for "struct TraceFile"
  std::span<const JsonField> fields;
};

// Reads the record at the reader into `record`, whose fields the description's readers fill; fields
// left absent keep their values.
Result<void, JsonError> read_record(JsonReader& reader, const JsonRecordSpec& spec, void* record);

template <class R>
Result<R, JsonError> read_record_as(JsonReader& reader, const JsonRecordSpec& spec) {
  R record{};
  if (auto read = read_record(reader, spec, &record); !read) return fail(std::move(read).error());
  return record;
}

// "invalid type: {found}, expected {expected}" for the value at the reader (read when it is a
// scalar), placed at its first byte.
JsonError invalid_type_at(JsonReader& reader, std::string_view expected);

// The value readers; the expected texts are "a string", "f64", "usize", "u32", "i32" and "a
// boolean". An integer out of its type's range is "invalid value: integer `-1`, expected u32";
// a number with a fraction or exponent is "invalid type: floating point `1.5`, expected u32".
// An optional value may also be null.
Result<void, JsonError> read_json(JsonReader& reader, std::string& out);
Result<void, JsonError> read_json(JsonReader& reader, std::optional<std::string>& out);
Result<void, JsonError> read_json(JsonReader& reader, double& out);
Result<void, JsonError> read_json(JsonReader& reader, std::optional<double>& out);
Result<void, JsonError> read_json(JsonReader& reader, std::uint64_t& out);
Result<void, JsonError> read_json(JsonReader& reader, std::uint32_t& out);
Result<void, JsonError> read_json(JsonReader& reader, std::int32_t& out);
Result<void, JsonError> read_json(JsonReader& reader, bool& out);

// A list: an array ("a sequence"), each element read by its own type's read_json.
template <class T>
Result<void, JsonError> read_json(JsonReader& reader, std::vector<T>& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind != JsonKind::Array) return fail(invalid_type_at(reader, "a sequence"));
  if (auto opened = reader.begin_array(); !opened) return opened;
  while (true) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) return {};
    T item{};
    if (auto read = read_json(reader, item); !read) return read;
    out.push_back(std::move(item));
  }
}

// One of the words of a table as a string, compared as the table compares: another string is
// "unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist`".
template <class E, std::size_t N>
Result<void, JsonError> read_json_word(JsonReader& reader, const WordTable<E, N>& table, E& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind != JsonKind::String) return fail(invalid_type_at(reader, "a string"));
  const std::size_t start = reader.offset();
  auto text = reader.read_string();
  if (!text) return fail(std::move(text).error());
  if (auto value = table.parse(*text)) {
    out = *value;
    return {};
  }
  std::array<std::string_view, N> words;
  for (std::size_t i = 0; i < N; ++i) words[i] = table.entries[i].word;
  return fail(reader.error_at(start, unknown_variant_message(*text, words)));
}

// A field reader for the record member `Member`, by its type's read_json.
template <auto Member>
Result<void, JsonError> read_member(JsonReader& reader, void* record) {
  return read_json(reader, member_of<Member>(record));
}

}  // namespace korvane::support
