/*
 * Checks UTF-8 decoding, validation, trimming and cutting, along with the 64-bit FNV-1a hash.
 * Malformed input is never an error for the decoder: it yields U+FFFD and moves on, whereas
 * is_utf8() reports it.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/hash.hpp"
#include "support/utf8.hpp"

using namespace korvane::support;

// Each call moves pos past what it decoded. A sequence cut short moves it by one byte only, so the
// bytes after the bad lead are looked at again.
TEST(Utf8, DecodesAndRecoversFromMalformedBytes) {
  const std::string text = "a\xC3\xA9\xE2\x80\x83\xF0\x9F\x9A\x97\xFF";
  std::size_t pos = 0;
  EXPECT_EQ(decode_utf8(text, pos), U'a');
  EXPECT_EQ(decode_utf8(text, pos), U'\u00E9');
  EXPECT_EQ(decode_utf8(text, pos), U'\u2003');
  EXPECT_EQ(decode_utf8(text, pos), U'\U0001F697');
  EXPECT_EQ(decode_utf8(text, pos), U'\uFFFD');
  EXPECT_EQ(pos, text.size());
  const std::string truncated = "\xE2\x80";
  pos = 0;
  EXPECT_EQ(decode_utf8(truncated, pos), U'\uFFFD');
  EXPECT_EQ(pos, 1u);
}

// The faults are a stray continuation byte, sequences cut short, an overlong slash, a surrogate, a
// code point above U+10FFFF and a byte that UTF-8 never uses.
TEST(Utf8, TellsUtf8FromOtherBytesAnywhereInALongText) {
  // Each fault at every place around the runs of eight ASCII bytes checked at once.
  const std::string faults[] = {"\x80", "\xC3", "\xE2\x80", "\xC0\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xFF"};
  const std::string fine[] = {"\xC3\xA9", "\xE2\x80\x83", "\xEF\xBF\xBD", "\xF0\x9F\x9A\x97"};
  EXPECT_TRUE(is_utf8(""));
  // Up to 17 bytes in front puts the character at every offset of two runs of eight and just past
  // them.
  for (std::size_t before = 0; before <= 17; ++before) {
    for (std::size_t after = 0; after <= 9; after += 9) {
      const std::string a(before, 'a');
      const std::string b(after, 'b');
      for (const std::string& fault : faults) {
        EXPECT_FALSE(is_utf8(a + fault + b)) << before << " " << after << " " << fault;
      }
      for (const std::string& character : fine) {
        EXPECT_TRUE(is_utf8(a + character + b)) << before << " " << after << " " << character;
      }
    }
  }
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space(" \t\n x y \r"), "x y");
  EXPECT_EQ(trim_white_space("\xE3\x80\x80name\xC2\xA0"), "name");  // U+3000, U+00A0
  EXPECT_EQ(trim_white_space("   "), "");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // U+200B is not White_Space
}

// Cuts fall between characters, so the four bytes of the car stay together. Asking for more than
// there are returns the whole text, and each malformed byte counts as one character.
TEST(Utf8, CountsAndCutsCharacters) {
  const std::string text = "a\xc3\xa9\xf0\x9f\x9a\x97z";  // a, e acute, a car, z
  EXPECT_EQ(count_characters(text), 4u);
  EXPECT_EQ(first_characters(text, 2), "a\xc3\xa9");
  EXPECT_EQ(first_characters(text, 3), "a\xc3\xa9\xf0\x9f\x9a\x97");
  EXPECT_EQ(first_characters(text, 40), text);
  EXPECT_EQ(count_characters("\xff\xfe"), 2u);
}

TEST(Fnv1a, KnownValues) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
}
