/*
 * Checks a cubic record over the length it covers, in two ways. check_record_reach tests each term
 * against the range of map numbers and fails with a plain message; check_lanes_within_reach tests
 * the curve itself against kFarthestLanes and fails with a road-left-out error. The second needs
 * no sampling, as cubic_turns gives it the few offsets where an extreme can lie. Both return their
 * errors with the caller's place and record no warning.
 */
#include "opendrive/read/context/record_reach.hpp"

#include <algorithm>
#include <cmath>

#include "core/errors/map_range.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/document_values.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> check_record_reach(const XmlElement& element,
                                                             std::string_view name,
                                                             const core::Poly3Piece& piece,
                                                             double length,
                                                             const FilePlace& place) {
  const struct {
    const char* name;
    double coefficient;
    double term;
  } terms[] = {{"a", piece.a, piece.a},
               {"b", piece.b, piece.b * length},
               {"c", piece.c, piece.c * length * length},
               {"d", piece.d, piece.d * length * length * length}};
  // Terms are taken at the full length, where each is largest in size. A small coefficient can
  // still fail: d = 0.001 over 1000 m makes 1000000. The sum of the terms is not tested here.
  for (const auto& [coefficient_name, coefficient, term] : terms) {
    if (core::in_map_range(term)) continue;
    // A coefficient no map holds is refused as the number it is.
    if (!core::in_map_range(coefficient)) KORVANE_TRY(number_or(element, coefficient_name, 0));
    return support::fail(
        OpenDriveReadError::message(
            support::format("the `{}` of the `<{}>` record at s={} is {}, which over the "
                            "record's {} m makes {}, beyond what a map holds (finite, within "
                            "±{})",
                            coefficient_name, name, piece.station, coefficient, length, term,
                            core::kMapRange))
            .at(place));
  }
  return {};
}

// Gives offsets from the record's start, not stations, in rising order. There are four entries
// whatever the curve; unused ones repeat `from`, which does no harm to a search for the largest
// value.
std::array<double, 4> cubic_turns(const core::Poly3Piece& piece, double from, double to) {
  // Turning points: the roots of b + 2c·t + 3d·t².
  std::array<double, 4> at{from, to, from, from};
  const double a2 = 3 * piece.d;
  const double b2 = 2 * piece.c;
  if (a2 != 0) {
    const double disc = b2 * b2 - 4 * a2 * piece.b;
    // A negative value has no real root, and zero is a level point where the curve does not turn
    // back, so both leave just the ends.
    if (disc > 0) {
      const double root = std::sqrt(disc);
      // A root outside the range becomes one of its ends. For b = -3, c = 0, d = 1 over 0 to 2 the
      // roots are -1 and 1, giving 0, 0, 1, 2.
      at[2] = std::clamp((-b2 - root) / (2 * a2), from, to);
      at[3] = std::clamp((-b2 + root) / (2 * a2), from, to);
    }
  } else if (b2 != 0) {
    // Without a cubic term there is one turning point: b = 4, c = -1 gives t = 2.
    at[2] = std::clamp(-piece.b / b2, from, to);
  }
  std::sort(at.begin(), at.end());
  return at;
}

support::Result<void, OpenDriveReadError> check_lanes_within_reach(std::string_view name,
                                                                   const core::Poly3Piece& piece,
                                                                   double length, bool width,
                                                                   const FilePlace& place) {
  double farthest = 0;
  double where = 0;
  // Between neighbouring offsets the curve only rises or only falls, so its extremes are among
  // these four.
  for (const double t : cubic_turns(piece, 0, length)) {
    const double value = piece.at(piece.station + t);
    // An offset may run to either side, so its size counts; a negative width does not count as
    // reach.
    const double out = width ? value : std::fabs(value);
    if (out > farthest) {
      farthest = out;
      where = t;
    }
  }
  if (!(farthest > kFarthestLanes)) return {};
  return support::fail(
      lanes_beyond_reach(support::format("its `<{}>` record at s={} runs {} km out at s={}",
                                         name, station_shown(piece.station), km_shown(farthest),
                                         station_shown(piece.station + where)))
          .at(place));
}

// If the short form reads the same as the limit, the message would call a value further than
// itself, so a finer form is used.
std::string km_shown(double metres) {
  const std::string shown = support::format("{:.1}", metres / 1000);
  if (support::format("{:.1}", kFarthestLanes / 1000) != shown) return shown;
  return support::format("{:.3}", metres / 1000);
}

// `what` opens the sentence and the limit closes it. No place is set here, so the caller adds it
// with at().
OpenDriveReadError lanes_beyond_reach(std::string_view what) {
  return OpenDriveReadError::road_left_out(support::format(
      "{}, further from the reference line than the {} km any road's lanes keep within", what,
      kFarthestLanes / 1000));
}

}  // namespace korvane::opendrive
