// Whether a sentence names something already: `name` as a word of its own, or its words with
// each "_" read as a blank, bounded by anything but a letter or a digit.
//
//   mentions("a lane width must be greater than zero", "width")          -> true
//   mentions("a design speed of 20 km/h is not one ...", "design_speed") -> true
//   mentions("pit: floor_length must be a positive number", "floor")     -> true
//   mentions("a speed limit must be greater than zero", "speed_limit_kph") -> false
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/ascii.hpp"

namespace korvane::support {

inline bool mentions(std::string_view sentence, std::string_view name) {
  if (name.empty()) return false;
  std::string words(name);
  for (char& c : words) c = c == '_' ? ' ' : c;
  for (const std::string_view said : {name, std::string_view(words)}) {
    for (std::size_t at = sentence.find(said); at != std::string_view::npos;
         at = sentence.find(said, at + 1)) {
      const std::size_t end = at + said.size();
      const bool starts = at == 0 || !is_ascii_alnum(sentence[at - 1]);
      const bool ends = end == sentence.size() || !is_ascii_alnum(sentence[end]);
      if (starts && ends) return true;
    }
  }
  return false;
}

}  // namespace korvane::support
