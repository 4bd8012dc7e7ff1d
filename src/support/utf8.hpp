// UTF-8 decoding and the Unicode White_Space property.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvane::support {

// The mark some editors put first in a UTF-8 file; it says only that the text is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Decodes the code point at `pos` and advances `pos` past it. A malformed sequence
// yields U+FFFD and advances by one byte.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// The whole text is well-formed UTF-8 (U+FFFD written out counts as well-formed).
bool is_utf8(std::string_view text);

bool is_white_space(char32_t c);

// Characters (Unicode scalar values, a malformed byte counting as one) of the text.
std::size_t count_characters(std::string_view text);
// The text's first `count` characters; the whole text when it is no longer.
std::string_view first_characters(std::string_view text, std::size_t count);

// The text without the White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace korvane::support
