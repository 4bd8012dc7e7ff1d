/*
 * Turns YAML nodes into typed values by walking tables of fields. A YamlValue pairs a node with
 * the path that led to it, and member and item lengthen that path at each step down, so an error
 * raised deep inside still names its place. read_yaml_record matches keys to fields and hands each
 * value to the field's reader, which may lead back here for a nested record. The scalar overloads
 * set their output only once the value has passed its checks.
 */
#include "support/yaml/yaml_record.hpp"

#include <limits>

#include "support/fault.hpp"

namespace korvane::support {

namespace {

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_fields(std::span<const YamlField> fields) {
  std::vector<std::string_view> keys;
  keys.reserve(fields.size());
  for (const YamlField& field : fields) keys.push_back(field.key);
  return expected_words(keys);
}

std::string unknown_field_message(std::string_view key, std::span<const YamlField> fields) {
  if (fields.empty()) return format("unknown field `{}`, there are no fields", key);
  return format("unknown field `{}`, expected {}", key, expected_fields(fields));
}

// A whole number within [least, most] of the plain integer at `value`.
Result<JsonNumber, YamlError> whole_number(const YamlValue& value, std::int64_t least,
                                           std::uint64_t most, std::string_view expected) {
  const auto number = yaml_number(value.node());
  // Digits beyond 64 bits arrive as a float, so 18446744073709551616 is an invalid type here and
  // not an invalid value.
  if (!number || number->kind == JsonNumber::Kind::Float) {
    return fail(value.invalid_type(expected));
  }
  const bool negative = number->kind == JsonNumber::Kind::Negative;
  // Only numbers below zero have the Negative kind: -1 is refused here when least is 0, while -0
  // was read as an unsigned 0 and passes.
  if (negative && least == 0) return fail(value.invalid_type(expected));
  // Each sign is held against one bound, in that bound's own signedness. For i32, -2147483649
  // fails against least and 2147483648 against most. A number that is not negative needs no test
  // against least, which no caller sets above 0.
  const bool within = negative ? number->negative_value >= least : number->unsigned_value <= most;
  if (!within) {
    return fail(value.error(invalid_value_message(describe_yaml_node(value.node()), expected)));
  }
  return *number;
}

}  // namespace

YamlValue YamlValue::member(YamlNodeIndex index, std::string_view key) const {
  std::string place = place_;
  if (!place.empty()) place += '.';
  place += key;
  return YamlValue(*document_, index, std::move(place));
}

YamlValue YamlValue::item(YamlNodeIndex index, std::size_t position) const {
  return YamlValue(*document_, index, format("{}[{}]", place_, position));
}

YamlError YamlValue::error(std::string what) const {
  return YamlError{place_, std::move(what), node().mark};
}

YamlError YamlValue::invalid_type(std::string_view expected) const {
  return error(invalid_type_message(describe_yaml_node(node()), expected));
}

Result<void, YamlError> read_yaml_record(const YamlValue& value, const YamlRecordSpec& spec,
                                         void* record) {
  const YamlNode& node = value.node();
  // An empty scalar has no pairs, so the loop is skipped but required fields are still looked for.
  // A written null or ~ is not empty text and is refused.
  const bool empty = node.kind == YamlNodeKind::Scalar && node.is_plain() && node.text.empty();
  if (node.kind != YamlNodeKind::Mapping && !empty) {
    return fail(value.invalid_type(format("struct {}", spec.name)));
  }
  // Runs parallel to spec.fields and serves twice: to catch a repeated key and, after the loop, to
  // find the fields never given.
  std::vector<bool> seen(spec.fields.size(), false);
  for (std::size_t pair = 0; pair < node.pair_count(); ++pair) {
    const YamlNode& key = value.document().node(node.children[2 * pair]);
    const YamlNodeIndex item = node.children[2 * pair + 1];
    auto at_key = [&](std::string what) {
      return YamlError{value.place(), std::move(what), key.mark};
    };
    if (key.kind != YamlNodeKind::Scalar) {
      return fail(at_key(invalid_type_message(describe_yaml_node(key), "field identifier")));
    }
    std::size_t field = 0;
    while (field < spec.fields.size() && spec.fields[field].key != key.text) ++field;
    if (field == spec.fields.size()) {
      return fail(at_key(unknown_field_message(key.text, spec.fields)));
    }
    if (seen[field]) return fail(at_key(duplicate_field_message(key.text)));
    seen[field] = true;
    // The reader writes straight into the record, so when a later pair fails, the fields read
    // before it keep their new values.
    if (auto read = spec.fields[field].read(value.member(item, key.text), record); !read) {
      return read;
    }
  }
  for (std::size_t field = 0; field < spec.fields.size(); ++field) {
    if (!seen[field] && spec.fields[field].presence == FieldPresence::Required) {
      return fail(value.error(missing_field_message(spec.fields[field].key)));
    }
  }
  return {};
}

// The span points into the node's own children, so it must not outlive the document.
Result<std::span<const YamlNodeIndex>, YamlError> yaml_sequence_items(
    const YamlValue& value, std::string_view expected) {
  const YamlNode& node = value.node();
  if (node.kind == YamlNodeKind::Sequence) return std::span<const YamlNodeIndex>(node.children);
  if (node.is_plain() && node.text.empty()) return std::span<const YamlNodeIndex>();
  return fail(value.invalid_type(expected));
}

Result<void, YamlError> read_yaml(const YamlValue& value, std::string& out) {
  // The style is not looked at: a plain null gives the text "null" here, and only the
  // std::optional overload treats it as absent.
  if (value.node().kind != YamlNodeKind::Scalar) return fail(value.invalid_type("a string"));
  out = value.node().text;
  return {};
}

Result<void, YamlError> read_yaml(const YamlValue& value, double& out) {
  const auto number = yaml_number(value.node());
  if (!number) return fail(value.invalid_type("f64"));
  out = number->as_double();
  return {};
}

Result<void, YamlError> read_yaml(const YamlValue& value, bool& out) {
  const auto flag = yaml_boolean(value.node());
  if (!flag) return fail(value.invalid_type("a boolean"));
  out = *flag;
  return {};
}

Result<void, YamlError> read_yaml(const YamlValue& value, std::int32_t& out) {
  auto number = whole_number(value, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), "i32");
  if (!number) return fail(std::move(number).error());
  // The range check above makes this narrowing lossless.
  out = static_cast<std::int32_t>(number->whole_value());
  return {};
}

Result<void, YamlError> read_yaml(const YamlValue& value, std::uint32_t& out) {
  auto number = whole_number(value, 0, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!number) return fail(std::move(number).error());
  out = static_cast<std::uint32_t>(number->unsigned_value);
  return {};
}

Result<void, YamlError> read_yaml(const YamlValue& value, std::uint64_t& out) {
  // The upper bound is the type's own maximum, so the range test cannot fail here; larger numbers
  // were already turned away as floats.
  auto number = whole_number(value, 0, std::numeric_limits<std::uint64_t>::max(), "usize");
  if (!number) return fail(std::move(number).error());
  out = number->unsigned_value;
  return {};
}

}  // namespace korvane::support
