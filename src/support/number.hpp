// Number forms for messages, representations, identifiers and files.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::support {

// Shortest decimal that reads back to the same double, never with an exponent and
// without a trailing ".0": 2, 0.5, 0.00001, -0, 1000000000000000000000, NaN, inf, -inf.
void append_shortest(std::string& out, double value);
std::string shortest(double value);

// Exactly `decimals` decimals, correctly rounded from the binary value ("{:.N}").
void append_fixed(std::string& out, double value, int decimals);
std::string fixed(double value, int decimals);

void append_int(std::string& out, std::int64_t value);
void append_uint(std::string& out, std::uint64_t value);

}  // namespace korvane::support
