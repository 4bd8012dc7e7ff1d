#include "support/unicode_identifier.hpp"

#include <algorithm>

#include "support/utf8.hpp"

namespace korvane::support {

namespace {

bool in_ranges(std::span<const detail::CodeRange> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t v, const detail::CodeRange& r) { return v < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

}  // namespace

bool is_unicode_letter(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return in_ranges(detail::letter_ranges, c);
}

bool is_unicode_digit(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return in_ranges(detail::digit_ranges, c);
}

bool is_identifier(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    const std::size_t begin = pos;
    const char32_t c = decode_utf8(text, pos);
    // A malformed byte decodes to U+FFFD, which is no letter; the real U+FFFD is none either.
    if (c == 0xFFFD && pos - begin != 3) return false;
    if (!(first ? is_identifier_start(c) : is_identifier_part(c))) return false;
    first = false;
  }
  return true;
}

}  // namespace korvane::support
