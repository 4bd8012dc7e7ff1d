// The escapes of a text written between double quotes, one rule set for every quoted text:
// messages that quote a word, value descriptions of the JSON reader and the canonical element
// texts.
//
//   printable ASCII other than " and \          itself
//   "  \  NUL  tab  LF  CR                      \"  \\  \0  \t  \n  \r
//   Grapheme_Extend but U+FF9E and U+FF9F;
//   other controls, private-use, unassigned and
//   format characters, White_Space but the
//   space, Default_Ignorable_Code_Point         \u{hex}, lower-case hex without leading zeros
//   anything else                               itself, in UTF-8
//
// A byte that is not part of well-formed UTF-8 is written as \u{fffd}.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvane::support {

// Room for the longest escape, "\u{10ffff}".
struct EscapeBuffer {
  char bytes[12];
};

// The escape of the character at `pos`, or an empty view when it stands as it is; `pos`
// moves past the character. The view may point into `buffer`.
std::string_view escape_at(std::string_view text, std::size_t& pos, EscapeBuffer& buffer);

// Hands `out` the escaped text (without the quotes) piece by piece: runs that stand as they
// are, and single escapes.
template <class Out>
void escape_text(std::string_view text, Out&& out) {
  EscapeBuffer buffer;
  std::size_t run = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t begin = pos;
    const std::string_view escape = escape_at(text, pos, buffer);
    if (escape.empty()) continue;
    if (begin > run) out(text.substr(run, begin - run));
    out(escape);
    run = pos;
  }
  if (run < text.size()) out(text.substr(run));
}

}  // namespace korvane::support
