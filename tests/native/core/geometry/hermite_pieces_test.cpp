// Cubic pieces of a value along another measure: each meets the value and its slope at its
// ends, and the stretch is halved until every piece keeps within the tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/hermite_pieces.hpp"

namespace korvane::core {
namespace {

double value_of(const Poly3Piece& p, double measure) {
  const double ds = measure - p.station;
  return p.a + ds * (p.b + ds * (p.c + ds * p.d));
}

TEST(HermitePieces, ACubicOfTheMeasureIsOnePiece) {
  // Measure 2w + 1, value 1 + 2m − m² + 0.5m³ of the measure.
  const auto at = [](double w) {
    const double m = 2 * w + 1;
    return MeasuredValue{m, 2, 1 + m * (2 + m * (-1 + 0.5 * m)), 2 * (2 + m * (-2 + 1.5 * m))};
  };
  const auto pieces = hermite_pieces(at, 0, 4, 1e-9, 100);
  ASSERT_EQ(pieces.size(), 1u);
  const Poly3Piece& p = pieces[0].cubic;
  EXPECT_EQ(p.station, 1);
  EXPECT_NEAR(p.a, 2.5, 1e-12);  // the cubic about m = 1
  EXPECT_NEAR(p.b, 1.5, 1e-12);
  EXPECT_NEAR(p.c, 0.5, 1e-12);
  EXPECT_NEAR(p.d, 0.5, 1e-12);
}

TEST(HermitePieces, AValueThatNoCubicHoldsIsCutUntilEachPieceKeepsToIt) {
  // sin of the measure w² + w over w in [0, 2]: pieces in order, meeting end to end, each
  // within the tolerance at a thousand points; fewer when fewer are allowed.
  const auto at = [](double w) {
    const double m = w * w + w;
    return MeasuredValue{m, 2 * w + 1, std::sin(m), std::cos(m) * (2 * w + 1)};
  };
  for (const double tolerance : {1e-3, 1e-6}) {
    const auto pieces = hermite_pieces(at, 0, 2, tolerance, 4096);
    ASSERT_GT(pieces.size(), 2u);
    EXPECT_EQ(pieces.front().from, 0);
    EXPECT_EQ(pieces.back().to, 2);
    std::size_t k = 0;
    for (int i = 0; i <= 1000; ++i) {
      const double w = 2.0 * i / 1000;
      while (k + 1 < pieces.size() && pieces[k].to < w) ++k;
      EXPECT_EQ(pieces[k].cubic.station, at(pieces[k].from).measure);
      EXPECT_NEAR(value_of(pieces[k].cubic, at(w).measure), at(w).value, tolerance) << w;
      if (k > 0) {
        EXPECT_EQ(pieces[k].from, pieces[k - 1].to);
      }
    }
  }
  EXPECT_LE(hermite_pieces(at, 0, 2, 1e-9, 3).size(), 3u);
}

TEST(HermitePieces, AnEndWhereTheMeasureStandsStillTakesTheChordsSlope) {
  // The measure w² stands still at w = 0: the slope there is the chord's, not a division by 0.
  const auto at = [](double w) { return MeasuredValue{w * w, 2 * w, 3 * w * w, 6 * w}; };
  const auto pieces = hermite_pieces(at, 0, 1, 1e-9, 100);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].cubic.b, 3, 1e-12);
  EXPECT_NEAR(pieces[0].cubic.c, 0, 1e-12);
  EXPECT_NEAR(pieces[0].cubic.d, 0, 1e-12);
}

}  // namespace
}  // namespace korvane::core
