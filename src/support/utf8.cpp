/*
 * Decodes UTF-8 one code point at a time; validation, trimming, counting and prefix cutting all
 * step through the text with that one decoder. Each call moves the position forward by at least
 * one byte, so their loops end on malformed text too. The views returned point into the caller's
 * text.
 */
#include "support/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace korvane::support {

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The caller keeps pos below text.size(); this read has no check of its own.
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // The last continuation byte lies at pos + extra: a lead byte E2 at index 1 of a 3-byte text
  // needs index 3, so it counts as malformed.
  if (pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(pos + k);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past U+10FFFF: C0 80 gives 0, below min 0x80,
  // and ED A0 80 gives 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

bool is_utf8(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII, most of a file, eight bytes at a time.
    std::uint64_t eight = 0;
    while (pos + sizeof eight <= text.size() &&
           (std::memcpy(&eight, text.data() + pos, sizeof eight), (eight & kHighBits) == 0)) {
      pos += sizeof eight;
    }
    if (pos == text.size()) break;
    // Reached with fewer than eight bytes left or a non-ASCII byte among the next eight; ASCII
    // before that byte is passed singly.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t begin = pos;
    // A malformed byte decodes to U+FFFD in one byte; the character itself takes three.
    if (decode_utf8(text, pos) == 0xFFFD && pos - begin != 3) return false;
  }
  return true;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(decode_utf8(text, next))) break;
    begin = next;
  }
  // Walk forward so multi-byte characters are decoded whole; remember the end of the
  // last character that is not white space.
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < text.size()) {
    const char32_t c = decode_utf8(text, pos);
    // For "a b " end becomes 1, then 3, so the inner blank stays and the last one goes.
    if (!is_white_space(c)) end = pos;
  }
  return text.substr(begin, end - begin);
}

std::size_t count_characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) decode_utf8(text, pos);
  return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) decode_utf8(text, pos);
  return text.substr(0, pos);
}

}  // namespace korvane::support
