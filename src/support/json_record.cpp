/*
 * Fills a caller's record straight from the reader, guided by a table that pairs each key with a
 * function that reads its value. read_record peeks and passes an object or an array to its own
 * routine; both call the table's functions, which typically lead back to a read_json overload for
 * the member's type. Those overloads peek, check the kind, read, and store only on success. The
 * first failure is returned at once, so members filled before it keep their new values.
 */
#include "support/json_record.hpp"

#include <limits>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/json_messages.hpp"

namespace korvane::support {

namespace {

Result<void, JsonError> read_object_form(JsonReader& reader, const JsonRecordSpec& spec,
                                         void* record) {
  // The bits of `seen` stand for the fields, one each, and a 64-bit word holds no more.
  KORVANE_ASSERT(spec.fields.size() <= 64, "a record of more than 64 fields");
  if (auto opened = reader.begin_object(); !opened) return opened;
  std::uint64_t seen = 0;
  while (true) {
    auto key = reader.next_key();
    if (!key) return fail(std::move(key).error());
    if (!*key) break;
    std::size_t field = 0;
    while (field < spec.fields.size() && spec.fields[field].key != (*key)->text) ++field;
    // The first test guards the shift, since an unknown key leaves `field` equal to the table's
    // size, which may be 64. A repeat is reported at the key's closing quote, before the colon is
    // looked at.
    if (field < spec.fields.size() && (seen >> field & 1) != 0) {
      return fail(reader.error_at((*key)->end, duplicate_field_message((*key)->text)));
    }
    if (auto colon = reader.read_colon(); !colon) return colon;
    // An unknown key leaves no mark in `seen`, so it may be repeated freely.
    if (field == spec.fields.size()) {
      if (auto skipped = reader.skip_value(); !skipped) return skipped;
      continue;
    }
    seen |= std::uint64_t{1} << field;
    if (auto read = spec.fields[field].read(reader, record); !read) return read;
  }
  // next_key has just stepped over the closing brace, so this is the brace's own offset.
  const std::size_t close = reader.offset() - 1;
  for (std::size_t field = 0; field < spec.fields.size(); ++field) {
    if ((seen >> field & 1) == 0 && spec.fields[field].presence == FieldPresence::Required) {
      return fail(reader.error_at(close, missing_field_message(spec.fields[field].key)));
    }
  }
  return {};
}

Result<void, JsonError> read_array_form(JsonReader& reader, const JsonRecordSpec& spec,
                                        void* record) {
  std::size_t required = 0;
  for (std::size_t field = 0; field < spec.fields.size(); ++field) {
    // Ends as one past the last Required field, as array values are matched by position: Required,
    // Optional, Required needs 3 elements, while Required, Optional needs 1.
    if (spec.fields[field].presence == FieldPresence::Required) required = field + 1;
  }
  if (auto opened = reader.begin_array(); !opened) return opened;
  std::size_t count = 0;
  while (true) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) break;
    // Tested before the read, since spec.fields[count] would lie past the table. The error lands
    // on the first byte of the surplus element.
    if (count == spec.fields.size()) {
      return fail(reader.error_at(reader.offset(), "trailing characters"));
    }
    if (auto read = spec.fields[count].read(reader, record); !read) return read;
    ++count;
  }
  if (count < required) {
    const std::string expected =
        format("struct {} with {} elements", spec.name, spec.fields.size());
    return fail(reader.error_at(reader.offset() - 1, invalid_length_message(count, expected)));
  }
  return {};
}

