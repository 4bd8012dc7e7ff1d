// A word argument read with one of the map's vocabularies (core/keywords/): its value, or
// ValueError with the vocabulary's own refusal.
//
//   auto side = read_word(core::kSides, word);   // side must be 'left' or 'right', got "up"
//   if (!side) return support::fail(std::move(side).error());
#pragma once

#include <cstddef>
#include <string_view>

#include "module/bind/error.hpp"
#include "support/result.hpp"
#include "support/word_table.hpp"

namespace korvane::module {

template <class E, std::size_t N>
support::Result<E, bind::PyError> read_word(const support::WordTable<E, N>& table,
                                            std::string_view word) {
  if (auto value = table.parse(word)) return *value;
  return support::fail(bind::PyError::value_error(table.refusal(word)));
}

}  // namespace korvane::module
