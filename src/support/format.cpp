/*
 * Fills the placeholders of a pattern with the arguments in order, each written by
 * FormatArg::append_to according to its kind. A pattern that does not match the number of its
 * arguments, or that holds an unknown spec, raises an InternalFault instead of returning a partial
 * text.
 */
#include "support/format.hpp"

#include "support/fault.hpp"
#include "support/number.hpp"

namespace korvane::support {

// A negative `decimals` stands for a plain "{}". Integers given a number of decimals are written
// through a double, and texts ignore the number.
void FormatArg::append_to(std::string& out, int decimals) const {
  switch (kind_) {
    case Kind::Float:
      if (decimals >= 0) {
        append_fixed(out, float_, decimals);
      } else {
        append_message_number(out, float_);
      }
      return;
    case Kind::Signed:
      if (decimals >= 0) {
        append_fixed(out, static_cast<double>(signed_), decimals);
      } else {
        append_int(out, signed_);
      }
      return;
    case Kind::Unsigned:
      if (decimals >= 0) {
        append_fixed(out, static_cast<double>(unsigned_), decimals);
      } else {
        append_uint(out, unsigned_);
      }
      return;
    case Kind::Text:
      out += text_;
      return;
  }
}

std::string format_args(std::string_view pattern, std::span<const FormatArg* const> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '}') {
      KORVANE_ASSERT(i + 1 < pattern.size() && pattern[i + 1] == '}', "unmatched '}' in a format");
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    KORVANE_ASSERT(close != std::string_view::npos, "unclosed '{' in a format");
    const std::string_view spec = pattern.substr(i + 1, close - i - 1);
    int decimals = -1;
    // The one spec known is ":.N" with at least one digit: "{:.12}" leaves "12", read as 1, then 1
    // * 10 + 2.
    if (!spec.empty()) {
      KORVANE_ASSERT(spec.size() >= 3 && spec[0] == ':' && spec[1] == '.', "unknown format spec");
      decimals = 0;
      for (char d : spec.substr(2)) {
        KORVANE_ASSERT(d >= '0' && d <= '9', "unknown format spec");
        decimals = decimals * 10 + (d - '0');
      }
    }
    KORVANE_ASSERT(next < args.size(), "too few arguments for a format");
    args[next++]->append_to(out, decimals);
    // Goes on after the closing brace, which would otherwise count as unmatched.
    i = close;
  }
  KORVANE_ASSERT(next == args.size(), "too many arguments for a format");
  return out;
}

}  // namespace korvane::support