// An integer within [least, most] at the reader.
Result<JsonNumber, JsonError> whole_number(JsonReader& reader, std::int64_t least,
                                           std::uint64_t most, std::string_view expected) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  // Kept before the number is read, so that range and type errors point at its first byte and not
  // past it.
  const std::size_t start = reader.offset();
  if (*kind != JsonKind::Number) return fail(invalid_type_at(reader, expected));
  auto number = reader.read_number();
  if (!number) return fail(std::move(number).error());
  const auto out_of_range = [&] {
    return fail(reader.error_at(
        start, invalid_value_message(describe_json_number(*number), expected)));
  };
  // One bound per kind is enough, because every caller passes a `least` of zero or below. With a
  // `least` of 0 each Negative number is refused, so unsigned callers can take unsigned_value
  // without looking at the kind.
  switch (number->kind) {
    case JsonNumber::Kind::Unsigned:
      if (number->unsigned_value > most) return out_of_range();
      return *number;
    case JsonNumber::Kind::Negative:
      if (number->negative_value < least) return out_of_range();
      return *number;
    // Holds more than fractions: `1e3`, `-0` and integers beyond 64 bits are Floats too, and are
    // refused as a wrong type, not as out of range.
    case JsonNumber::Kind::Float:
      break;
  }
  return fail(
      reader.error_at(start, invalid_type_message(describe_json_number(*number), expected)));
}

}  // namespace

JsonError invalid_type_at(JsonReader& reader, std::string_view expected) {
  // Needs a peek beforehand, so that the offset is the value's first byte. It is saved because
  // describing the value can move the reader.
  const std::size_t start = reader.offset();
  auto found = describe_next_json_value(reader);
  // When the value can't be described, that error takes the place of the type error.
  if (!found) return std::move(found).error();
  return reader.error_at(start, invalid_type_message(*found, expected));
}

// `record` must point to the type that the table's functions were written for; the void pointer is
// passed on unchecked.
Result<void, JsonError> read_record(JsonReader& reader, const JsonRecordSpec& spec,
                                    void* record) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind == JsonKind::Object) return read_object_form(reader, spec, record);
  if (*kind == JsonKind::Array) return read_array_form(reader, spec, record);
  return fail(invalid_type_at(reader, format("struct {}", spec.name)));
}

Result<void, JsonError> read_json(JsonReader& reader, std::string& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind != JsonKind::String) return fail(invalid_type_at(reader, "a string"));
  auto text = reader.read_string();
  if (!text) return fail(std::move(text).error());
  out = std::move(text).value();
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, std::optional<std::string>& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind == JsonKind::Null) {
    out.reset();
    return reader.read_null();
  }
  std::string text;
  // Peeks a second time, which is harmless: the cursor already stands on the value and peek
  // consumes only white space. The local string keeps `out` unchanged on failure.
  if (auto read = read_json(reader, text); !read) return read;
  out = std::move(text);
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, double& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind != JsonKind::Number) return fail(invalid_type_at(reader, "f64"));
  auto number = reader.read_number();
  if (!number) return fail(std::move(number).error());
  // Integers are accepted as well, so `3` gives 3.0.
  out = number->as_double();
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, std::optional<double>& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind == JsonKind::Null) {
    out.reset();
    return reader.read_null();
  }
  double value = 0;
  if (auto read = read_json(reader, value); !read) return read;
  out = value;
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, std::uint64_t& out) {
  auto number = whole_number(reader, 0, std::numeric_limits<std::uint64_t>::max(), "usize");
  if (!number) return fail(std::move(number).error());
  out = number->unsigned_value;
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, std::uint32_t& out) {
  auto number = whole_number(reader, 0, std::numeric_limits<std::uint32_t>::max(), "u32");
  if (!number) return fail(std::move(number).error());
  // Loses nothing, as whole_number has refused everything above 4294967295.
  out = static_cast<std::uint32_t>(number->unsigned_value);
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, std::int32_t& out) {
  auto number = whole_number(reader, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), "i32");
  if (!number) return fail(std::move(number).error());
  // whole_value picks the member that matches the sign. The range check makes the narrowing exact:
  // -2147483648 passes, 2147483648 does not.
  out = static_cast<std::int32_t>(number->whole_value());
  return {};
}

Result<void, JsonError> read_json(JsonReader& reader, bool& out) {
  auto kind = reader.peek();
  if (!kind) return fail(std::move(kind).error());
  if (*kind != JsonKind::Boolean) return fail(invalid_type_at(reader, "a boolean"));
  auto value = reader.read_bool();
  if (!value) return fail(std::move(value).error());
  out = *value;
  return {};
}

}  // namespace korvane::support
