#include "support/yaml/yaml_scalar.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "support/json_messages.hpp"

namespace korvane::support {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of a run of digits at `pos`.
std::size_t digits_at(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - pos;
}

bool is_float_text(std::string_view body) {
  std::size_t pos = 0;
  const std::size_t whole = digits_at(body, pos);
  pos += whole;
  std::size_t fraction = 0;
  if (pos < body.size() && body[pos] == '.') {
    ++pos;
    fraction = digits_at(body, pos);
    pos += fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (pos < body.size() && (body[pos] == 'e' || body[pos] == 'E')) {
    ++pos;
    if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) ++pos;
    const std::size_t exponent = digits_at(body, pos);
    if (exponent == 0) return false;
    pos += exponent;
  }
  return pos == body.size();
}

// Whether a decimal that a double cannot hold is too large (else too small): the power of ten
// of its first non-zero digit is positive.
bool overflows(std::string_view body) {
  long long power = 0;
  long long first = std::numeric_limits<long long>::min();
  std::size_t pos = 0;
  long long place = static_cast<long long>(digits_at(body, 0));
  for (; pos < body.size() && body[pos] != 'e' && body[pos] != 'E'; ++pos) {
    if (body[pos] == '.') continue;
    --place;
    if (body[pos] != '0' && first == std::numeric_limits<long long>::min()) first = place;
  }
  if (first == std::numeric_limits<long long>::min()) return false;
  if (pos < body.size()) {
    long long exponent = 0;
    const char* begin = body.data() + pos + 1;
    if (*begin == '+') ++begin;
    const auto parsed = std::from_chars(begin, body.data() + body.size(), exponent);
    // An exponent beyond 64 bits goes the way of its sign.
    if (parsed.ec != std::errc()) return *begin != '-';
    power = exponent;
  }
  return first + power >= 0;
}

JsonNumber float_number(double value) {
  JsonNumber number;
  number.kind = JsonNumber::Kind::Float;
  number.float_value = value;
  return number;
}

std::optional<JsonNumber> decimal(std::string_view body, bool negative) {
  double value = 0;
  const auto parsed = std::from_chars(body.data(), body.data() + body.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    value = overflows(body) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (parsed.ec != std::errc() || parsed.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return float_number(negative ? -value : value);
}

std::optional<JsonNumber> integer(std::string_view body, bool negative) {
  std::uint64_t magnitude = 0;
  const auto parsed = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  if (parsed.ec != std::errc()) return decimal(body, negative);
  JsonNumber number;
  if (!negative || magnitude == 0) {
    number.unsigned_value = magnitude;
    return number;
  }
  constexpr std::uint64_t kLeast = std::uint64_t{1} << 63;
  if (magnitude > kLeast) return decimal(body, negative);
  number.kind = JsonNumber::Kind::Negative;
  number.negative_value = magnitude == kLeast ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(magnitude);
  return number;
}

}  // namespace

bool yaml_is_null(const YamlNode& node) {
  if (!node.is_plain()) return false;
  const std::string& t = node.text;
  return t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL";
}

std::optional<bool> yaml_boolean(const YamlNode& node) {
  if (!node.is_plain()) return std::nullopt;
  const std::string& t = node.text;
  if (t == "true" || t == "True" || t == "TRUE") return true;
  if (t == "false" || t == "False" || t == "FALSE") return false;
  return std::nullopt;
}

std::optional<JsonNumber> yaml_number(const YamlNode& node) {
  if (!node.is_plain() || node.text.empty()) return std::nullopt;
  std::string_view body = node.text;
  const bool negative = body.front() == '-';
  if (body.front() == '-' || body.front() == '+') body.remove_prefix(1);
  if (body == ".inf" || body == ".Inf" || body == ".INF") {
    return float_number(negative ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity());
  }
  if (body.size() == node.text.size() && (body == ".nan" || body == ".NaN" || body == ".NAN")) {
    return float_number(std::numeric_limits<double>::quiet_NaN());
  }
  if (!body.empty() && digits_at(body, 0) == body.size()) return integer(body, negative);
  if (is_float_text(body)) return decimal(body, negative);
  return std::nullopt;
}

std::string describe_yaml_node(const YamlNode& node) {
  switch (node.kind) {
    case YamlNodeKind::Sequence:
      return "sequence";
    case YamlNodeKind::Mapping:
      return "map";
    case YamlNodeKind::Scalar:
      break;
  }
  if (yaml_is_null(node)) return "unit value";
  if (const auto flag = yaml_boolean(node)) return *flag ? "boolean `true`" : "boolean `false`";
  if (const auto number = yaml_number(node)) {
    if (number->kind != JsonNumber::Kind::Float || std::isfinite(number->float_value)) {
      return describe_json_number(*number);
    }
    const double value = number->float_value;
    return std::isnan(value) ? "floating point `NaN`"
                             : (value > 0 ? "floating point `inf`" : "floating point `-inf`");
  }
  return describe_json_string(node.text);
}

}  // namespace korvane::support
