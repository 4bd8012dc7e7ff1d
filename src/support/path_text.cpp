#include "support/path_text.hpp"

#include "support/utf8.hpp"

namespace korvane::support {

std::string path_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t begin = pos;
    const char32_t c = decode_utf8(bytes, pos);
    // A malformed byte decodes to U+FFFD in one byte; the character itself takes three.
    if (c == 0xFFFD && pos - begin != 3) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(begin, pos - begin));
    }
  }
  return out;
}

}  // namespace korvane::support
