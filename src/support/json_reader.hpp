// A strict JSON (RFC 8259) reader that walks the text in place, for readers that build their
// records straight from it.
//
// White space is space, tab, line feed and carriage return; strings are well-formed UTF-8
// with their escapes decoded and surrogate pairs joined (a lone surrogate is refused);
// numbers are unsigned 64-bit integers, negative 64-bit integers, or doubles (-0, fractions,
// exponents and integers out of range). At most 127 arrays and objects may be open at once.
// Every fault is a JsonError placed at the byte that shows it, or at the end of the text.
//
//   JsonReader reader(text);
//   reader.begin_object();                      // after peek() said Object
//   while (auto key = reader.next_key(); key.ok() && *key) {
//     reader.read_colon();
//     ... read or skip_value() ...
//   }
//   reader.finish();
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/json_error.hpp"
#include "support/result.hpp"

namespace korvane::support {

enum class JsonKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

struct JsonNumber {
  enum class Kind : std::uint8_t {
    Unsigned,  // digits without sign, fraction or exponent that fit 64 bits
    Negative,  // the same with "-", except -0, down to -2^63
    Float,     // everything else
  };

  Kind kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t negative_value = 0;
  double float_value = 0;

  double as_double() const;
  // An Unsigned or Negative number as a signed 64-bit integer, for a reader that has checked it
  // lies in that range.
  std::int64_t whole_value() const {
    return kind == Kind::Negative ? negative_value : static_cast<std::int64_t>(unsigned_value);
  }

  friend bool operator==(const JsonNumber&, const JsonNumber&) = default;
};

struct JsonKey {
  std::string text;
  std::size_t end = 0;  // the offset of its closing quote
};

// Arrays and objects open at once; the next opening bracket is refused.
inline constexpr std::size_t kJsonMaxOpen = 127;

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Skips white space and names the value that starts there: "EOF while parsing a value" at
  // the end of the text, "expected value" at a byte that starts none.
  Result<JsonKind, JsonError> peek();
  // The offset of the next byte to read; after peek(), the value's first byte.
  std::size_t offset() const { return pos_; }

  // Each reads the value of its kind that starts at offset() (as peek() found it).
  Result<void, JsonError> read_null();
  Result<bool, JsonError> read_bool();
  Result<JsonNumber, JsonError> read_number();
  Result<std::string, JsonError> read_string();

  // Opens the array or object at offset().
  Result<void, JsonError> begin_array();
  Result<void, JsonError> begin_object();
  // Before each element: true when one follows (the reader then stands on it), false once
  // the closing bracket is read.
  Result<bool, JsonError> next_element();
  // Before each member: its key when one follows, nothing once the closing brace is read.
  // The colon is left for read_colon, so that a fault at the key is reported first.
  Result<std::optional<JsonKey>, JsonError> next_key();
  Result<void, JsonError> read_colon();
  // Reads the next value whole, checking it as strictly as any other, and drops it.
  Result<void, JsonError> skip_value();
  // Only white space may follow: otherwise "trailing characters".
  Result<void, JsonError> finish();

  // The error placed at the byte at `offset` (the end of the text when it is the size).
  JsonError error_at(std::size_t offset, std::string message) const;

 private:
  void skip_white_space();
  Result<void, JsonError> read_literal(std::string_view word);
  Result<void, JsonError> open();
  Result<char32_t, JsonError> read_hex4();
  Result<void, JsonError> read_escape(std::string& out);
  Result<void, JsonError> read_utf8(std::string& out);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t open_ = 0;
  bool at_first_ = false;  // the innermost open array or object has had no element yet
};

}  // namespace korvane::support
