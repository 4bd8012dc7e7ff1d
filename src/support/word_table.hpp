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
// A table refusing with WordRefusal::UnknownListed says the words it knows after the word it
// does not: unknown projection "bogus"; one of 'local_cartesian', 'utm' or 'mgrs'. It lists the
// first word of each value, which every caller may use; aliases are not listed.
//
// A value may have several words; the first listed is the one it is written with, so a
// writer and a reader of one vocabulary share one table.
//
// One table serves every spelling of its vocabulary: the library's callers' (kCallers) and
// each format's. An entry belongs to every spelling unless it names the spellings it belongs
// to, so a word only callers may use (an alias) and a format's own spelling of a value stand
// in the same table as the shared words:
//
//   {"walking", LaneType::Sidewalk, kCallers.bit}      callers' alias, which no file holds
//   {"RHT", Handedness::RightHand, kOpenDrive.bit}     the format's own word for the value
//   kHandedness.word(Handedness::RightHand, kOpenDrive) -> "RHT"
//   kLaneTypes.parse("walking", kOpenDrive)             -> nothing
//
// A spelling writes a value with its first entry naming that spelling, or else with its first
// shared entry. Callers' words are matched as the table's WordMatch says (its words compared
// the same way); a format's byte for byte.
//
// A table of an enumeration (or of a variant of enumerations) is checked when it is made, at
// compile time: every enumerator has a word in every spelling the table names, every value
// listed is an enumerator, no word is listed twice for one spelling. A table that fails stops
// the build at its definition, in a call to enumerator_without_word(),
// value_is_no_enumerator() or word_listed_twice(). The enumerators looked for are the values
// 0 to 63; a table listing another value stops the build too. partial_word_table makes a
// table meant to know only some values: its words are checked.
//
// enumerator_name(value) is the enumerator's own name in the source ("LowSpeed"), for text
// that names values as the code does.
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
  Unknown,        // "unknown {what} {the word as given, quoted}"
  UnknownListed,  // "unknown {what} {the word as given, quoted}; one of 'a', 'b' or 'c'"
  Choice,         // "{what} must be 'a', 'b' or 'c', got {the word as matched, quoted}"
};

// The spellings an entry belongs to, one bit each; none named means every spelling.
using Spellings = std::uint8_t;

// Who reads and writes a vocabulary's words.
struct Spelling {
  Spellings bit = 1;
  // Matched byte for byte (a format's words), or as the table's WordMatch says (callers').
  bool exact = false;
  // Reads and writes only the entries naming it: a format whose vocabulary is its own and
  // has no word for some values (writing one of those is an internal fault).
  bool own_words_only = false;
};

// The library's callers: arguments, results and messages.
inline constexpr Spelling kCallers{1, false, false};
// Callers' words matched byte for byte, for an argument read exactly whatever its table says.
inline constexpr Spelling kCallersExactly{1, true, false};

template <class E>
struct WordEntry {
  std::string_view word;
  E value;
  Spellings spellings = 0;  // none: every spelling

  constexpr bool in(Spelling spelling) const {
    return spelling.own_words_only ? (spellings & spelling.bit) != 0
                                   : spellings == 0 || (spellings & spelling.bit) != 0;
  }
};

