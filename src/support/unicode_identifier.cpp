/*
 * Tests code points and whole UTF-8 texts against the identifier rules, answering ASCII by plain
 * comparison and looking the rest up in the Unicode range tables.
 */
#include "support/unicode_identifier.hpp"

#include "support/unicode_properties.hpp"
#include "support/utf8.hpp"

namespace korvane::support {

bool is_unicode_letter(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return has_property(c, UnicodeProperty::Letter);
}

bool is_unicode_digit(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return has_property(c, UnicodeProperty::DecimalNumber);
}

bool is_identifier(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    const std::size_t begin = pos;
    const char32_t c = decode_utf8(text, pos);
    // A malformed byte decodes to U+FFFD, which is no letter; nor is the real U+FFFD.
    if (c == 0xFFFD && pos - begin != 3) return false;
    // A digit passes only after the first character: "a1" is accepted, "1a" fails at once.
    if (!(first ? is_identifier_start(c) : is_identifier_part(c))) return false;
    first = false;
  }
  return true;
}

}  // namespace korvane::support
