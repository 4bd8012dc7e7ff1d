/*
 * Decides character by character what a quoted text must escape. escape_at settles printable ASCII
 * and the short escapes from the first byte alone; the rest is decoded as UTF-8 and put to
 * needs_code_escape, and code_escape writes the hex form into the caller's buffer.
 */
#include "support/text_escape.hpp"

#include "support/unicode_properties.hpp"
#include "support/utf8.hpp"

namespace korvane::support {

namespace {

bool needs_code_escape(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c < 0x7F) return false;
  // This answer is final: the two exempted characters skip the property tests below.
  if (has_property(c, UnicodeProperty::GraphemeExtend)) return c != 0xFF9E && c != 0xFF9F;
  return has_property(c, UnicodeProperty::Unassigned) ||
         has_property(c, UnicodeProperty::PrivateUse) ||
         has_property(c, UnicodeProperty::Format) ||
         has_property(c, UnicodeProperty::WhiteSpace) ||
         has_property(c, UnicodeProperty::DefaultIgnorable);
}

std::string_view code_escape(char32_t c, EscapeBuffer& buffer) {
  constexpr char kHex[] = "0123456789abcdef";
  std::size_t n = 0;
  buffer.bytes[n++] = '\\';
  buffer.bytes[n++] = 'u';
  buffer.bytes[n++] = '{';
  // Skips leading zeros from the highest of six digits but stops at the last, so one digit is
  // always left: U+200B drops two and gives 200b.
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) buffer.bytes[n++] = kHex[(c >> shift) & 0xF];
  buffer.bytes[n++] = '}';
  return std::string_view(buffer.bytes, n);
}

}  // namespace

// `pos` must be inside the text. A hex escape lives in `buffer`, so use it before the next call
// overwrites it.
std::string_view escape_at(std::string_view text, std::size_t& pos, EscapeBuffer& buffer) {
  const unsigned char byte = static_cast<unsigned char>(text[pos]);
  if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
    ++pos;
    return {};
  }
  switch (byte) {
    case '"':
      ++pos;
      return "\\\"";
    case '\\':
      ++pos;
      return "\\\\";
    case 0:
      ++pos;
      return "\\0";
    case '\t':
      ++pos;
      return "\\t";
    case '\n':
      ++pos;
      return "\\n";
    case '\r':
      ++pos;
      return "\\r";
    default:
      break;
  }
  const std::size_t begin = pos;
  const char32_t c = decode_utf8(text, pos);
  // A malformed byte decodes to U+FFFD but is not that character's three bytes.
  if (c == 0xFFFD && pos - begin != 3) return code_escape(c, buffer);
  return needs_code_escape(c) ? code_escape(c, buffer) : std::string_view{};
}

}  // namespace korvane::support
