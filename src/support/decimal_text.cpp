/*
 * Checks the spelling of a decimal number and turns it into a double. parse_decimal strips one
 * sign, picks out the words for infinity and NaN, and lets decimal_body_value read the rest only
 * if is_decimal_body accepts it. When std::from_chars reports a value out of range,
 * decimal_body_overflows decides between infinity and zero.
 */
#include "support/decimal_text.hpp"

#include <charconv>
#include <limits>

#include "support/ascii.hpp"

namespace korvane::support {

std::size_t digit_run(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - pos;
}

// Takes the power of ten of the first non-zero digit and adds the exponent: "12e400" gives 1 +
// 400, so true, and "0.05e-400" gives -2 - 400, so false. A body of zeros alone is false whatever
// its exponent.
bool decimal_body_overflows(std::string_view body) {
  long long power = 0;
  long long first = std::numeric_limits<long long>::min();
  std::size_t pos = 0;
  long long place = static_cast<long long>(digit_run(body, 0));
  for (; pos < body.size() && body[pos] != 'e' && body[pos] != 'E'; ++pos) {
    if (body[pos] == '.') continue;
    --place;
    if (body[pos] != '0' && first == std::numeric_limits<long long>::min()) first = place;
  }
  if (first == std::numeric_limits<long long>::min()) return false;
  if (pos < body.size()) {
    long long exponent = 0;
    const char* begin = body.data() + pos + 1;
    // std::from_chars reads a minus sign before an integer but no plus.
    if (*begin == '+') ++begin;
    const auto parsed = std::from_chars(begin, body.data() + body.size(), exponent);
    // An exponent beyond 64 bits goes the way of its sign.
    if (parsed.ec != std::errc()) return *begin != '-';
    power = exponent;
  }
  return first + power >= 0;
}

bool is_decimal_body(std::string_view body) {
  std::size_t pos = 0;
  const std::size_t whole = digit_run(body, pos);
  pos += whole;
  std::size_t fraction = 0;
  if (pos < body.size() && body[pos] == '.') {
    ++pos;
    fraction = digit_run(body, pos);
    pos += fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (pos < body.size() && (body[pos] == 'e' || body[pos] == 'E')) {
    ++pos;
    if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) ++pos;
    const std::size_t exponent = digit_run(body, pos);
    if (exponent == 0) return false;
    pos += exponent;
  }
  return pos == body.size();
}

double decimal_body_value(std::string_view body) {
  double value = 0;
  const auto parsed = std::from_chars(body.data(), body.data() + body.size(), value);
  // Too large and too small share this error code, and `value` is left unchanged, so the text
  // itself has to tell which it was.
  if (parsed.ec == std::errc::result_out_of_range) {
    return decimal_body_overflows(body) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

std::optional<double> parse_decimal(std::string_view text) {
  std::string_view body = text;
  const bool negative = !body.empty() && body.front() == '-';
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
  double value = 0;
  // The longest word, "infinity", has 8 characters, so a longer body needs no lower-case copy.
  const std::string word = body.size() <= 8 ? ascii_lower(body) : std::string();
  if (word == "inf" || word == "infinity") {
    value = std::numeric_limits<double>::infinity();
  } else if (word == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (is_decimal_body(body)) {
    value = decimal_body_value(body);
  } else {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace korvane::support
