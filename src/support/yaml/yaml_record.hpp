// Records read from a YAML document, described by tables of fields:
//
//   struct Route {
//     std::optional<std::string> start;
//     std::optional<std::vector<std::string>> lanes;
//     static const YamlRecordSpec& yaml_spec();
//   };
//   constexpr YamlField kRouteFields[] = {
//       {"start", FieldPresence::Optional, &read_yaml_member<&Route::start>},
//       {"lanes", FieldPresence::Optional, &read_yaml_member<&Route::lanes>},
//   };
//   const YamlRecordSpec& Route::yaml_spec() {
//     static constexpr YamlRecordSpec spec{"RouteDocument", kRouteFields};
//     return spec;
//   }
//   Route route;
//   auto read = read_yaml_text("start: east\n", route);
//
// A record is a mapping whose keys must be among its fields (matched exactly); an empty plain
// scalar reads as a mapping of no keys. A key is read as the text of its scalar: a key that
// is a sequence or mapping is "invalid type: ..., expected field identifier", an unlisted key
// "unknown field `k`, expected ..." (the fields in declared order: "`a`", "`a` or `b`", "one
// of `a`, `b`, `c`"), a key given twice "duplicate field `k`", each at the key and with the
// mapping's place. When the mapping ends, the first required field in declared order that it
// lacks is "missing field `k`" at the mapping. Values are read by their member's type:
//
//   std::string          "a string"       any scalar, as written (an unquoted 42 is "42")
//   double               "f64"            a plain number, integers included
//   bool                 "a boolean"      a plain boolean
//   std::int32_t         "i32"            a plain integer in range (else "invalid value")
//   std::uint32_t        "u32"            the same; a negative one is an invalid type
//   std::uint64_t        "usize"          the same
//   std::optional<T>                      a plain null leaves it absent, else T
//   std::vector<T>       "a sequence"     a sequence; an empty plain scalar is an empty one
//   std::array<T, N>     "an array of length N"   exactly N items: fewer is "invalid length
//                                         n, expected an array of length N", more "invalid
//                                         length n, expected sequence of N elements"
//   a record             "struct {name}"
//
// Anything else is "invalid type: {what stands there}, expected {the words above}" at the
// value (support/yaml/yaml_scalar.hpp names what stands there). Faults are reported in the
// document's order: the first one met ends the read.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/format.hpp"
#include "support/json_messages.hpp"
#include "support/json_record.hpp"
#include "support/record_member.hpp"
#include "support/result.hpp"
#include "support/yaml/yaml_document.hpp"
#include "support/yaml/yaml_error.hpp"
#include "support/yaml/yaml_scalar.hpp"

namespace korvane::support {

// A node of a document with the place it was reached by.
class YamlValue {
 public:
  YamlValue(const YamlDocument& document, YamlNodeIndex index, std::string place)
      : document_(&document), index_(index), place_(std::move(place)) {}

  const YamlDocument& document() const { return *document_; }
  const YamlNode& node() const { return document_->node(index_); }
  const std::string& place() const { return place_; }

  // The value of a mapping's key, placed "{place}.{key}" ("{key}" at the root).
  YamlValue member(YamlNodeIndex index, std::string_view key) const;
  // A sequence's item, placed "{place}[{position}]".
  YamlValue item(YamlNodeIndex index, std::size_t position) const;

  // `what` at this value's place and position.
  YamlError error(std::string what) const;
  // "invalid type: {what stands here}, expected {expected}".
  YamlError invalid_type(std::string_view expected) const;

 private:
  const YamlDocument* document_;
  YamlNodeIndex index_;
  std::string place_;
};

struct YamlField {
  std::string_view key;
  FieldPresence presence = FieldPresence::Optional;
  // Reads the field's value into the record.
  Result<void, YamlError> (*read)(const YamlValue& value, void* record) = nullptr;
};

struct YamlRecordSpec {
  std::string_view name;  // "Document" for "struct Document"
  std::span<const YamlField> fields;
};

// Reads the mapping at `value` into `record`; fields left absent keep their values.
Result<void, YamlError> read_yaml_record(const YamlValue& value, const YamlRecordSpec& spec,
                                         void* record);

Result<void, YamlError> read_yaml(const YamlValue& value, std::string& out);
Result<void, YamlError> read_yaml(const YamlValue& value, double& out);
Result<void, YamlError> read_yaml(const YamlValue& value, bool& out);
Result<void, YamlError> read_yaml(const YamlValue& value, std::int32_t& out);
Result<void, YamlError> read_yaml(const YamlValue& value, std::uint32_t& out);
Result<void, YamlError> read_yaml(const YamlValue& value, std::uint64_t& out);

template <class R>
concept YamlRecord = requires {
  { R::yaml_spec() } -> std::convertible_to<const YamlRecordSpec&>;
};

template <YamlRecord R>
Result<void, YamlError> read_yaml(const YamlValue& value, R& out) {
  return read_yaml_record(value, R::yaml_spec(), &out);
}

template <class T>
Result<void, YamlError> read_yaml(const YamlValue& value, std::optional<T>& out) {
  if (yaml_is_null(value.node())) return {};
  T read{};
  if (auto done = read_yaml(value, read); !done) return done;
  out = std::move(read);
  return {};
}

// The items of the sequence at `value` (an empty plain scalar has none); anything else is an
// invalid type, expecting `expected`.
Result<std::span<const YamlNodeIndex>, YamlError> yaml_sequence_items(
    const YamlValue& value, std::string_view expected);

template <class T>
Result<void, YamlError> read_yaml(const YamlValue& value, std::vector<T>& out) {
  auto items = yaml_sequence_items(value, "a sequence");
  if (!items) return fail(std::move(items).error());
  std::vector<T> read;
  read.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    T item{};
    if (auto done = read_yaml(value.item((*items)[i], i), item); !done) return done;
    read.push_back(std::move(item));
  }
  out = std::move(read);
  return {};
}

template <class T, std::size_t N>
Result<void, YamlError> read_yaml(const YamlValue& value, std::array<T, N>& out) {
  const std::string expected = format("an array of length {}", N);
  auto items = yaml_sequence_items(value, expected);
  if (!items) return fail(std::move(items).error());
  if (items->size() < N) return fail(value.error(invalid_length_message(items->size(), expected)));
  if (items->size() > N) {
    return fail(value.error(
        invalid_length_message(items->size(), format("sequence of {} elements", N))));
  }
  std::array<T, N> read{};
  for (std::size_t i = 0; i < N; ++i) {
    if (auto done = read_yaml(value.item((*items)[i], i), read[i]); !done) return done;
  }
  out = std::move(read);
  return {};
}

// A field reader for the record member `Member`, by its type's read_yaml.
template <auto Member>
Result<void, YamlError> read_yaml_member(const YamlValue& value, void* record) {
  return read_yaml(value, member_of<Member>(record));
}

// Reads the one document of `text` into `out` (a record, usually).
template <class T>
Result<void, YamlError> read_yaml_text(std::string_view text, T& out,
                                       const YamlLimits& limits = {}) {
  auto document = read_yaml_document(text, limits);
  if (!document) return fail(std::move(document).error());
  return read_yaml(YamlValue(*document, document->root(), std::string()), out);
}

}  // namespace korvane::support
