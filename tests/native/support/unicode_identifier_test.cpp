#include "support/unicode_identifier.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane::support;

TEST(UnicodeIdentifier, LettersDigitsAndUnderscore) {
  const struct {
    std::string text;
    bool identifier;
  } cases[] = {
      {"Lot", true},
      {"_x1", true},
      {"_", true},
      {"Caf\xC3\xA9", true},               // é: Ll
      {"\xC7\x85x", true},                 // ǅ: Lt
      {"x\xCA\xB0", true},                 // ʰ: Lm
      {"\xE4\xB8\xAD\xE6\x96\x87", true},  // 中文: Lo
      {"x\xD9\xA3", true},                 // Arabic-Indic three: Nd
      {"1x", false},
      {"\xD9\xA3x", false},
      {"x\xC2\xB2", false},  // superscript two: No
      {"x\xCC\x81", false},  // combining acute: Mn
      {"a-b", false},
      {"a b", false},
      {"", false},
      {"x\xFF", false},
      {"\xEF\xBF\xBD", false},  // U+FFFD itself is no letter
  };
  for (const auto& c : cases) EXPECT_EQ(is_identifier(c.text), c.identifier) << c.text;
}
