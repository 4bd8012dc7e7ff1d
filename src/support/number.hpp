// Number forms for messages, representations, identifiers and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane::support {

// Shortest decimal that reads back to the same double, never with an exponent and
// without a trailing ".0": 2, 0.5, 0.00001, -0, 1000000000000000000000, NaN, inf, -inf.
void append_shortest(std::string& out, double value);
std::string shortest(double value);

// The shortest form where it is at most kBriefLength characters: every number a caller types
// (0.000009, -1, 1234567.891, NaN). None for a number that needs more without an exponent,
// one very near zero or very large (5e-324 is "0." and 323 digits); a refusal then says such a
// number by the bound it misses rather than in hundreds of digits.
inline constexpr std::size_t kBriefLength = 24;
std::optional<std::string> brief_shortest(double value);

// Exactly `decimals` decimals, correctly rounded from the binary value ("{:.N}").
void append_fixed(std::string& out, double value, int decimals);
std::string fixed(double value, int decimals);

void append_int(std::string& out, std::int64_t value);
void append_uint(std::string& out, std::uint64_t value);

}  // namespace korvane::support
