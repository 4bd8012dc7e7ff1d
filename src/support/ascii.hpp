// ASCII case folding for keyword words: only A to Z change, nothing is trimmed.
#pragma once

#include <string>
#include <string_view>

namespace korvane::support {

inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace korvane::support
