/*
 * Decides what a scalar's text stands for and words it for messages. yaml_number takes off the
 * sign, tries the infinities and NaN, then sends a pure run of digits to integer and the rest to
 * decimal, where integers too large for 64 bits also end up. describe_yaml_node asks for null,
 * boolean and number in turn and otherwise calls the node a string.
 */
#include "support/yaml/yaml_scalar.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "support/decimal_text.hpp"
#include "support/json_messages.hpp"

namespace korvane::support {

namespace {

JsonNumber float_number(double value) {
  JsonNumber number;
  number.kind = JsonNumber::Kind::Float;
  number.float_value = value;
  return number;
}

std::optional<JsonNumber> decimal(std::string_view body, bool negative) {
  if (!is_decimal_body(body)) return std::nullopt;
  const double value = decimal_body_value(body);
  return float_number(negative ? -value : value);
}

std::optional<JsonNumber> integer(std::string_view body, bool negative) {
  std::uint64_t magnitude = 0;
  const auto parsed = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  // The body holds only digits, so the parse can fail only by overflow: 18446744073709551615 still
  // fits, one more becomes a float.
  if (parsed.ec != std::errc()) return decimal(body, negative);
  JsonNumber number;
  // Zero drops its sign, which keeps the Negative kind for values strictly below zero.
  if (!negative || magnitude == 0) {
    number.unsigned_value = magnitude;
    return number;
  }
  constexpr std::uint64_t kLeast = std::uint64_t{1} << 63;
  // The magnitude may reach 2^63, one more than the largest positive int64: -9223372036854775808
  // stays an integer, -9223372036854775809 becomes a float.
  if (magnitude > kLeast) return decimal(body, negative);
  number.kind = JsonNumber::Kind::Negative;
  // Negating 2^63 as an int64 is impossible because it has no positive counterpart there, so the
  // minimum is named directly.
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
  // Equal sizes mean that no sign was taken off: a signed .nan is not accepted as NaN here.
  if (body.size() == node.text.size() && (body == ".nan" || body == ".NaN" || body == ".NAN")) {
    return float_number(std::numeric_limits<double>::quiet_NaN());
  }
  if (!body.empty() && digit_run(body, 0) == body.size()) return integer(body, negative);
  return decimal(body, negative);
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
    // Infinities and NaN get their words below; 1e999 overflows to infinity and is worded as `inf`
    // too.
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
