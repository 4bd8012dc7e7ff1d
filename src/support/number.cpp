#include "support/number.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "support/fault.hpp"

namespace korvane::support {

namespace {

bool append_non_finite(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return true;
  }
  return false;
}

}  // namespace

void append_shortest(std::string& out, double value) {
  if (append_non_finite(out, value)) return;
  // The shortest round-trip digits come in scientific form; lay them out in full:
  // 1e300 is "1" and 300 zeros, not the binary value's exact expansion.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  KORVANE_ASSERT(ec == std::errc(), "shortest decimal did not fit its buffer");
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // value = 0.d1d2d3... x 10^(exponent + 1)
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
}

std::string shortest(double value) {
  std::string out;
  append_shortest(out, value);
  return out;
}

void append_fixed(std::string& out, double value, int decimals) {
  KORVANE_ASSERT(decimals >= 0, "negative number of decimals");
  if (append_non_finite(out, value)) return;
  // A double has at most 309 digits before the point; a few decimals fit on the stack.
  constexpr int kStackDecimals = 100;
  char stack[kStackDecimals + 400];
  std::vector<char> heap;
  char* buffer = stack;
  std::size_t size = sizeof stack;
  if (decimals > kStackDecimals) {
    heap.resize(static_cast<std::size_t>(decimals) + 400);
    buffer = heap.data();
    size = heap.size();
  }
  auto [end, ec] = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals);
  KORVANE_ASSERT(ec == std::errc(), "fixed decimal did not fit its buffer");
  out.append(buffer, end);
}

std::string fixed(double value, int decimals) {
  std::string out;
  append_fixed(out, value, decimals);
  return out;
}

void append_int(std::string& out, std::int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

void append_uint(std::string& out, std::uint64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

}  // namespace korvane::support
