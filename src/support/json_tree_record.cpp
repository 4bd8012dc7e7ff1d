/*
 * Fills records from a JSON tree that is already in memory, with the same kind of field table as
 * the text reader uses. read_tree_record picks the object or array routine by the value's kind,
 * and each field's function decodes one child, for which the decode_tree overloads serve the basic
 * types. Failures are message text without a position. The tree is only read, while the record may
 * be partly filled when an error is returned.
 */
#include "support/json_tree_record.hpp"

#include "support/counts.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/json_messages.hpp"

namespace korvane::support {

namespace {

TreeResult read_object_form(const JsonValue& value, const JsonTreeRecordSpec& spec,
                            void* record) {
  KORVANE_ASSERT(spec.fields.size() <= 64, "a record of more than 64 fields");
  // One bit for each field, hence the limit of 64 above.
  std::uint64_t seen = 0;
  for (const JsonMember& member : value.members) {
    std::size_t field = 0;
    while (field < spec.fields.size() && spec.fields[field].key != member.key) ++field;
    // Unknown keys are passed over before the shift below, which therefore stays under 64.
    if (field == spec.fields.size()) continue;
    if ((seen >> field & 1) != 0) return fail(duplicate_field_message(member.key));
    seen |= std::uint64_t{1} << field;
    if (auto read = spec.fields[field].read(member.value, record); !read) return read;
  }
  // Runs after all members are decoded, so a bad value is reported ahead of a missing field; among
  // missing ones, the first in table order is named.
  for (std::size_t field = 0; field < spec.fields.size(); ++field) {
    if ((seen >> field & 1) == 0 && spec.fields[field].presence == TreeFieldPresence::Required) {
      return fail(missing_field_message(spec.fields[field].key));
    }
  }
  return {};
}

TreeResult read_array_form(const JsonValue& value, const JsonTreeRecordSpec& spec,
                           void* record) {
  std::size_t least = 0;
  for (std::size_t field = 0; field < spec.fields.size(); ++field) {
    // Only a run of Trailing fields at the end of the table may be left off. A field of another
    // presence counts even if an object could omit it.
    if (spec.fields[field].presence != TreeFieldPresence::Trailing) least = field + 1;
  }
  const std::size_t length = value.items.size();
  // Values are decoded before the length is judged, so a wrong element wins over a wrong count:
  // with 3 fields and 5 items, a bad second item gives its own error and the surplus is never
  // mentioned.
  const std::size_t present = std::min(length, spec.fields.size());
  for (std::size_t field = 0; field < present; ++field) {
    if (auto read = spec.fields[field].read(value.items[field], record); !read) return read;
  }
  if (length < least) {
    return fail(invalid_length_message(
        length, format("struct {} with {} elements", spec.name, spec.fields.size())));
  }
  if (length > spec.fields.size()) return fail(too_long_message(length, spec.fields.size()));
  return {};
}

}  // namespace

std::string tree_type_error(const JsonValue& value, std::string_view expected) {
  return invalid_type_message(describe_json_value(value), expected);
}

// `length` is the number of items found and `count` the number of fields. The wording differs from
// that for an array that is too short, which names the struct.
std::string too_long_message(std::size_t length, std::size_t count) {
  return invalid_length_message(
      length, counted(count, "element in sequence", "elements in sequence"));
}

TreeResult read_tree_record(const JsonValue& value, const JsonTreeRecordSpec& spec,
                            void* record) {
  if (value.kind == JsonKind::Object) return read_object_form(value, spec, record);
  if (value.kind == JsonKind::Array) return read_array_form(value, spec, record);
  return fail(tree_type_error(value, format("struct {}", spec.name)));
}

TreeResult decode_tree(const JsonValue& value, std::string& out) {
  if (value.kind != JsonKind::String) return fail(tree_type_error(value, "a string"));
  out = value.string;
  return {};
}

TreeResult decode_tree(const JsonValue& value, std::optional<std::string>& out) {
  if (value.kind == JsonKind::Null) {
    out.reset();
    return {};
  }
  // Decoded into a local first, so a value of the wrong type leaves `out` as it was.
  std::string text;
  if (auto read = decode_tree(value, text); !read) return read;
  out = std::move(text);
  return {};
}

TreeResult decode_tree(const JsonValue& value, double& out) {
  if (value.kind != JsonKind::Number) return fail(tree_type_error(value, "f64"));
  out = value.number.as_double();
  return {};
}

TreeResult decode_tree(const JsonValue& value, std::optional<double>& out) {
  if (value.kind == JsonKind::Null) {
    out.reset();
    return {};
  }
  double number = 0;
  if (auto read = decode_tree(value, number); !read) return read;
  out = number;
  return {};
}

TreeResult decode_tree(const JsonValue& value, std::uint64_t& out) {
  if (value.kind == JsonKind::Number) {
    // A negative integer has the right type but a bad value, so it gets the "invalid value"
    // message. A Float, which includes `-0` and integers beyond 64 bits, leaves the switch and
    // shares the type error with values that are not numbers.
    switch (value.number.kind) {
      case JsonNumber::Kind::Unsigned:
        out = value.number.unsigned_value;
        return {};
      case JsonNumber::Kind::Negative:
        return fail(invalid_value_message(describe_json_number(value.number), "usize"));
      case JsonNumber::Kind::Float:
        break;
    }
  }
  return fail(tree_type_error(value, "usize"));
}

TreeResult decode_tree(const JsonValue& value, bool& out) {
  if (value.kind != JsonKind::Boolean) return fail(tree_type_error(value, "a boolean"));
  out = value.boolean;
  return {};
}

}  // namespace korvane::support
