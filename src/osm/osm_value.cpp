#include "osm/osm_value.hpp"

#include "support/ascii.hpp"
#include "support/unicode_properties.hpp"
#include "support/utf8.hpp"

namespace korvane::osm {

namespace {

bool ascii_alnum(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string osm_value(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Where the output stood after the last character that is not white space: trailing white
  // space is cut back to it.
  std::size_t kept = 0;
  bool begun = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = support::decode_utf8(text, pos);
    const bool space = support::has_property(c, support::UnicodeProperty::WhiteSpace);
    if (!begun && space) continue;
    begun = true;
    if (ascii_alnum(c)) {
      out += support::ascii_lower(static_cast<char>(c));
    } else {
      out += '_';
    }
    if (!space) kept = out.size();
  }
  out.resize(kept);
  const std::size_t first = out.find_first_not_of('_');
  if (first == std::string::npos) return "yes";
  const std::size_t last = out.find_last_not_of('_');
  return out.substr(first, last - first + 1);
}

}  // namespace korvane::osm
