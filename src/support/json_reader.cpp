/*
 * Reads JSON text from front to back with one cursor, pos_, and hands over each value as it is
 * met, without building a tree. A caller peeks to learn the kind of the next value, then calls the
 * read for that kind, which takes for granted that the cursor stands on the value's first byte.
 * Arrays and objects are opened, then asked for elements or keys until the answer is no; open_
 * counts the brackets still open and at_first_ tells whether a comma is due. A fault comes back as
 * a JsonError, whose line and column are worked out only then, from a byte offset.
 */
#include "support/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "support/decimal_text.hpp"

namespace korvane::support {

namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kInvalidNumber = "invalid number";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives 0 to 15 for a hex digit of either case and -1 for any other byte, which read_hex4 turns
// into an error.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each byte after the lead carries six bits of the code point: U+1F600 takes the last branch and
// becomes F0 9F 98 80. Surrogates and values above U+10FFFF are not checked for here, because
// read_escape passes neither.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}


}  // namespace

// Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
double JsonNumber::as_double() const {
  switch (kind) {
    case Kind::Unsigned:
      return static_cast<double>(unsigned_value);
    case Kind::Negative:
      return static_cast<double>(negative_value);
    case Kind::Float:
      return float_value;
  }
  return float_value;
}

JsonError JsonReader::error_at(std::size_t offset, std::string message) const {
  JsonError error{std::move(message)};
  std::size_t line_start = 0;
  // Scans from the start of the text, so the reader need not track lines as it goes; the cost
  // falls on failures alone.
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++error.line;
      line_start = i + 1;
    }
  }
  // Columns count bytes from 1. At the end of the text there is no byte to point at, so the column
  // is that of the last byte: `[1,` fails at offset 3 with column 3. If the text ends in a line
  // feed, the column is 0 on the new line.
  error.column = offset < text_.size() ? offset - line_start + 1 : text_.size() - line_start;
  return error;
}

void JsonReader::skip_white_space() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

Result<JsonKind, JsonError> JsonReader::peek() {
  skip_white_space();
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofValue)));
  // The first byte alone decides, so `nope` counts as Null here and fails later in read_literal,
  // at the `o`.
  switch (text_[pos_]) {
    case 'n':
      return JsonKind::Null;
    case 't':
    case 'f':
      return JsonKind::Boolean;
    case '"':
      return JsonKind::String;
    case '[':
      return JsonKind::Array;
    case '{':
      return JsonKind::Object;
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) return JsonKind::Number;
      return fail(error_at(pos_, "expected value"));
  }
}

// Compares byte by byte so that a cut-off word such as `nul` reports the end of the text, while a
// wrong letter is reported at that letter. What follows the word is left to the next call: `nullx`
// reads as null with the cursor on `x`.
Result<void, JsonError> JsonReader::read_literal(std::string_view word) {
  for (const char expected : word) {
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofValue)));
    if (text_[pos_] != expected) return fail(error_at(pos_, "expected value"));
    ++pos_;
  }
  return {};
}

Result<void, JsonError> JsonReader::read_null() { return read_literal("null"); }

Result<bool, JsonError> JsonReader::read_bool() {
  // Any byte but `t` is tried as "false", so a wrong start fails in read_literal.
  const bool value = pos_ < text_.size() && text_[pos_] == 't';
  auto read = read_literal(value ? "true" : "false");
  if (!read) return fail(std::move(read).error());
  return value;
}

Result<JsonNumber, JsonError> JsonReader::read_number() {
  const std::size_t start = pos_;
  // Takes one or more digits. It serves the integer part, the fraction and the exponent, so `-`,
  // `1.` and `1e` all fail for want of a digit.
  const auto digits = [&]() -> Result<void, JsonError> {
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofValue)));
    if (!is_digit(text_[pos_])) return fail(error_at(pos_, std::string(kInvalidNumber)));
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    return {};
  };
  const bool negative = pos_ < text_.size() && text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '0') {
    ++pos_;
    // A leading zero must stand alone: `01` is refused at the `1`, while `0.1` and `0e5` go on.
    if (pos_ < text_.size() && is_digit(text_[pos_])) {
      return fail(error_at(pos_, std::string(kInvalidNumber)));
    }
  } else if (auto read = digits(); !read) {
    return fail(std::move(read).error());
  }
  const std::size_t integer_end = pos_;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    if (auto read = digits(); !read) return fail(std::move(read).error());
  }
  const std::size_t mantissa_end = pos_;
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (auto read = digits(); !read) return fail(std::move(read).error());
  }
  const std::string_view number = text_.substr(start, pos_ - start);
  JsonNumber out;
  // Both ends are equal only when there was neither fraction nor exponent. An integer too large
  // for its 64-bit type is no error: from_chars reports it, no return is taken, and the text is
  // read again as a double. So 18446744073709551615 stays Unsigned and 18446744073709551616
  // becomes a Float.
  if (mantissa_end == integer_end && pos_ == mantissa_end) {
    if (!negative) {
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(),
                                             out.unsigned_value);
      if (ec == std::errc() && end == number.data() + number.size()) return out;
    } else if (number != "-0") {
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(),
                                             out.negative_value);
      if (ec == std::errc() && end == number.data() + number.size()) {
        out.kind = JsonNumber::Kind::Negative;
        return out;
      }
    }
  }
  // Starts afresh, leaving both integer members at zero; the defaulted comparison of JsonNumber
  // looks at them too.
  out = JsonNumber{JsonNumber::Kind::Float};
  const auto [end, ec] =
      std::from_chars(number.data(), number.data() + number.size(), out.float_value);
  // from_chars gives this one code both for values too large and for values too close to zero, and
  // stores no result. The digits without their sign are therefore examined again: an overflow is
  // an error at the number's last byte, anything else becomes a zero that keeps the sign.
  if (ec == std::errc::result_out_of_range) {
    if (decimal_body_overflows(number.substr(negative ? 1 : 0))) {
      return fail(error_at(pos_ - 1, std::string(kInvalidNumber)));
    }
    out.float_value = negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || end != number.data() + number.size()) {
    return fail(error_at(pos_ - 1, std::string(kInvalidNumber)));
  }
  return out;
}

