/*
 * Reduces a map name to ASCII letters, digits and inner underscores, then builds mesh names on
 * such a prefix.
 */
#include "carla/carla_names.hpp"

#include <cstddef>

#include "support/ascii.hpp"
#include "support/number.hpp"
#include "support/utf8.hpp"

namespace korvane::carla {

std::string carla_safe_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    const char32_t c = support::decode_utf8(name, pos);
    // The range test must come before the cast: U+0141 cut to one byte would be 0x41, an "A".
    const bool kept = c < 0x80 && support::is_ascii_alnum(static_cast<char>(c));
    out.push_back(kept ? static_cast<char>(c) : '_');
  }
  const std::size_t first = out.find_first_not_of('_');
  // Covers empty names too, so front() below has a character to read.
  if (first == std::string::npos) return "Map";
  out = out.substr(first, out.find_last_not_of('_') + 1 - first);
  if (support::is_ascii_digit(out.front())) out.insert(out.begin(), 'M');
  return out;
}

std::string mesh_name(std::string_view prefix, core::MeshKind kind, std::uint64_t number) {
  std::string out(prefix);
  out += '_';
  out += core::mesh_class_word(kind);
  out += '_';
  out += core::mesh_part_word(kind);
  out += '_';
  support::append_uint(out, number);
  return out;
}

}  // namespace korvane::carla