namespace word_table_detail {

inline constexpr std::size_t kProbedValues = 64;

// The values as the compiler names them in this function's signature: g++ writes an
// enumerator by its name and any other value of the enumeration as a cast, "(E)5".
template <auto... V>
constexpr std::string_view value_names() {
  return __PRETTY_FUNCTION__;
}

// The start of the first value in such a text: g++ writes the values as "{a, b}", clang as
// "<a, b>".
constexpr std::size_t first_value_at(std::string_view text) {
  const std::size_t braced = text.find("= {");
  return (braced != std::string_view::npos ? braced : text.find("= <")) + 3;
}

// Where the value written from `at` ends: at the next ", ", or for the last value at the end
// of the list ("};" or "}]" for g++, ">]" for clang). A scope may be "{anonymous}" or
// "(anonymous namespace)", but no value holds ", ".
constexpr std::size_t value_end(std::string_view text, std::size_t at, bool last) {
  if (!last) return text.find(", ", at);
  std::size_t end = std::string_view::npos;
  for (const std::string_view close : {"};", "}]", ">]"}) {
    const std::size_t found = text.find(close, at);
    if (found < end) end = found;
  }
  return end;
}

// Whether a value as written is a cast of a number, "(E)5" or "(E)-1": no enumerator.
constexpr bool is_cast(std::string_view value) {
  std::size_t end = value.size();
  while (end > 0 && ((value[end - 1] >= '0' && value[end - 1] <= '9') || value[end - 1] == '-')) {
    --end;
  }
  return end < value.size() && end > 0 && value[end - 1] == ')';
}

// The name of each value 0, 1, ... of E as the compiler writes it in this function's
// signature ("[with auto ...V = {E::A, E::B, (E)2, ...}; ...]"): an enumerator's name without
// its scope, or empty for a value that is no enumerator.
template <class E, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> enumerator_names(std::index_sequence<I...>) {
  constexpr std::string_view text = value_names<static_cast<E>(I)...>();
  std::array<std::string_view, sizeof...(I)> names{};
  std::size_t at = first_value_at(text);
  for (std::size_t i = 0; i < sizeof...(I); ++i) {
    const std::size_t end = value_end(text, at, i + 1 == sizeof...(I));
    const std::string_view value = text.substr(at, end - at);
    if (!is_cast(value)) names[i] = value.substr(value.rfind("::") + 2);
    at = end + 2;
  }
  return names;
}

template <class E>
inline constexpr std::array<std::string_view, kProbedValues> kEnumeratorNames =
    enumerator_names<E>(std::make_index_sequence<kProbedValues>{});

template <class E>
inline constexpr auto kEnumerators = [] {
  std::array<bool, kProbedValues> marks{};
  for (std::size_t i = 0; i < kProbedValues; ++i) marks[i] = !kEnumeratorNames<E>[i].empty();
  return marks;
}();

enum class Probe : std::uint8_t { A = 0, B = 3 };
static_assert(kEnumerators<Probe>[0] && !kEnumerators<Probe>[1] && kEnumerators<Probe>[3] &&
                  kEnumeratorNames<Probe>[3] == "B",
              "the compiler names enumerators in a way the word tables cannot read");

// Whether `word` folded to lower case is `folded`.
constexpr bool folded_equal(std::string_view word, std::string_view folded) {
  if (word.size() != folded.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != folded[i]) return false;
  }
  return true;
}

// Not constant expressions: a table that calls one stops the build where it is made.
inline void enumerator_without_word() {}
inline void value_is_no_enumerator() {}
inline void word_listed_twice() {}