Result<char32_t, JsonError> JsonReader::read_hex4() {
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofString)));
    const int digit = hex_value(text_[pos_]);
    if (digit < 0) return fail(error_at(pos_, "invalid escape"));
    // Each digit shifts the earlier ones up by four bits: `00e9` goes 0, 0, 14, 233. Four digits
    // reach at most 0xFFFF, so the value can't overflow.
    value = value * 16 + static_cast<char32_t>(digit);
    ++pos_;
  }
  return value;
}

// At the byte after the backslash.
Result<void, JsonError> JsonReader::read_escape(std::string& out) {
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofString)));
  const char c = text_[pos_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out += c;
      return {};
    case 'b':
      out += '\b';
      return {};
    case 'f':
      out += '\f';
      return {};
    case 'n':
      out += '\n';
      return {};
    case 'r':
      out += '\r';
      return {};
    case 't':
      out += '\t';
      return {};
    case 'u':
      break;
    default:
      return fail(error_at(pos_ - 1, "invalid escape"));
  }
  auto first = read_hex4();
  if (!first) return fail(std::move(first).error());
  // The last hex digit of the first escape. Every lone surrogate is reported here, even when the
  // cursor has since moved past a second escape.
  const std::size_t first_end = pos_ - 1;
  const auto lone = [&] { return fail(error_at(first_end, "lone surrogate in a string escape")); };
  char32_t c32 = *first;
  if (c32 >= 0xDC00 && c32 <= 0xDFFF) return lone();
  if (c32 >= 0xD800 && c32 <= 0xDBFF) {
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofString)));
    if (text_[pos_] != '\\') return lone();
    if (pos_ + 1 == text_.size()) return fail(error_at(pos_ + 1, std::string(kEofString)));
    if (text_[pos_ + 1] != 'u') return lone();
    pos_ += 2;
    auto second = read_hex4();
    if (!second) return fail(std::move(second).error());
    if (*second < 0xDC00 || *second > 0xDFFF) return lone();
    c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*second - 0xDC00);
  }
  append_utf8(out, c32);
  return {};
}

// At a byte of 0x80 or above: one well-formed UTF-8 sequence.
Result<void, JsonError> JsonReader::read_utf8(std::string& out) {
  const auto lead = static_cast<unsigned char>(text_[pos_]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the range of the second byte
  // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
  // 0xF5 and up would pass U+10FFFF; all of them reach the error below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // A second byte below 0x90 would encode a value under 0x10000, which fits in three bytes: F0
    // 8F BF BF would be U+FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return fail(error_at(pos_, "invalid UTF-8 in a string"));
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (pos_ + k == text_.size()) return fail(error_at(pos_ + k, std::string(kEofString)));
    const auto byte = static_cast<unsigned char>(text_[pos_ + k]);
    const bool fits = k == 1 ? byte >= low && byte <= high : byte >= 0x80 && byte <= 0xBF;
    if (!fits) return fail(error_at(pos_ + k, "invalid UTF-8 in a string"));
  }
  // Copied only once the whole sequence has passed, so a fault adds no partial character and
  // leaves the cursor on the lead byte.
  out.append(text_.substr(pos_, length));
  pos_ += length;
  return {};
}

