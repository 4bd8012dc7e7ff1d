#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/structure/deck_extent.hpp"

using namespace korvane::core;

namespace {

SpanFrame frame_at(double x, double y, double heading) {
  const Point3 t{std::cos(heading), std::sin(heading), 0};
  return SpanFrame{Frame{{x, y, 5}, t, {-t.y, t.x, 0}, {0, 0, 1}}, 0, 4, -4};
}

}  // namespace

TEST(DeckExtentIndex, AnswersAsTheWholeScan) {
  // A deck 1 km long, 8 m wide, gently curved, its vertices 2 m apart; one vertex is not a
  // number, and frames stand on it, across it, beside it at its ends and far off it.
  Footprint outline;
  for (int k = 0; k <= 500; ++k) outline.ring.push_back({2.0 * k, 4 + 1e-5 * k * k, 5});
  for (int k = 500; k >= 0; --k) outline.ring.push_back({2.0 * k, -4 + 1e-5 * k * k, 5});
  outline.ring[100].y = std::numeric_limits<double>::quiet_NaN();
  std::vector<SpanFrame> frames;
  for (double x = -70; x <= 1070; x += 0.75) {
    frames.push_back(frame_at(x, 1e-5 * (x / 2) * (x / 2), 0.01));
    frames.push_back(frame_at(x, 30, 1.2));
  }
  frames.push_back(frame_at(4000, 0, 0));
  frames.push_back(frame_at(std::numeric_limits<double>::quiet_NaN(), 0, 0));
  const DeckExtentIndex index(outline);
  for (const SpanFrame& f : frames) {
    const auto expected = deck_lateral_extent(outline, f, 0.5);
    const auto got = index.lateral_extent(f, 0.5);
    EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0) << f.frame.origin.x;
  }
}
