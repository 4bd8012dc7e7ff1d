#include "support/quoted.hpp"

#include "support/utf8.hpp"

namespace korvane::support {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that do not print besides the controls: separators other than the space,
// format characters, private-use characters. Sorted.
constexpr Range kHidden[] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x1680, 0x1680},   {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
    {0x3000, 0x3000},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF},
};

bool prints(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if ((c & 0xFFFE) == 0xFFFE) return false;  // the two noncharacters ending every plane
  for (const Range& r : kHidden) {
    if (c < r.first) return true;
    if (c <= r.last) return false;
  }
  return true;
}

void append_escape(std::string& out, char32_t c) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  out += '}';
}

}  // namespace

void append_quoted_literal(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t begin = pos;
    const char32_t c = decode_utf8(text, pos);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        // A malformed byte decodes to U+FFFD but is not that character's three bytes.
        if (c == 0xFFFD && pos - begin != 3) {
          append_escape(out, c);
        } else if (prints(c)) {
          out.append(text.substr(begin, pos - begin));
        } else {
          append_escape(out, c);
        }
    }
  }
  out += '"';
}

std::string quoted_literal(std::string_view text) {
  std::string out;
  append_quoted_literal(out, text);
  return out;
}

}  // namespace korvane::support
