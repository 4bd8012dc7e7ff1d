/*
 * Checks that quoted_literal() wraps a text in quotes and escapes what would be invisible or
 * ambiguous, and that ascii_lower() leaves bytes outside A to Z alone.
 */
#include <gtest/gtest.h>

#include "support/ascii.hpp"
#include "support/quoted.hpp"

using namespace korvane::support;

TEST(Quoted, EscapesQuotesBackslashesAndWhatDoesNotPrint) {
  struct Case {
    std::string text;
    const char* quoted;
  };
  const Case cases[] = {
      {"forward", R"("forward")"},
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"t\tn\nr\r", R"("t\tn\nr\r")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {"\x1b[0m\x7f", R"("\u{1b}[0m\u{7f}")"},
      {"caf\xC3\xA9 \xE2\x86\x92", "\"caf\xC3\xA9 \xE2\x86\x92\""},       // é →
      {"nb\xC2\xA0sp \xE2\x80\x8B", R"("nb\u{a0}sp \u{200b}")"},         // U+00A0 U+200B
      {"\xEF\xBB\xBF\xEF\xBF\xBE", R"("\u{feff}\u{fffe}")"},             // BOM, noncharacter
      {"\xF3\xB0\x80\x80", R"("\u{f0000}")"},                            // private use
      {"\xFF!", R"("\u{fffd}!")"},                                       // not UTF-8
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                              // U+FFFD itself
      {"e\xCC\x81 \xE3\x85\xA4", R"("e\u{301} \u{3164}")"},                  // combining, filler
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quoted_literal(c.text), c.quoted);
  }
}

TEST(Ascii, LowersOnlyAToZ) {
  EXPECT_EQ(ascii_lower("WALKING Lane_1 \xC3\x89"), "walking lane_1 \xC3\x89");
}
