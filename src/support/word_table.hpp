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
// A value may have several words; the first listed is the one it is written with, so a
// writer and a reader of one vocabulary share one table.
//
// A table of an enumeration (or of a variant of enumerations) is checked when it is made, at
// compile time: every enumerator has a word, every value listed is an enumerator, no word is
// listed twice. A table that fails stops the build at its definition, in a call to
// enumerator_without_word(), value_is_no_enumerator() or word_listed_twice(). The enumerators
// looked for are the values 0 to 63; a table listing another value stops the build too.
// partial_word_table makes a table meant to know only some values: its words are checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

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

namespace word_table_detail {

inline constexpr std::size_t kProbedValues = 64;

// The values as the compiler names them in this function's signature: g++ writes an
// enumerator by its name and any other value of the enumeration as a cast, "(E)5".
template <auto... V>
constexpr std::string_view value_names() {
  return __PRETTY_FUNCTION__;
}

// Whether each value 0, 1, ... of E is an enumerator: "[with auto ...V = {E::A, E::B, (E)2,
// ...}; ...]"; no name holds ", ".
template <class E, std::size_t... I>
constexpr std::array<bool, sizeof...(I)> enumerator_marks(std::index_sequence<I...>) {
  constexpr std::string_view text = value_names<static_cast<E>(I)...>();
  std::array<bool, sizeof...(I)> marks{};
  std::size_t at = text.find("= {") + 3;
  for (std::size_t i = 0; i < sizeof...(I); ++i) {
    marks[i] = text[at] != '(';
    at = text.find(", ", at) + 2;
  }
  return marks;
}

template <class E>
inline constexpr std::array<bool, kProbedValues> kEnumerators =
    enumerator_marks<E>(std::make_index_sequence<kProbedValues>{});

enum class Probe : std::uint8_t { A = 0, B = 3 };
static_assert(kEnumerators<Probe>[0] && !kEnumerators<Probe>[1] && kEnumerators<Probe>[3],
              "the compiler names enumerators in a way the word tables cannot read");

// Not constant expressions: a table that calls one stops the build where it is made.
inline void enumerator_without_word() {}
inline void value_is_no_enumerator() {}
inline void word_listed_twice() {}

// Every enumerator of A named by an entry whose value `as_a` finds an A in, and every A found
// an enumerator.
template <class A, class E, std::size_t N, class AsA>
constexpr void check_enumerators(const WordEntry<E> (&entries)[N], AsA as_a) {
  std::array<bool, kProbedValues> named{};
  for (const WordEntry<E>& entry : entries) {
    const std::optional<A> value = as_a(entry.value);
    if (!value) continue;
    const auto raw = static_cast<std::underlying_type_t<A>>(*value);
    bool negative = false;
    if constexpr (std::is_signed_v<std::underlying_type_t<A>>) negative = raw < 0;
    if (negative || static_cast<std::size_t>(raw) >= kProbedValues ||
        !kEnumerators<A>[static_cast<std::size_t>(raw)]) {
      value_is_no_enumerator();
    } else {
      named[static_cast<std::size_t>(raw)] = true;
    }
  }
  for (std::size_t raw = 0; raw < kProbedValues; ++raw) {
    if (kEnumerators<A>[raw] && !named[raw]) enumerator_without_word();
  }
}

// A variant of enumerations (a pavement: paved or unpaved) is checked alternative by
// alternative.
template <class E>
inline constexpr bool kVariantOfEnums = false;
template <class... A>
inline constexpr bool kVariantOfEnums<std::variant<A...>> = (std::is_enum_v<A> && ...);

}  // namespace word_table_detail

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

namespace word_table_detail {

template <class E, std::size_t N>
constexpr WordTable<E, N> make_table(std::string_view what, WordMatch match, WordRefusal refusal,
                                     const WordEntry<E> (&entries)[N], bool every_value) {
  WordTable<E, N> table{what, match, refusal, {}};
  for (std::size_t i = 0; i < N; ++i) {
    table.entries[i] = entries[i];
    for (std::size_t j = 0; j < i; ++j) {
      if (entries[j].word == entries[i].word) word_listed_twice();
    }
  }
  if (!every_value) return table;
  if constexpr (std::is_enum_v<E>) {
    check_enumerators<E>(entries, [](const E& value) { return std::optional<E>(value); });
  } else if constexpr (kVariantOfEnums<E>) {
    [&]<std::size_t... K>(std::index_sequence<K...>) {
      (check_enumerators<std::variant_alternative_t<K, E>>(
           entries,
           [](const E& value) {
             using A = std::variant_alternative_t<K, E>;
             return value.index() == K ? std::optional<A>(std::get<K>(value)) : std::nullopt;
           }),
       ...);
    }(std::make_index_sequence<std::variant_size_v<E>>{});
  }
  return table;
}

}  // namespace word_table_detail

// The table, checked (see the top of this file); meant for constexpr definitions.
template <class E, std::size_t N>
constexpr WordTable<E, N> word_table(std::string_view what, WordMatch match,
                                     WordRefusal refusal, const WordEntry<E> (&entries)[N]) {
  return word_table_detail::make_table(what, match, refusal, entries, true);
}

// A table that knows only some values of its enumeration, on purpose (words accepted for one
// parameter, say): its words are checked, not its coverage. Writing a value it does not know
// is an internal fault.
template <class E, std::size_t N>
constexpr WordTable<E, N> partial_word_table(std::string_view what, WordMatch match,
                                             WordRefusal refusal,
                                             const WordEntry<E> (&entries)[N]) {
  return word_table_detail::make_table(what, match, refusal, entries, false);
}

}  // namespace korvane::support
