/*
 * Checks MGRS references in both directions against fixed texts and numbers. Points go through
 * latlon_to_utm into format_mgrs, or grid coordinates go in directly where the case needs values
 * no point would give; parse_mgrs is checked on the corner, zone, hemisphere and precision it
 * returns. Refused input is checked by exact message and by kind, Forward for writing and Reverse
 * for reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geo/mgrs.hpp"
#include "geo/utm.hpp"

using namespace korvane::geo;

TEST(FormatMgrs, WorkedPoints) {
  // Digits are cut off and padded: easting 259583 at one digit is 5, not 6, and 500000 at two
  // digits is 00. Latitude 48 already belongs to band U.
  const struct {
    double lat, lon;
    std::uint16_t digits;
    const char* text;
  } cases[] = {
      {-33.9, 18.4, 0, "34HBH"},  {-33.9, 18.4, 1, "34HBH54"}, {-33.9, 18.4, 5, "34HBH5958345888"},
      {0, 3, 0, "31NEA"},         {-0.5, 3, 0, "31MEV"},        {75, 10, 0, "33XUD"},
      {10, -153, 2, "05PNM0005"}, {48, 11, 0, "32UPU"},
  };
  for (const auto& c : cases) {
    auto u = latlon_to_utm(c.lat, c.lon);
    ASSERT_TRUE(u.ok());
    auto text = format_mgrs(u->zone, u->north, c.digits, u->easting, u->northing, c.lat);
    ASSERT_TRUE(text.ok()) << c.text;
    EXPECT_EQ(*text, c.text);
  }
}

TEST(FormatMgrs, BandsClampAndSubMetreDigits) {
  // Latitudes past the last bands still get a letter, C in the south and X in the north.
  EXPECT_EQ(format_mgrs(31, false, 0, 500000, 1000000, -85).value(), "31CEL");
  EXPECT_EQ(format_mgrs(31, true, 0, 500000, 9000000, 85).value(), "31XEL");
  // Six digits count tenths of a metre: 12345.67 within the square becomes 123456.
  EXPECT_EQ(format_mgrs(31, true, 6, 512345.67, 12345.67, 0.1).value(), "31NEA123456123456");
}

TEST(FormatMgrs, Refusals) {
  // Comparisons with NaN are false, so a check that only looks for values too low or too high
  // would let it pass.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::uint32_t zone;
    double easting;
    const char* text;
  } cases[] = {
      {31, 99999.5, "Easting 99999.5 is outside the grid"},
      {31, 900000, "Easting 900000 is outside the grid"},
      {31, kNaN, "Easting NaN is outside the grid"},
      {0, 500000, "Zone 0 is out of range"},
  };
  for (const auto& c : cases) {
    auto r = format_mgrs(c.zone, true, 0, c.easting, 0, 0);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.text);
    EXPECT_EQ(r.error().kind, ProjectionError::Kind::Forward);
  }
}

TEST(ParseMgrs, References) {
  // Row letters repeat every 2000000 metres and the band picks the repeat: H in zone 34 stands for
  // 200000, and band H makes it 6200000.
  const struct {
    const char* text;
    double easting, northing;
    std::uint32_t zone;
    bool north;
    std::uint32_t precision;
  } cases[] = {
      {"34HBH", 200000, 6200000, 34, false, 0},
      {"34HBH5958345888", 259583, 6245888, 34, false, 5},
      {"31NEA", 500000, 0, 31, true, 0},
      {"31MEV", 500000, 9900000, 31, false, 0},
      {"33XUD", 300000, 8300000, 33, true, 0},
      {" \t33uxp04\u3000", 600000, 5340000, 33, true, 1},
      {"32UPU", 600000, 5300000, 32, true, 0},  // corner at about 47.8, just below band U
      {"05PNM0005", 500000, 1105000, 5, true, 2},
  };
  for (const auto& c : cases) {
    auto r = parse_mgrs(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
    EXPECT_EQ(r->easting, c.easting) << c.text;
    EXPECT_EQ(r->northing, c.northing) << c.text;
    EXPECT_EQ(r->zone, c.zone) << c.text;
    EXPECT_EQ(r->north, c.north) << c.text;
    EXPECT_EQ(r->precision, c.precision) << c.text;
  }
}

TEST(ParseMgrs, RefusalsQuoteTheTextAsGiven) {
  // Zone 32 has columns J to R, so 32IXP is wrong in band and column, and the band is named. In
  // 31nev row V means 1900000 plus repeats, while band N ends near 885000.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0UXP", "Zone 0 is out of range"},
      {"61UXP", "Zone 61 is out of range"},
      {"99999999999UXP", "Bad zone in 99999999999UXP"},
      {"32IXP", "Bad band letter in 32IXP"},
      {"32\xc3\xa9XP", "Bad band letter in 32\xc3\xa9XP"},
      {"32UAP", "Bad column letter in 32UAP"},
      {"32UPI", "Bad row letter in 32UPI"},
      {"32UPU123", "Bad offset in 32UPU123"},
      {"32upu12a4", "Bad offset in 32upu12a4"},
      {"32UPU12345678901", "Bad offset in 32UPU12345678901"},
      {"32UPU123456789012", "Bad offset in 32UPU123456789012"},
      {" 32u ", "Malformed MGRS code  32u "},
      {"", "Malformed MGRS code "},
      {"UPU", "Malformed MGRS code UPU"},
      {"31nev", "No northing in band N for 31nev"},
  };
  for (const auto& c : cases) {
    auto r = parse_mgrs(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.message);
    EXPECT_EQ(r.error().kind, ProjectionError::Kind::Reverse);
  }
}

TEST(ParseMgrs, TenDigitsPlaceTheCornerToTheMetre) {
  // The digits split in half: 12345 is added to easting 600000 and 67890 to northing 5300000.
  auto r = parse_mgrs("32UPU1234567890");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->precision, 5u);
  EXPECT_EQ(r->easting, 612345);
  EXPECT_EQ(r->northing, 5367890);
}
