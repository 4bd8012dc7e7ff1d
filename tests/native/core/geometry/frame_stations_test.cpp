// Stations along width tapers and banking slopes: cut at the sampling step, trimmed to the
// road, counted exactly however far a knot lies.
#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/frame_stations.hpp"

namespace korvane::core {
namespace {

using Stations = std::vector<double>;

TEST(FrameStations, StretchesAreCutAtTheStepAndTrimmedToTheRoad) {
  const struct {
    double s0, s1, step, length;
    Stations expected;
  } cases[] = {
      {10, 16, 2, 100, {10, 12, 14, 16}},
      {10, 15, 2, 100, {10, 10 + 5.0 / 3, 10 + 2 * 5.0 / 3, 15}},
      {0, 100, 50, 10, {0, 50}},             // past the end: the first station after it
      {-200, -40, 50, 10, {}},               // wholly before the road
      {-200, 0, 50, 10, {0}},                // from the road's start on
      {5, 5, 2, 100, {}},                    // no run
      // A knot 1e17 m before a 10 m road: a few stations, counted exactly, not 5e16.
      {-1e17, 0, 2, 10, {0}},
  };
  for (const auto& c : cases) {
    Stations stations;
    ASSERT_TRUE(append_stretch_stations(c.s0, c.s1, c.step, c.length, stations).ok());
    EXPECT_EQ(stations, c.expected) << c.s0 << " " << c.s1;
  }
  Stations many;
  EXPECT_EQ(append_stretch_stations(0, 1e9, 1, 1e9, many).error().kind,
            GeometryError::Kind::TooManyPoints);
}

TEST(FrameStations, BankingAddsItsKnotsAndItsSlopes) {
  const Poly3Profile banking{{Poly3Piece{0, 0, 0.002, 0, 0}, Poly3Piece{50, 0.1, -0.002, 0, 0},
                              Poly3Piece{100, 0, 0, 0, 0}, Poly3Piece{150, 0.05, 0, 0, 0}}};
  Stations stations;
  ASSERT_TRUE(append_banking_stations(banking, 25, 200, stations).ok());
  EXPECT_EQ(stations, (Stations{0, 25, 50, 50, 75, 100, 100, 150}));
  // A road banked by one constant piece, or not at all, gains no station.
  Stations none;
  ASSERT_TRUE(append_banking_stations(Poly3Profile::zero(), 25, 200, none).ok());
  const Poly3Profile level{{Poly3Piece{0, 0.1, 0, 0, 0}}};
  ASSERT_TRUE(append_banking_stations(level, 25, 200, none).ok());
  EXPECT_EQ(none, Stations{});
}

}  // namespace
}  // namespace korvane::core
