// Word tables: matching by kind, a value's first word, and the two refusal sentences.
#include <gtest/gtest.h>

#include "support/word_table.hpp"

namespace korvane::support {
namespace {

enum class Size { Small, Medium, Large };

constexpr auto kFolded = word_table<Size>("size", WordMatch::Folded, WordRefusal::Choice,
                                          {{"small", Size::Small},
                                           {"medium", Size::Medium},
                                           {"mid", Size::Medium},
                                           {"large", Size::Large}});
constexpr auto kExact = partial_word_table<Size>("size", WordMatch::Exact, WordRefusal::Unknown,
                                                 {{"small", Size::Small}, {"large", Size::Large}});
constexpr auto kTrimmed = partial_word_table<Size>("size", WordMatch::Trimmed,
                                                   WordRefusal::Unknown, {{"small", Size::Small}});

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
  EXPECT_THROW((void)kExact.word(Size::Medium), InternalFault);
}

TEST(WordTable, RefusesWithItsSentence) {
  EXPECT_EQ(kFolded.refusal("Huge"), "size must be 'small', 'medium' or 'large', got \"huge\"");
  EXPECT_EQ(kExact.refusal("Huge\""), "unknown size \"Huge\\\"\"");
}

}  // namespace
}  // namespace korvane::support
