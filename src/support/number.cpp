#include "support/number.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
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

// The decimals the exact integer form below handles: 10^19 still fits 64 bits.
constexpr int kExactDecimals = 19;

std::uint64_t power_of_ten_table(int n) {
  static constexpr std::uint64_t kPowers[kExactDecimals + 1] = {
      1ULL,
      10ULL,
      100ULL,
      1000ULL,
      10000ULL,
      100000ULL,
      1000000ULL,
      10000000ULL,
      100000000ULL,
      1000000000ULL,
      10000000000ULL,
      100000000000ULL,
      1000000000000ULL,
      10000000000000ULL,
      100000000000000ULL,
      1000000000000000ULL,
      10000000000000000ULL,
      100000000000000000ULL,
      1000000000000000000ULL,
      10000000000000000000ULL};
  return kPowers[n];
}

// `decimals` (at most kExactDecimals) decimals of a finite value whose integer part fits 64
// bits, from its binary form value = m * 2^e: round(m * 10^decimals / 2^-e), ties to even, in
// 128-bit integers, so every digit is the one the exact expansion rounds to. False (nothing
// appended) for a value it does not handle.
bool append_fixed_exactly(std::string& out, double value, int decimals) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  std::uint64_t whole = 0;
  std::uint64_t part = 0;  // the decimals as a whole number below 10^decimals
  if (e >= 0) {
    if (e > 10) return false;  // m * 2^e may not fit 64 bits
    whole = m << e;
  } else {
    const unsigned shift = static_cast<unsigned>(-e);
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(m) * power_of_ten_table(decimals);
    unsigned __int128 q = 0;
    // scaled < 2^117: shifted by 118 or more it is below a half, and rounds to 0.
    if (shift < 118) {
      q = scaled >> shift;
      const unsigned __int128 rest = scaled - (q << shift);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    const std::uint64_t unit = power_of_ten_table(decimals);
    if ((q >> 64) == 0) {  // the usual case, without a 128-bit division
      whole = static_cast<std::uint64_t>(q) / unit;
      part = static_cast<std::uint64_t>(q) % unit;
    } else {
      whole = static_cast<std::uint64_t>(q / unit);
      part = static_cast<std::uint64_t>(q % unit);
    }
  }
  char buffer[24 + 1 + kExactDecimals + 1];
  char* at = buffer;
  if (std::signbit(value)) *at++ = '-';
  at = std::to_chars(at, at + 21, whole).ptr;
  if (decimals > 0) {
    *at++ = '.';
    // Two digits at a time from the last, then the first when their number is odd.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int i = decimals;
    for (; i >= 2; i -= 2) {
      const std::size_t pair = static_cast<std::size_t>(part % 100) * 2;
      at[i - 2] = kPairs[pair];
      at[i - 1] = kPairs[pair + 1];
      part /= 100;
    }
    if (i == 1) at[0] = static_cast<char>('0' + part);
    at += decimals;
  }
  out.append(buffer, at);
  return true;
}

// The shortest round-trip digits of a finite value, its sign written to `out` first: value =
// 0.d1d2d3... x 10^point.
struct ShortestDigits {
  std::string digits;
  int point = 0;
};

ShortestDigits shortest_digits(std::string& out, double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  KORVANE_ASSERT(ec == std::errc(), "shortest decimal did not fit its buffer");
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  ShortestDigits shortest;
  for (char c : text.substr(0, e)) {
    if (c != '.') shortest.digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  shortest.point = exponent + 1;
  return shortest;
}

// The digits laid out in full: 1e300 is "1" and 300 zeros, not the binary value's exact
// expansion.
void append_plain(std::string& out, const ShortestDigits& shortest) {
  const std::string& digits = shortest.digits;
  const int point = shortest.point;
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

}  // namespace

void append_shortest(std::string& out, double value) {
  if (append_non_finite(out, value)) return;
  append_plain(out, shortest_digits(out, value));
}

std::string shortest(double value) {
  std::string out;
  append_shortest(out, value);
  return out;
}

void append_message_number(std::string& out, double value) {
  if (append_non_finite(out, value)) return;
  const ShortestDigits shortest = shortest_digits(out, value);
  const int exponent = shortest.point - 1;  // of the leading digit
  if (exponent >= kLeastPlainExponent && exponent <= kMostPlainExponent) {
    append_plain(out, shortest);
    return;
  }
  out += shortest.digits.front();
  if (shortest.digits.size() > 1) {
    out += '.';
    out.append(shortest.digits, 1, std::string::npos);
  }
  out += exponent < 0 ? "e-" : "e+";
  append_int(out, exponent < 0 ? -exponent : exponent);
}

std::string message_number(double value) {
  std::string out;
  append_message_number(out, value);
  return out;
}

void append_fixed(std::string& out, double value, int decimals) {
  KORVANE_ASSERT(decimals >= 0, "negative number of decimals");
  if (append_non_finite(out, value)) return;
  if (decimals <= kExactDecimals && append_fixed_exactly(out, value, decimals)) return;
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
