// The words of an enumeration, both ways: a caller's word to its value, a value to the word
// it is written with, and the sentence that refuses a word the table does not know.
//
//   inline constexpr auto kSides = support::word_table<Side>(
//       "side", WordMatch::Folded, WordRefusal::Choice,
//       {{"left", Side::Left}, {"right", Side::Right}});
//   kSides.parse("LEFT")    -> Side::Left
//   kSides.word(Side::Right) -> "right"
//   kSides.refusal("up")    -> side must be 'left' or 'right', got "up"
//
// A value may have several words; the first listed is the one it is written with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/ascii.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/utf8.hpp"

namespace korvane::support {

enum class WordMatch : std::uint8_t {
  Exact,    // byte for byte
  Folded,   // ASCII capitals folded, nothing trimmed
  Trimmed,  // white space trimmed at both ends, then folded
};

enum class WordRefusal : std::uint8_t {
  Unknown,  // "unknown {what} {the word as given, quoted}"
  Choice,   // "{what} must be 'a', 'b' or 'c', got {the word as matched, quoted}"
};

template <class E>
struct WordEntry {
  std::string_view word;
  E value;
};

template <class E, std::size_t N>
struct WordTable {
  std::string_view what;  // how the refusal names the word: "road type", "side"
  WordMatch match = WordMatch::Folded;
  WordRefusal refusal_kind = WordRefusal::Unknown;
  std::array<WordEntry<E>, N> entries;

  // The word as the table compares it.
  std::string key(std::string_view word) const {
    switch (match) {
      case WordMatch::Exact:
        return std::string(word);
      case WordMatch::Folded:
        return ascii_lower(word);
      case WordMatch::Trimmed:
        return ascii_lower(trim_white_space(word));
    }
    return std::string(word);
  }

  std::optional<E> parse(std::string_view word) const {
    const std::string wanted = key(word);
    for (const WordEntry<E>& entry : entries) {
      if (entry.word == wanted) return entry.value;
    }
    return std::nullopt;
  }

  // The first word of the value; every value a table is made for has one.
  std::string_view word(const E& value) const {
    for (const WordEntry<E>& entry : entries) {
      if (entry.value == value) return entry.word;
    }
    KORVANE_ASSERT(false, "a value without a word");
    return {};
  }

  // The sentence refusing `word`.
  std::string refusal(std::string_view word) const {
    if (refusal_kind == WordRefusal::Unknown) {
      return format("{} {} {}", "unknown", what, quoted_literal(word));
    }
    return format("{} must be {}, got {}", what, choices(), quoted_literal(key(word)));
  }

  // "'a' or 'b'", "'a', 'b' or 'c'": the first word of every value, in table order.
  std::string choices() const {
    std::array<std::string_view, N> firsts{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < N; ++i) {
      bool seen = false;
      for (std::size_t j = 0; j < i; ++j) seen = seen || entries[j].value == entries[i].value;
      if (!seen) firsts[count++] = entries[i].word;
    }
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out += i + 1 == count ? " or " : ", ";
      out += format("'{}'", firsts[i]);
    }
    return out;
  }
};

template <class E, std::size_t N>
constexpr WordTable<E, N> word_table(std::string_view what, WordMatch match,
                                     WordRefusal refusal, const WordEntry<E> (&entries)[N]) {
  WordTable<E, N> table{what, match, refusal, {}};
  for (std::size_t i = 0; i < N; ++i) table.entries[i] = entries[i];
  return table;
}

}  // namespace korvane::support