Result<std::string, JsonError> JsonReader::read_string() {
  ++pos_;  // the opening quote
  std::string out;
  while (true) {
    const std::size_t run = pos_;
    while (pos_ < text_.size()) {
      // The cast matters: where char is signed, bytes from 0x80 up would be negative and be taken
      // for control characters.
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80) break;
      ++pos_;
    }
    // Plain ASCII is copied a run at a time. The run is empty when a special byte comes first or
    // follows another directly.
    out.append(text_.substr(run, pos_ - run));
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofString)));
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte == '"') {
      // Leaves the cursor just past the closing quote; next_key counts back one byte from there
      // for the key's end.
      ++pos_;
      return out;
    }
    if (byte == '\\') {
      ++pos_;
      if (auto escape = read_escape(out); !escape) return fail(std::move(escape).error());
    } else if (byte < 0x20) {
      return fail(error_at(pos_, "control character in a string"));
    } else if (auto sequence = read_utf8(out); !sequence) {
      return fail(std::move(sequence).error());
    }
  }
}

Result<void, JsonError> JsonReader::open() {
  // Checked before anything changes, so the fault is placed at the bracket itself. The limit also
  // bounds how deep skip_value can recurse.
  if (open_ >= kJsonMaxOpen) return fail(error_at(pos_, "nesting deeper than 128 levels"));
  ++open_;
  ++pos_;
  // One flag is enough for all levels. While an inner array or object is being read, the outer one
  // has already had an element, so its flag is known to be false and closing the inner one
  // restores just that. In `[[],1]` the inner `]` clears the flag, and the outer array then asks
  // for the comma.
  at_first_ = true;
  return {};
}

Result<void, JsonError> JsonReader::begin_array() { return open(); }

Result<void, JsonError> JsonReader::begin_object() { return open(); }

Result<bool, JsonError> JsonReader::next_element() {
  skip_white_space();
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofList)));
  const char c = text_[pos_];
  if (c == ']') {
    ++pos_;
    --open_;
    at_first_ = false;  // the enclosing array or object holds this one
    return false;
  }
  // The byte is not examined here: for `[,1]` this returns true and the caller's peek reports
  // "expected value" at the comma.
  if (at_first_) {
    at_first_ = false;
    return true;
  }
  if (c != ',') return fail(error_at(pos_, "expected `,` or `]`"));
  ++pos_;
  skip_white_space();
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofValue)));
  if (text_[pos_] == ']') return fail(error_at(pos_, "trailing comma"));
  return true;
}

Result<std::optional<JsonKey>, JsonError> JsonReader::next_key() {
  skip_white_space();
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofObject)));
  if (text_[pos_] == '}') {
    ++pos_;
    --open_;
    at_first_ = false;
    return std::optional<JsonKey>();
  }
  if (!at_first_) {
    if (text_[pos_] != ',') return fail(error_at(pos_, "expected `,` or `}`"));
    ++pos_;
    skip_white_space();
    // After a comma the end of the text is still reported as an unfinished object, where
    // next_element reports a missing value.
    if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofObject)));
    if (text_[pos_] == '}') return fail(error_at(pos_, "trailing comma"));
  }
  at_first_ = false;
  // Also catches a comma before the first key, as in `{,`.
  if (text_[pos_] != '"') return fail(error_at(pos_, "key must be a string"));
  auto key = read_string();
  if (!key) return fail(std::move(key).error());
  return std::optional<JsonKey>(JsonKey{std::move(key).value(), pos_ - 1});
}

Result<void, JsonError> JsonReader::read_colon() {
  skip_white_space();
  if (pos_ == text_.size()) return fail(error_at(pos_, std::string(kEofObject)));
  if (text_[pos_] != ':') return fail(error_at(pos_, "expected `:`"));
  ++pos_;
  return {};
}

// Runs the same reads as a caller would and discards the results, so skipped strings are still
// decoded and skipped numbers still converted. Recursion stops at the nesting limit kept by
// open().
Result<void, JsonError> JsonReader::skip_value() {
  auto kind = peek();
  if (!kind) return fail(std::move(kind).error());
  switch (*kind) {
    case JsonKind::Null:
      return read_null();
    case JsonKind::Boolean: {
      auto value = read_bool();
      if (!value) return fail(std::move(value).error());
      return {};
    }
    case JsonKind::Number: {
      auto value = read_number();
      if (!value) return fail(std::move(value).error());
      return {};
    }
    case JsonKind::String: {
      auto value = read_string();
      if (!value) return fail(std::move(value).error());
      return {};
    }
    case JsonKind::Array: {
      if (auto opened = begin_array(); !opened) return opened;
      while (true) {
        auto more = next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) return {};
        if (auto item = skip_value(); !item) return item;
      }
    }
    case JsonKind::Object: {
      if (auto opened = begin_object(); !opened) return opened;
      while (true) {
        auto key = next_key();
        if (!key) return fail(std::move(key).error());
        if (!*key) return {};
        if (auto colon = read_colon(); !colon) return colon;
        if (auto member = skip_value(); !member) return member;
      }
    }
  }
  return {};
}

Result<void, JsonError> JsonReader::finish() {
  skip_white_space();
  if (pos_ != text_.size()) return fail(error_at(pos_, "trailing characters"));
  return {};
}

}  // namespace korvane::support
