/*
 * Checks the Unicode property table and the quoting that rests on it: first the version it is
 * pinned to, then code points at the ends of ranges.
 */
#include <gtest/gtest.h>

#include "support/quoted.hpp"
#include "support/unicode_properties.hpp"

using namespace korvane::support;

// The table is Unicode 15.0: U+1F6DC (new in 15.0) is assigned and prints, U+31EF (assigned
// in 15.1) is still unassigned and escaped.
TEST(UnicodeProperties, PinnedToVersion15) {
  EXPECT_EQ(unicode_version(), "15.0.0");
  EXPECT_FALSE(has_property(0x1F6DC, UnicodeProperty::Unassigned));
  EXPECT_TRUE(has_property(0x31EF, UnicodeProperty::Unassigned));
  EXPECT_EQ(quoted_literal("\xF0\x9F\x9B\x9C"), "\"\xF0\x9F\x9B\x9C\"");
  // The bytes E3 87 AF decode to 0x3000 + 0x1C0 + 0x2F = 0x31EF, and the escape writes that in
  // lower-case hex.
  EXPECT_EQ(quoted_literal("\xE3\x87\xAF"), R"("\u{31ef}")");
}

// U+0300 to U+036F is tried at both ends and one step outside them, so a bound that is off by one
// fails here.
TEST(UnicodeProperties, RangeEdges) {
  const struct {
    char32_t c;
    UnicodeProperty property;
    bool has;
  } cases[] = {
      {0x02FF, UnicodeProperty::GraphemeExtend, false},
      {0x0300, UnicodeProperty::GraphemeExtend, true},
      {0x036F, UnicodeProperty::GraphemeExtend, true},
      {0x0370, UnicodeProperty::GraphemeExtend, false},
      {0x0020, UnicodeProperty::WhiteSpace, true},
      {0x3000, UnicodeProperty::WhiteSpace, true},
      {0x200B, UnicodeProperty::WhiteSpace, false},
      {0x3164, UnicodeProperty::DefaultIgnorable, true},
      {0x00AD, UnicodeProperty::Format, true},
      {0xE000, UnicodeProperty::PrivateUse, true},
      {0x10FFFD, UnicodeProperty::PrivateUse, true},
      {0xFFFE, UnicodeProperty::Unassigned, true},
      {0x10FFFF, UnicodeProperty::Unassigned, true},
      {0x0041, UnicodeProperty::Unassigned, false},
  };
  for (const auto& c : cases) {
    // The cast makes the trace a plain number in decimal: 0x0300 shows as 768.
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(has_property(c.c, c.property), c.has);
  }
}
