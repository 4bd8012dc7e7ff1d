/*
 * Checks how a centre line given as vertices becomes samples at most 5 m apart, and how positions
 * are then looked up on those samples. Tests that expect a line go through sampled(), which fails
 * the test on a refusal, while refusal() keeps only the message. Hand-written lines, each sample
 * being station, x, y and heading, set up ties and repeated stations directly. The last test holds
 * the index to the answers of the plain scan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "corridors/plan/centre_line.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "corridors/plan/sampled_line_index.hpp"

namespace korvane::environment {
namespace {

using core::Point3;

// Without a notes vector the notes land in a local one and are lost. After a refusal the test goes
// on with an empty line, so assert the sample count before indexing.
SampledLine sampled(std::vector<Point3> vertices, double min_radius,
                    std::vector<std::string>* notes = nullptr) {
  std::vector<std::string> own;
  auto line = sample_centre_line(vertices, min_radius, notes ? *notes : own);
  EXPECT_TRUE(line.ok()) << (line.ok() ? "" : line.error().message());
  return line.ok() ? std::move(line).value() : SampledLine{};
}

std::string refusal(std::vector<Point3> vertices) {
  std::vector<std::string> notes;
  auto line = sample_centre_line(vertices, 460, notes);
  return line.ok() ? "accepted" : line.error().message();
}

TEST(SampleCentreLine, StraightLineSamplesEveryFiveMetresToItsEnd) {
  const SampledLine line = sampled({{0, 0, 3}, {100, 0, 7}}, 460);
  ASSERT_EQ(line.samples.size(), 21u);
  for (std::size_t k = 0; k < 21; ++k) {
    EXPECT_DOUBLE_EQ(line.samples[k].station, 5.0 * k);
    EXPECT_DOUBLE_EQ(line.samples[k].x, 5.0 * k);
    EXPECT_EQ(line.samples[k].y, 0);
    EXPECT_EQ(line.samples[k].heading, 0);
  }
  EXPECT_EQ(line.samples.back().station, 100);
}

// A 90 degree bend takes R·tan 45° = R of each leg, so half of a 400 m leg allows 200 m. The arc
// from (200, 0) to (400, 200) is 100π m long; with 200 m of straight on either side the line
// measures 714.16 m, giving ceil(142.8) + 1 = 144 samples.
TEST(SampleCentreLine, RightAngleCornerGetsTheLargestArcItsLegsAllowAndANote) {
  std::vector<std::string> notes;
  const SampledLine line = sampled({{0, 0, 0}, {400, 0, 0}, {400, 400, 0}}, 460, &notes);
  EXPECT_EQ(notes, std::vector<std::string>{
                       "a bend of the centre line at (400, 0) has a radius of 200 m, under the "
                       "460 m the design speed asks for"});
  const double length = 400 + std::numbers::pi * 100;
  ASSERT_EQ(line.samples.size(), static_cast<std::size_t>(std::ceil(length / 5)) + 1);
  EXPECT_EQ(line.samples.back().station, SampledLine::length(line));
  EXPECT_NEAR(SampledLine::length(line), length, 1e-9);
  EXPECT_NEAR(line.samples.back().x, 400, 1e-9);
  EXPECT_NEAR(line.samples.back().y, 400, 1e-9);
  EXPECT_NEAR(line.samples.back().heading, std::numbers::pi / 2, 1e-12);
  // Every sample of the bend lies on the circle of radius 200 round (200, 200).
  for (const LineSample& s : line.samples) {
    if (s.station > 200 && s.station < 200 + std::numbers::pi * 100) {
      EXPECT_NEAR(std::hypot(s.x - 200, s.y - 200), 200, 1e-9) << s.station;
    }
  }
}

TEST(SampleCentreLine, BendsWithinTheDesignRadiusAreNotNoted) {
  std::vector<std::string> notes;
  sampled({{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}}, 460, &notes);
  EXPECT_TRUE(notes.empty());
}

TEST(SampleCentreLine, DeflectionUnderTheLeastPutsNoArc) {
  // With a huge design radius any arc would be noted as too tight for it.
  for (const double deflection : {0.9e-4, 1.1e-4}) {
    std::vector<std::string> notes;
    // The deflections lie either side of 1e-4 rad. At 1.1e-4, half a 100 m leg allows a radius of
    // about 50 / 0.55e-4 = 909 km, far under 1e9 m, so a note shows that an arc was laid.
    sampled({{0, 0, 0}, {100, 0, 0}, {200, 100 * std::tan(deflection), 0}}, 1e9, &notes);
    EXPECT_EQ(notes.size(), deflection < 1e-4 ? 0u : 1u) << deflection;
  }
}

TEST(SampleCentreLine, RefusesRepeatedPointsShortLinesAndEndlessOnes) {
  const std::string repeats = "a corridor's centre line repeats a point";
  const std::string too_long = "a corridor's centre line must be finite and at most 5000 km long";
  // Repeats are judged in plan, so a change of height alone makes no new point, and a NaN
  // coordinate is refused as a repeat. Points 1e-7 m apart pass that check but fail as a polyline.
  // The length limit holds for the whole line: legs of 4000 and 2000 km are refused together.
  // Going out and back repeats no neighbour, yet has no extent.
  const struct {
    std::vector<Point3> vertices;
    std::string expected;
  } cases[] = {
      {{{5, 5, 0}, {5, 5, 9}}, repeats},
      {{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}}, repeats},
      {{{0, 0, 0}, {NAN, 0, 0}}, repeats},
      {{{0, 0, 0}, {10, 0, 0}, {10, NAN, 0}, {INFINITY, 0, 0}}, repeats},
      {{{0, 0, 0}, {1e-7, 0, 0}}, "a polyline needs at least 2 distinct points, got 0"},
      {{{0, 0, 0}}, "a polyline needs at least 2 distinct points, got 0"},
      {{{0, 0, 0}, {INFINITY, 0, 0}}, too_long},
      {{{0, 0, 0}, {10, 0, 0}, {20, -INFINITY, 0}}, too_long},
      {{{0, 0, 0}, {1e300, 0, 0}}, too_long},
      {{{0, 0, 0}, {5'000'000.01, 0, 0}}, too_long},
      {{{0, 0, 0}, {4'000'000, 0, 0}, {4'000'000, 2'000'000, 0}}, too_long},
      {{{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, "the curve has no extent in the horizontal plane"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.vertices), c.expected) << c.expected;
}

TEST(SampledLine, PoseAtClampsAndTurnsTheShortWayRound) {
  const SampledLine line = sampled({{0, 0, 0}, {10, 0, 0}}, 460);
  EXPECT_EQ(SampledLine::pose_at(line, -5), (LinePose{0, 0, 0}));
  EXPECT_EQ(SampledLine::pose_at(line, 50), (LinePose{10, 0, 0}));
  EXPECT_EQ(SampledLine::pose_at(line, 2.5), (LinePose{2.5, 0, 0}));

  // Headings 3.1 and -3.1 are 0.083 rad apart across π, so halfway is π; a plain average would
  // give 0, the opposite direction.
  const SampledLine across{{{0, 0, 0, 3.1}, {1, 1, 0, -3.1}}};
  const LinePose mid = SampledLine::pose_at(across, 0.5);
  EXPECT_EQ(mid.x, 0.5);
  EXPECT_NEAR(mid.heading, std::numbers::pi, 1e-12);

  const SampledLine repeated{{{0, 0, 0, 0}, {2, 4, 0, 1}, {2, 6, 0, 2}, {4, 8, 0, 3}}};
  EXPECT_EQ(SampledLine::pose_at(repeated, 2), (LinePose{4, 0, 1}));
}

TEST(SampledLine, NearestGivesStationAndSignedOffsetOfTheFirstNearestSegment) {
  const SampledLine line = sampled({{0, 0, 0}, {100, 0, 0}}, 460);
  // Offsets are positive to the left of the line. Past the end the station stops at 100 while the
  // offset stays the sideways 3 m, not the 20 m to the end point.
  EXPECT_EQ(SampledLine::nearest(line, {30, 4}), (StationOffset{30, 4}));
  EXPECT_EQ(SampledLine::nearest(line, {30, -4}), (StationOffset{30, -4}));
  EXPECT_EQ(SampledLine::nearest(line, {120, 3}), (StationOffset{100, 3}));
  EXPECT_EQ(SampledLine::nearest(SampledLine{{{0, 1, 1, 0}}}, {5, 5}), (StationOffset{0, 0}));

  // Equally near both legs of a corner: the first leg wins.
  const SampledLine corner{{{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 10, 10, 1.5}}};
  // The second leg would answer station 15 with the same offset, so the station alone tells which
  // leg won.
  EXPECT_EQ(SampledLine::nearest(corner, {5, 5}), (StationOffset{5, 5}));
  EXPECT_EQ(SampledLineIndex(corner).nearest({5, 5}), (StationOffset{5, 5}));
}

TEST(SampledLineIndex, AnswersAsTheScanDoes) {
  // Over 2000 segments: several runs of boxes, and boxes round those.
  const SampledLine line = sampled(
      {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {-1500, 2500, 0}, {-1000, -500, 0}}, 100);
  ASSERT_GT(line.samples.size(), 2048u);
  const SampledLineIndex index(line);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> near(-3000, 4500);
  std::vector<core::PlanPoint> points = {{1000, 1000}, {1e6, -3e5}, {NAN, 0}, {0, INFINITY}};
  for (int k = 0; k < 1000; ++k) points.push_back({near(random), near(random)});
  for (const LineSample& s : line.samples) points.push_back({s.x, s.y});
  for (const core::PlanPoint& p : points) {
    const StationOffset scan = SampledLine::nearest(line, p);
    const StationOffset found = index.nearest(p);
    // Equality has no tolerance, so the index must reach the very same numbers as the scan. NaN
    // never equals itself, hence the second half.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(found.station, scan.station) && same(found.offset, scan.offset))
        << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace korvane::environment
