// A traffic sign's code read into one of four kinds, and the signal code the package writes for
// it (German catalogue numbers, as OpenDRIVE signals carry them).
//
//   parse_sign_code(" STOP ")          -> {Stop, 0}
//   parse_sign_code("DE274-50")        -> {SpeedLimit, 50}
//   parse_sign_code("R2-1")            -> {Unknown, 1}      (a limit needs "r2-1-" and a number)
//   signal_code({SpeedLimit, 30})      -> {value 30.0, type "274", subtype "30", country "DE"}
//   signal_code({Unknown, 0})          -> none
//
// A code that matches nothing is not an error: it reads as Unknown, which draws a blue square
// plate and has no signal code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::carla {

enum class SignKind : std::uint8_t { Stop = 0, GiveWay = 1, SpeedLimit = 2, Unknown = 3 };

// What a code reads as: the kind and the number found in it (0 when there is none). The number
// means something for SpeedLimit only (the speed); a light's record carries {Unknown, 0}.
struct SignReading {
  SignKind kind = SignKind::Unknown;
  std::uint32_t number = 0;

  friend bool operator==(const SignReading&, const SignReading&) = default;
};

// The signal a sign stands for.
struct SignalCode {
  std::optional<double> value;  // the speed of a speed limit; absent otherwise
  std::string type;             // "206" stop, "205" give way, "274" speed limit
  std::string subtype;          // "-1" for stop and give way; the speed's digits for a limit
  std::string country;          // always "DE"

  friend bool operator==(const SignalCode&, const SignalCode&) = default;
};

// The code trimmed of white space at both ends, ASCII letters lower-cased, every space and
// underscore turned into "-", and a leading "de" or "de-" dropped when a digit follows it
// ("DE-205" and "de205" give "205"; "depot" stays).
std::string normalise_sign_code(std::string_view code);

// The kind by the head of the normalised code (the text before its first "-", 2 to 8
// characters): "stop", "206" stop; "give", "yield", "205" give way; "r1" with the rest
// exactly "1" stop, "2" give way; "274", "speed", "limit", "maxspeed" a speed limit when the
// rest holds a number; "r2" a speed limit when the rest starts with "1-" and holds a number.
// The number is the last "-"-separated piece of the rest that reads as an unsigned 32-bit
// decimal ("+" allowed in front, digits only, no overflow). Never fails.
SignReading parse_sign_code(std::string_view code);

// The signal of a reading: none for Unknown.
std::optional<SignalCode> signal_code(const SignReading& sign);

}  // namespace korvane::carla
