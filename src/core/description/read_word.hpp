// A caller's word read with one of the map's vocabularies (core/keywords/): its value, or
// the vocabulary's refusal as a MapEditError about the caller's argument `argument` that gave
// the word (the module begins the sentence with the argument unless it names it, and names it
// in the exception's note):
//
//   read_word(kRoadTypes, "bogus", "type_")
//     -> unknown road type "bogus"; one of 'town', 'rural', 'motorway', 'lowSpeed' or
//        'pedestrian', about type_
#pragma once

#include <cstddef>
#include <string_view>

#include "core/description/map_edit_error.hpp"
#include "support/result.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

template <class E, std::size_t N>
support::Result<E, MapEditError> read_word(const support::WordTable<E, N>& table,
                                           std::string_view word, std::string_view argument) {
  if (auto value = table.parse(word)) return *value;
  return support::fail(MapEditError::message_text(table.refusal(word)).about(argument));
}

}  // namespace korvane::core
