/*
 * Writes UTM coordinates as grid references and reads references back to the south-west corner of
 * the cell they name. Both directions use the same letter tables and the same five-row offset for
 * even zones, so a change to one must be matched in the other. Row letters repeat every 2000 km,
 * so a reference alone does not fix the northing: the parser tries each repeat and keeps the first
 * whose cell, mapped back to latitude, reaches into the lettered band.
 */
#include "geo/mgrs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "geo/transverse_mercator.hpp"
#include "geo/utm.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/saturating_cast.hpp"
#include "support/utf8.hpp"

namespace korvane::geo {

namespace {

using support::fail;
using support::format;
using support::saturating_cast;

constexpr std::string_view kBands = "CDEFGHJKLMNPQRSTUVWX";
constexpr std::string_view kColumnSets[3] = {"ABCDEFGH", "JKLMNPQR", "STUVWXYZ"};
constexpr std::string_view kRows = "ABCDEFGHJKLMNPQRSTUV";
constexpr double kSquare = 100000;

// Sets repeat every three zones: zone 34 gives 33 % 3 = 0, the set from A to H. The zone must be
// at least 1, as 0 would wrap around.
std::string_view column_set(std::uint32_t zone) { return kColumnSets[(zone - 1) % 3]; }

// Decimal digits, zero-padded after any sign to at least `width` characters.
void append_padded(std::string& out, std::int64_t value, std::size_t width) {
  std::string digits;
  support::append_int(digits, value);
  std::size_t at = 0;
  // The sign goes out before the zeros but counts towards the width: -7 at width 3 becomes -07.
  if (value < 0) {
    out += '-';
    at = 1;
  }
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out.append(digits, at);
}

// Lower and upper latitude of band k.
struct Band {
  double lower = 0;
  double upper = 0;
};

// Bands are 8 degrees tall from -80 up, except the last, X, which runs 12 degrees from 72 to 84.
Band band_latitudes(std::size_t k) {
  const double lower = -80 + 8.0 * static_cast<double>(k);
  return {lower, k == kBands.size() - 1 ? 84.0 : lower + 8};
}

// Whether the square or cell with south-west corner (e, n) and side `size` reaches into the
// band. Along a line of constant northing the latitude changes monotonically away from the
// central meridian (falling in the north, rising in the south), so each edge has its
// extreme latitudes at its two ends or at the point nearest the meridian.
bool cell_meets_band(std::uint32_t zone, bool south, double e, double n, double size, Band band) {
  const double lon0 = utm_central_meridian(zone);
  const auto latitude = [&](double easting, double northing) {
    return transverse_mercator_reverse(kUtmMapping, lon0, easting - utm::kFalseEasting,
                                       south ? northing - utm::kFalseNorthingSouth : northing)
        .lat;
  };
  // The easting within the cell closest to the central meridian; when the cell lies wholly to one
  // side, it is simply one of the edges.
  const double nearest = std::clamp(utm::kFalseEasting, e, e + size);
  double lowest = latitude(e, n);
  double highest = latitude(e, n + size);
  for (double x : {e + size, nearest}) {
    lowest = std::min(lowest, latitude(x, n));
    highest = std::max(highest, latitude(x, n + size));
  }
  // Strict comparisons leave out a cell that only touches the band's edge.
  return highest > band.lower && lowest < band.upper;
}

bool all_ascii_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only; the parser checks that first and passes at most five, so the value cannot
// overflow.
std::int64_t read_digits(std::string_view text) {
  std::int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

support::Result<std::string, ProjectionError> format_mgrs(std::uint32_t zone, bool /*north*/,
                                                          std::uint16_t digits, double easting,
                                                          double northing, double latitude) {
  if (zone < 1 || zone > 60) {
    return fail(ProjectionError::forward(format("Zone {} is out of range", zone)));
  }
  const std::int64_t column = saturating_cast<std::int64_t>(std::floor(easting / kSquare));
  if (column < 1 || column > 8) {
    return fail(ProjectionError::forward(format("Easting {} is outside the grid", easting)));
  }
  // The clamp gives latitudes past the table the end letters: 83 yields floor(10.375) + 10 = 20,
  // cut to 19, X. Adding in 64 bits keeps a saturated 32-bit value from overflowing.
  const std::int64_t band =
      std::clamp<std::int64_t>(
          saturating_cast<std::int32_t>(std::floor(latitude / 8)) + std::int64_t{10}, 0, 19);
  std::int64_t row = saturating_cast<std::int64_t>(std::floor(northing / kSquare)) % 20;
  // The remainder takes the sign of the dividend, so a negative northing needs this to give a
  // valid index.
  if (row < 0) row += 20;
  // In zone 2, northing 0 gets row letter F rather than A.
  if (zone % 2 == 0) row = (row + 5) % 20;

  std::string out;
  append_padded(out, zone, 2);
  out += kBands[static_cast<std::size_t>(band)];
  out += column_set(zone)[static_cast<std::size_t>(column - 1)];
  out += kRows[static_cast<std::size_t>(row)];
  if (digits > 0) {
    const double m = std::pow(10.0, static_cast<int>(digits) - 5);
    // Digits are cut off, not rounded, so they name the cell containing the point: 59583 m at
    // three digits is 595. Rounding could also carry into an extra digit.
    append_padded(out, saturating_cast<std::int64_t>(std::floor(std::fmod(easting, kSquare) * m)),
                  digits);
    append_padded(out, saturating_cast<std::int64_t>(std::floor(std::fmod(northing, kSquare) * m)),
                  digits);
  }
  return out;
}

support::Result<MgrsReference, ProjectionError> parse_mgrs(std::string_view given) {
  std::string text(support::trim_white_space(given));
  for (char& c : text) {
    // The tables hold capitals only; refusals still quote the untouched input.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto refuse = [&](std::string_view pattern) {
    return fail(ProjectionError::reverse(format(pattern, given)));
  };

  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // Requires a zone number and three letters' worth of text, which keeps the reads at i, i + 1 and
  // i + 2 within the string.
  if (i == 0 || text.size() < i + 3) return refuse("Malformed MGRS code {}");

  std::int32_t zone_number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + i, zone_number);
  // A zone number too large for 32 bits is reported here through ec, not wrapped into a valid
  // zone.
  if (ec != std::errc() || end != text.data() + i) return refuse("Bad zone in {}");
  if (zone_number < 1 || zone_number > 60) {
    return fail(ProjectionError::reverse(format("Zone {} is out of range", zone_number)));
  }
  const auto zone = static_cast<std::uint32_t>(zone_number);

  const std::size_t band_index = kBands.find(text[i]);
  if (band_index == std::string_view::npos) return refuse("Bad band letter in {}");
  const Band band = band_latitudes(band_index);

  const std::size_t column = column_set(zone).find(text[i + 1]);
  if (column == std::string_view::npos) return refuse("Bad column letter in {}");
  // Column index 0 starts at 100 km, the reverse of the column - 1 used when formatting.
  double easting = static_cast<double>(column + 1) * kSquare;

  const std::size_t row = kRows.find(text[i + 2]);
  if (row == std::string_view::npos) return refuse("Bad row letter in {}");

  const std::string_view offsets = std::string_view(text).substr(i + 3);
  if (offsets.size() > 10 || offsets.size() % 2 != 0 || !all_ascii_digits(offsets)) {
    return refuse("Bad offset in {}");
  }
  const std::size_t precision = offsets.size() / 2;
  double size = kSquare;
  // Two digits per coordinate give 1000 m cells; with none the cell is the whole 100 km square.
  for (std::size_t k = 0; k < precision; ++k) size /= 10;
  double northing_offset = 0;
  if (precision > 0) {
    easting += static_cast<double>(read_digits(offsets.substr(0, precision))) * size;
    northing_offset = static_cast<double>(read_digits(offsets.substr(precision))) * size;
  }

  // Rows repeat every 2000 km, shifted by five letters in even zones.
  const std::size_t r0 = (row + 15 + (zone % 2 == 1 ? 5 : 0)) % 20;
  const bool south = band.lower < 0;
  // Candidates rise in steps of 2000 km. For 34HBH5958345888, row H gives r0 = 2, and the
  // northings tried are 245888, 2245888, 4245888 and 6245888; the last lies near latitude -34,
  // inside band H.
  for (std::size_t j = 0; j <= 100; ++j) {
    const double northing = static_cast<double>(20 * j + r0) * kSquare + northing_offset;
    if (northing > 10000000) break;
    if (cell_meets_band(zone, south, easting, northing, size, band)) {
      return MgrsReference{easting, northing, zone, !south, static_cast<std::uint32_t>(precision)};
    }
  }
  // Reached when each letter is valid by itself but no repeat of the row falls within the band.
  return fail(ProjectionError::reverse(
      format("No northing in band {} for {}", kBands[band_index], given)));
}

}  // namespace korvane::geo
