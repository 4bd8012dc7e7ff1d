/*
 * Builds and evaluates a piecewise cubic over station. make rejects non-finite fields and sorts
 * the pieces, and value_at relies on that order: it binary-searches the list, which must not be
 * empty, and measures the cubic from the chosen piece's own station.
 */
#include "core/geometry/poly3_profile.hpp"

#include <algorithm>
#include <cmath>

#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

// Before the first station the slack lets a station a hair short of a piece use it.
constexpr double kPieceSlack = 1e-9;

bool is_finite(const Poly3Piece& p) {
  return std::isfinite(p.station) && std::isfinite(p.a) && std::isfinite(p.b) &&
         std::isfinite(p.c) && std::isfinite(p.d);
}

}  // namespace

Result<Poly3Profile, GeometryError> Poly3Profile::make(std::vector<Poly3Piece> pieces) {
  if (pieces.empty()) return zero();
  for (const auto& piece : pieces) {
    if (!is_finite(piece)) return support::fail(GeometryError::non_finite_coordinate());
  }
  // The sort is stable so that of pieces sharing a station the one given last stays last, and
  // value_at, which takes the last match, uses it.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Poly3Piece& a, const Poly3Piece& b) {
    KORVANE_ASSERT(std::isfinite(a.station) && std::isfinite(b.station),
                   "stations were checked to be finite");
    return a.station < b.station;
  });
  return Poly3Profile{std::move(pieces)};
}

Poly3Profile Poly3Profile::constant(double value) {
  return Poly3Profile{{Poly3Piece{0, value, 0, 0, 0}}};
}

Poly3Profile Poly3Profile::zero() { return Poly3Profile{{Poly3Piece{}}}; }

double Poly3Profile::value_at(const Poly3Profile& profile, double s) {
  const auto& pieces = profile.pieces;
  KORVANE_ASSERT(!pieces.empty(), "a cubic profile is never empty");
  // The last piece starting at or before s + slack; the first when there is none.
  std::size_t used = 0;
  if (!std::isnan(s)) {
    const double limit = s + kPieceSlack;
    const auto after = std::upper_bound(
        pieces.begin(), pieces.end(), limit,
        [](double value, const Poly3Piece& piece) { return value < piece.station; });
    if (after != pieces.begin()) used = static_cast<std::size_t>(after - pieces.begin()) - 1;
  }
  const Poly3Piece& piece = pieces[used];
  // Raising s to the first station makes ds 0 there, which holds the first value; fmax turns a NaN
  // s into the same case. A later piece reached through the slack gets a ds just below zero: s =
  // 9.9999999995 with a piece at 10 gives about -5e-10.
  const double ds = std::fmax(s, pieces.front().station) - piece.station;
  return piece.a + piece.b * ds + piece.c * ds * ds + piece.d * ds * ds * ds;
}

}  // namespace korvane::core
