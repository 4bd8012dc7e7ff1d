/*
 * Reads free-form sign text into a kind and a number, and turns such a reading into catalogue
 * signal fields. parse_sign_code normalises the text, splits it at the first dash, searches the
 * tail for a number and looks the head up in a small table. signal_code works from that reading
 * alone and never sees the text. Nothing is kept between calls.
 */
#include "carla/furniture/sign_codes.hpp"

#include <array>
#include <cstddef>
#include <limits>

#include "support/ascii.hpp"
#include "support/number.hpp"
#include "support/utf8.hpp"

namespace korvane::carla {

namespace {

// An unsigned 32-bit decimal: an optional "+", then at least one digit and nothing else.
std::optional<std::uint32_t> read_number(std::string_view piece) {
  // One sign only is removed: a lone "+" is then empty and refused, and "++5" fails at the digit
  // test.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : piece) {
    if (!support::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the value below 2^32 before the next multiplication, so the
    // 64-bit sum cannot wrap. "4294967295" passes, "4294967296" does not.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The last "-"-separated piece of the rest that reads as a number.
std::optional<std::uint32_t> last_number(std::string_view rest) {
  // Pieces are tried from the right: for "50-zone", "zone" fails, the rest shrinks to "50" and
  // that is the result.
  for (;;) {
    const std::size_t dash = rest.rfind('-');
    const std::string_view piece = dash == std::string_view::npos ? rest : rest.substr(dash + 1);
    if (const auto number = read_number(piece)) return number;
    if (dash == std::string_view::npos) return std::nullopt;
    rest = rest.substr(0, dash);
  }
}

enum class HeadRule : std::uint8_t { Stop, GiveWay, R1, Limit, R2 };

struct HeadEntry {
  std::string_view head;
  HeadRule rule;
};

constexpr std::array<HeadEntry, 11> kHeads{{
    {"stop", HeadRule::Stop},
    {"206", HeadRule::Stop},
    {"give", HeadRule::GiveWay},
    {"yield", HeadRule::GiveWay},
    {"205", HeadRule::GiveWay},
    {"r1", HeadRule::R1},
    {"274", HeadRule::Limit},
    {"speed", HeadRule::Limit},
    {"limit", HeadRule::Limit},
    {"maxspeed", HeadRule::Limit},
    {"r2", HeadRule::R2},
}};

}  // namespace

std::string normalise_sign_code(std::string_view code) {
  std::string out = support::ascii_lower(support::trim_white_space(code));
  // This runs after the trim, so outer blanks do not become dashes. "Speed limit_30" becomes
  // "speed-limit-30", with head "speed" and number 30.
  for (char& c : out) {
    if (c == ' ' || c == '_') c = '-';
  }
  const std::string_view text = out;
  for (const std::string_view prefix : {std::string_view("de-"), std::string_view("de")}) {
    if (text.starts_with(prefix) && text.size() > prefix.size() &&
        support::is_ascii_digit(text[prefix.size()])) {
      return out.substr(prefix.size());
    }
  }
  return out;
}

SignReading parse_sign_code(std::string_view code) {
  const std::string text = normalise_sign_code(code);
  const std::size_t dash = text.find('-');
  const std::string_view head = std::string_view(text).substr(0, dash);
  const std::optional<std::string_view> rest =
      dash == std::string::npos ? std::nullopt
                                : std::optional(std::string_view(text).substr(dash + 1));
  // This early return drops the number too: "a-5" reads {Unknown, 0}, while "foo-5" goes on and
  // reads {Unknown, 5}.
  if (head.size() < 2 || head.size() > 8) return {};
  const std::optional<std::uint32_t> number = rest ? last_number(*rest) : std::nullopt;
  SignReading out{SignKind::Unknown, number.value_or(0)};
  for (const HeadEntry& entry : kHeads) {
    if (entry.head != head) continue;
    switch (entry.rule) {
      case HeadRule::Stop:
        out.kind = SignKind::Stop;
        break;
      case HeadRule::GiveWay:
        out.kind = SignKind::GiveWay;
        break;
      case HeadRule::R1:
        // The whole rest is compared, so "r1-1-2" stays Unknown; an absent rest equals neither
        // text.
        if (rest == "1") out.kind = SignKind::Stop;
        if (rest == "2") out.kind = SignKind::GiveWay;
        break;
      case HeadRule::Limit:
        if (number) out.kind = SignKind::SpeedLimit;
        break;
      case HeadRule::R2:
        // A number exists only when there is a rest, so testing it first makes the dereference
        // valid. "r2-1-50" has rest "1-50" and number 50.
        if (number && rest->starts_with("1-")) out.kind = SignKind::SpeedLimit;
        break;
    }
    break;
  }
  return out;
}

std::optional<SignalCode> signal_code(const SignReading& sign) {
  switch (sign.kind) {
    case SignKind::Stop:
      return SignalCode{std::nullopt, "206", "-1", "DE"};
    case SignKind::GiveWay:
      return SignalCode{std::nullopt, "205", "-1", "DE"};
    case SignKind::SpeedLimit: {
      std::string subtype;
      support::append_uint(subtype, sign.number);
      return SignalCode{static_cast<double>(sign.number), "274", std::move(subtype), "DE"};
    }
    case SignKind::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace korvane::carla
