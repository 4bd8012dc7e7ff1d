// Records decoded from a JSON value tree (support/json_value.hpp), for readers that decode a
// part of the text only after they have read past it. The messages are those of
// json_record.hpp without a position; the caller places them.
//
//   constexpr JsonTreeField kPairFields[] = {
//       {"name", TreeFieldPresence::Required, &read_tree_member<&Pair::name>},
//       {"note", TreeFieldPresence::Trailing, &read_tree_member<&Pair::note>},
//   };
//   constexpr JsonTreeRecordSpec kPair{"Pair", kPairFields};
//
// A record is an object (keys in any order; a key of the record given twice is "duplicate
// field" and its value is not looked at; other keys are passed over whatever they hold; the
// first absent required field in field order is "missing field") or an array of its field
// values in field order (too short: "invalid length {n}, expected struct {name} with {all}
// elements"; too long: "invalid length {n}, expected {all} elements in sequence"). Values are
// decoded in order and the first bad one ends the read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json_value.hpp"
#include "support/record_member.hpp"
#include "support/result.hpp"

namespace korvane::support {

using TreeResult = Result<void, std::string>;

enum class TreeFieldPresence : std::uint8_t {
  Required,   // "missing field" when absent; an array must hold it
  Defaulted,  // an absent key keeps the default; an array must still hold it
  Trailing,   // an absent key keeps the default; it may be left off the end of an array
};

struct JsonTreeField {
  std::string_view key;
  TreeFieldPresence presence = TreeFieldPresence::Required;
  TreeResult (*read)(const JsonValue& value, void* record) = nullptr;
};

struct JsonTreeRecordSpec {
  std::string_view name;  // "RoadEntry" for "struct RoadEntry"
  std::span<const JsonTreeField> fields;
};

// Fields left absent keep the values `record` had.
TreeResult read_tree_record(const JsonValue& value, const JsonTreeRecordSpec& spec, void* record);

// "invalid type: {found}, expected {expected}".
std::string tree_type_error(const JsonValue& value, std::string_view expected);
// "invalid length {length}, expected {count} elements in sequence" ("1 element").
std::string too_long_message(std::size_t length, std::size_t count);

// Value readers; the expected texts are "a string", "f64", "usize" (a negative integer is
// "invalid value", any other number "invalid type") and "a boolean". Optional values also
// take null.
TreeResult decode_tree(const JsonValue& value, std::string& out);
TreeResult decode_tree(const JsonValue& value, std::optional<std::string>& out);
TreeResult decode_tree(const JsonValue& value, double& out);
TreeResult decode_tree(const JsonValue& value, std::optional<double>& out);
TreeResult decode_tree(const JsonValue& value, std::uint64_t& out);
TreeResult decode_tree(const JsonValue& value, bool& out);

// Lists reserve room for at most this many bytes of elements before they are filled.
inline constexpr std::size_t kTreeReserveBytes = std::size_t{1} << 20;

// A list: an array ("a sequence") of elements of one type, each by its own decode_tree.
template <class T>
TreeResult decode_tree(const JsonValue& value, std::vector<T>& out) {
  if (value.kind != JsonKind::Array) return fail(tree_type_error(value, "a sequence"));
  out.clear();
  out.reserve(std::min(value.items.size(), kTreeReserveBytes / sizeof(T)));
  for (const JsonValue& item : value.items) {
    T element{};
    if (auto read = decode_tree(item, element); !read) return read;
    out.push_back(std::move(element));
  }
  return {};
}

// A field reader for the record member `Member`, by its type's decode_tree.
template <auto Member>
TreeResult read_tree_member(const JsonValue& value, void* record) {
  return decode_tree(value, member_of<Member>(record));
}

}  // namespace korvane::support
