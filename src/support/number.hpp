// Number forms for messages, representations, identifiers and files.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::support {

// Shortest decimal that reads back to the same double, never with an exponent and
// without a trailing ".0": 2, 0.5, 0.00001, -0, 1000000000000000000000, NaN, inf, -inf.
void append_shortest(std::string& out, double value);
std::string shortest(double value);

// The shortest decimal that reads back to the same double as a message writes it (`{}` of
// support::format): as shortest() writes it while its leading digit stands from 10^-7 to 10^21
// ("0.0000001", "1000000000000000000000"), and with an exponent beyond them, so that no number
// in a sentence runs to hundreds of digits: "1e+22", "-1.5e-8", "1e+308", "5e-324". Files
// write their numbers with shortest() and the formats' own writers, never this.
inline constexpr int kLeastPlainExponent = -7;
inline constexpr int kMostPlainExponent = 21;
void append_message_number(std::string& out, double value);
std::string message_number(double value);

// Exactly `decimals` decimals, correctly rounded from the binary value ("{:.N}").
void append_fixed(std::string& out, double value, int decimals);
std::string fixed(double value, int decimals);

void append_int(std::string& out, std::int64_t value);
void append_uint(std::string& out, std::uint64_t value);

}  // namespace korvane::support
