// Identifiers in the Unicode sense: "_" or a letter (general category L*), then letters,
// decimal digits (Nd) and "_". ASCII letters and digits are among them.
#pragma once

#include <string_view>

namespace korvane::support {

bool is_unicode_letter(char32_t c);
bool is_unicode_digit(char32_t c);

inline bool is_identifier_start(char32_t c) { return c == U'_' || is_unicode_letter(c); }
inline bool is_identifier_part(char32_t c) { return is_identifier_start(c) || is_unicode_digit(c); }

// The whole text is one identifier (valid UTF-8, not empty).
bool is_identifier(std::string_view text);

}  // namespace korvane::support
