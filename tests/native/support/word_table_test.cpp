// Word tables: matching by kind, a value's first word, the refusal sentences, spellings,
// and enumerators' names.
#include <gtest/gtest.h>

#include "support/word_table.hpp"

namespace korvane::support {
namespace {

enum class Size { Small, Medium, Large };

// Medium has two words, and their order counts: the first is the one written back, the second is
// only read.
constexpr auto kFolded = word_table<Size>("size", WordMatch::Folded, WordRefusal::Choice,
                                          {{"small", Size::Small},
                                           {"medium", Size::Medium},
                                           {"mid", Size::Medium},
                                           {"large", Size::Large}});
// Medium has no word here, which the throwing call in the writing test relies on.
constexpr auto kExact = partial_word_table<Size>("size", WordMatch::Exact, WordRefusal::Unknown,
                                                 {{"small", Size::Small}, {"large", Size::Large}});
constexpr auto kTrimmed = partial_word_table<Size>("size", WordMatch::Trimmed,
                                                   WordRefusal::Unknown, {{"small", Size::Small}});

// Runs the same words through three tables. Folded ignores case but keeps blanks, so " small\t" is
// no match; Exact takes the word as spelled; Trimmed drops the blanks around it and ignores case
// too.
TEST(WordTable, MatchesAsItsKindSays) {
  struct Case {
    std::string_view word;
    std::optional<Size> folded, exact, trimmed;
  };
  const Case cases[] = {
      {"small", Size::Small, Size::Small, Size::Small},
      {"SMALL", Size::Small, std::nullopt, Size::Small},
      {" small\t", std::nullopt, std::nullopt, Size::Small},
      {"Mid", Size::Medium, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(kFolded.parse(c.word), c.folded);
    EXPECT_EQ(kExact.parse(c.word), c.exact);
    EXPECT_EQ(kTrimmed.parse(c.word), c.trimmed);
  }
}

TEST(WordTable, WritesAValueWithItsFirstWord) {
  EXPECT_EQ(kFolded.word(Size::Medium), "medium");
  EXPECT_EQ(kFolded.word(Size::Large), "large");
  // A value without a word is a fault in the program rather than bad input, so it throws instead
  // of returning an empty word.
  EXPECT_THROW((void)kExact.word(Size::Medium), InternalFault);
}

TEST(WordTable, RefusesWithItsSentence) {
  // The Choice sentence shows the word folded, "Huge" as "huge", and leaves out "mid" because
  // Medium is already offered by its first word.
  EXPECT_EQ(kFolded.refusal("Huge"), "size must be 'small', 'medium' or 'large', got \"huge\"");
  // The Unknown sentence keeps the word's case and escapes the quote inside it.
  EXPECT_EQ(kExact.refusal("Huge\""), "unknown size \"Huge\\\"\"");
  constexpr auto kListed = word_table<Size>(
      "size", WordMatch::Folded, WordRefusal::UnknownListed,
      {{"small", Size::Small}, {"medium", Size::Medium}, {"mid", Size::Medium},
       {"large", Size::Large}});
  // This table folds case too, yet the sentence shows "Huge" as it was given.
  EXPECT_EQ(kListed.refusal("Huge"),
            "unknown size \"Huge\"; one of 'small', 'medium' or 'large'");
}

// A vocabulary with callers' aliases, a format that shares most words but spells one value
// its own way, and a format whose few words are all its own.
constexpr Spelling kFormat{2, true, false};
// Unlike kFormat, this spelling does not fall back on unmarked words: "small" and "large" carry no
// bit and are not read with it.
constexpr Spelling kOwn{4, true, true};
constexpr auto kSpelled = word_table<Size>(
    "size", WordMatch::Folded, WordRefusal::Choice,
    {{"small", Size::Small},
     {"little", Size::Small, kCallers.bit},
     {"medium", Size::Medium, kCallers.bit},
     {"Mid", Size::Medium, kFormat.bit},
     {"M", Size::Medium, kOwn.bit},
     {"large", Size::Large},
     {"L", Size::Large, kOwn.bit}});

// Parses each word under the three spellings. An unmarked word such as "large" serves callers and
// kFormat; a marked one serves just the spelling whose bit it carries. Case is folded for callers
// alone, so "SMALL" fails with kFormat.
TEST(WordTable, EachSpellingReadsAndWritesItsOwnWords) {
  struct Case {
    std::string_view word;
    std::optional<Size> callers, format, own;
  };
  const Case cases[] = {
      {"small", Size::Small, Size::Small, std::nullopt},
      {"SMALL", Size::Small, std::nullopt, std::nullopt},
      {"little", Size::Small, std::nullopt, std::nullopt},
      {"medium", Size::Medium, std::nullopt, std::nullopt},
      {"Mid", std::nullopt, Size::Medium, std::nullopt},
      {"mid", std::nullopt, std::nullopt, std::nullopt},
      {"L", std::nullopt, std::nullopt, Size::Large},
      {"M", std::nullopt, std::nullopt, Size::Medium},
      {"large", Size::Large, Size::Large, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(kSpelled.parse(c.word), c.callers);
    EXPECT_EQ(kSpelled.parse(c.word, kFormat), c.format);
    EXPECT_EQ(kSpelled.parse(c.word, kOwn), c.own);
  }
  EXPECT_EQ(kSpelled.word(Size::Medium), "medium");
  // "medium" comes earlier in the table but is marked for callers, so kFormat passes over it to
  // its own "Mid".
  EXPECT_EQ(kSpelled.word(Size::Medium, kFormat), "Mid");
  EXPECT_EQ(kSpelled.word(Size::Small, kFormat), "small");
  EXPECT_EQ(kSpelled.word(Size::Large, kOwn), "L");
  // Small has words, but none marked for kOwn, so writing it faults.
  EXPECT_THROW((void)kSpelled.word(Size::Small, kOwn), InternalFault);
  // A callers' word read exactly, as a table matching exactly would.
  EXPECT_EQ(kSpelled.parse("little", kCallersExactly), Size::Small);
  EXPECT_EQ(kSpelled.parse("Little", kCallersExactly), std::nullopt);
  // Callers are offered their own words only.
  EXPECT_EQ(kSpelled.refusal("Huge"), "size must be 'small', 'medium' or 'large', got \"huge\"");
  // named() changes the subject of the sentence and leaves the words offered as they were.
  EXPECT_EQ(kSpelled.named("a size").refusal("x"),
            "a size must be 'small', 'medium' or 'large', got \"x\"");
}

enum class Gap : std::uint8_t { Low = 0, High = 5 };

TEST(WordTable, EnumeratorNamesAreTheSourcesNames) {
  EXPECT_EQ(enumerator_name(Size::Medium), "Medium");
  EXPECT_EQ(enumerator_name(Gap::High), "High");
  // The fixed underlying type makes 3 a valid Gap value although no enumerator has it, so the
  // lookup has to fail at run time.
  EXPECT_THROW((void)enumerator_name(static_cast<Gap>(3)), InternalFault);
}

}  // namespace
}  // namespace korvane::support