// Every enumerator of A named by an entry whose value `as_a` finds an A in, in callers'
// spelling and in every spelling an entry names (by a shared entry, or by entries of its
// own), and every A found an enumerator.
template <class A, class E, std::size_t N, class AsA>
constexpr void check_enumerators(const WordEntry<E> (&entries)[N], AsA as_a) {
  Spellings wanted = kCallers.bit;
  for (const WordEntry<E>& entry : entries) wanted |= entry.spellings;
  std::array<bool, kProbedValues> shared{};
  std::array<Spellings, kProbedValues> own{};
  for (const WordEntry<E>& entry : entries) {
    const std::optional<A> value = as_a(entry.value);
    if (!value) continue;
    const auto raw = static_cast<std::underlying_type_t<A>>(*value);
    bool negative = false;
    if constexpr (std::is_signed_v<std::underlying_type_t<A>>) negative = raw < 0;
    if (negative || static_cast<std::size_t>(raw) >= kProbedValues ||
        !kEnumerators<A>[static_cast<std::size_t>(raw)]) {
      value_is_no_enumerator();
    } else if (entry.spellings == 0) {
      shared[static_cast<std::size_t>(raw)] = true;
    } else {
      own[static_cast<std::size_t>(raw)] |= entry.spellings;
    }
  }
  for (std::size_t raw = 0; raw < kProbedValues; ++raw) {
    if (kEnumerators<A>[raw] && !shared[raw] && (own[raw] & wanted) != wanted) {
      enumerator_without_word();
    }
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
  // What a blank in a word is listed as in the refusal: itself, or "_" for a vocabulary whose
  // callers may write a blank as "_" (its parse folds "_" to a blank before the table reads
  // the word).
  char listed_blank = ' ';

  // The word as the table compares callers' words.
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

  std::optional<E> parse(std::string_view word, Spelling spelling = kCallers) const {
    if (spelling.exact || match == WordMatch::Exact) {
      for (const WordEntry<E>& entry : entries) {
        if (entry.in(spelling) && entry.word == word) return entry.value;
      }
      return std::nullopt;
    }
    const std::string wanted = key(word);
    for (const WordEntry<E>& entry : entries) {
      if (entry.in(spelling) && word_table_detail::folded_equal(entry.word, wanted)) {
        return entry.value;
      }
    }
    return std::nullopt;
  }

  // The value's first word in the spelling; every value a table is made for has one.
  std::string_view word(const E& value, Spelling spelling = kCallers) const {
    for (const WordEntry<E>& entry : entries) {
      if (entry.value == value && entry.in(spelling)) return entry.word;
    }
    KORVANE_ASSERT(false, "a value without a word");
    return {};
  }

  // The same words, refused under another name ("a road end" for the ends of a road).
  constexpr WordTable named(std::string_view other_what) const {
    WordTable out = *this;
    out.what = other_what;
    return out;
  }

  // The same table, listing its words in refusals with each blank written `blank`
  // ("solid_solid" for "solid solid").
  constexpr WordTable listing_blanks_as(char blank) const {
    WordTable out = *this;
    out.listed_blank = blank;
    return out;
  }

  // The sentence refusing a caller's `word`.
  std::string refusal(std::string_view word) const {
    if (refusal_kind == WordRefusal::Unknown) {
      return format("{} {} {}", "unknown", what, quoted_literal(word));
    }
    if (refusal_kind == WordRefusal::UnknownListed) {
      return format("{} {} {}; one of {}", "unknown", what, quoted_literal(word), choices());
    }
    return format("{} must be {}, got {}", what, choices(), quoted_literal(key(word)));
  }

  // "'a' or 'b'", "'a', 'b' or 'c'": the first word of every value in the spelling, in table
  // order.
  std::string choices(Spelling spelling = kCallers) const {
    std::array<std::string_view, N> firsts{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (!entries[i].in(spelling)) continue;
      bool seen = false;
      for (std::size_t j = 0; j < i; ++j) {
        seen = seen || (entries[j].in(spelling) && entries[j].value == entries[i].value);
      }
      if (!seen) firsts[count++] = entries[i].word;
    }
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out += i + 1 == count ? " or " : ", ";
      std::string listed(firsts[i]);
      for (char& c : listed) c = c == ' ' ? listed_blank : c;
      out += format("'{}'", listed);
    }
    return out;
  }
};

namespace word_table_detail {

template <class E, std::size_t N>
constexpr WordTable<E, N> make_table(std::string_view what, WordMatch match, WordRefusal refusal,
                                     const WordEntry<E> (&entries)[N], bool every_value) {
  WordTable<E, N> table{what, match, refusal, {}, ' '};
  for (std::size_t i = 0; i < N; ++i) {
    table.entries[i] = entries[i];
    for (std::size_t j = 0; j < i; ++j) {
      const Spellings a = entries[i].spellings;
      const Spellings b = entries[j].spellings;
      if (a != 0 && b != 0 && (a & b) == 0) continue;  // read by no spelling alike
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

// The enumerator's name in the source, without its scope: "LowSpeed" for RoadType::LowSpeed.
template <class E>
std::string_view enumerator_name(E value) {
  static_assert(std::is_enum_v<E>);
  const auto raw = static_cast<std::underlying_type_t<E>>(value);
  bool known = static_cast<std::size_t>(raw) < word_table_detail::kProbedValues;
  if constexpr (std::is_signed_v<std::underlying_type_t<E>>) known = known && raw >= 0;
  known = known && word_table_detail::kEnumerators<E>[static_cast<std::size_t>(raw)];
  KORVANE_ASSERT(known, "a value that is no enumerator");
  return word_table_detail::kEnumeratorNames<E>[static_cast<std::size_t>(raw)];
}

}  // namespace korvane::support
