// A caller's word read with one of the map's vocabularies (core/keywords/): its value, or
// the vocabulary's refusal as a MapEditError.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/description/map_edit_error.hpp"
#include "support/result.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

template <class E, std::size_t N>
support::Result<E, MapEditError> read_word(const support::WordTable<E, N>& table,
                                           std::string_view word) {
  if (auto value = table.parse(word)) return *value;
  return support::fail(MapEditError::message_text(table.refusal(word)));
}

}  // namespace korvane::core
