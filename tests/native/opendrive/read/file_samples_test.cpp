// The file's own reference line sampled at stations: a station at a joint of pieces that do
// not meet gives the end of the piece before, then the start of the next.
#include <gtest/gtest.h>

#include <vector>

#include "opendrive/read/geometry/file_plan.hpp"

namespace korvane::opendrive {
namespace {

FilePiece line_piece(double s, double x, double y, double length) {
  FilePiece piece;
  piece.s = s;
  piece.x = x;
  piece.y = y;
  piece.length = length;
  return piece;
}

TEST(ReadFileSamples, AStationAtAJointOfPiecesApartGivesBothEnds) {
  // A 0.1 m line from s = 0.7, whose end 0.7 + 0.1 falls a hair short of 0.8 in doubles, and
  // the next line from s = 0.8, 5 cm beside where the first ends.
  FilePlan plan;
  plan.elevation.records.push_back({0, 0, 0, 0, 0});
  plan.pieces = {line_piece(0.7, 0, 0, 0.1), line_piece(0.8, 0.1, 0.05, 0.1)};
  ASSERT_LT(0.7 + 0.1, 0.8);
  const struct {
    const char* name;
    double station;
    std::vector<double> ys;  // of the samples at 0.7, the station and 0.9
  } cases[] = {
      {"the first piece's end", 0.7 + 0.1, {0, 0, 0.05, 0.05}},
      {"the next piece's start", 0.8, {0, 0, 0.05, 0.05}},
      {"within 1e-9 m past the joint", 0.8 + 5e-10, {0, 0, 0.05, 0.05}},
      {"further short of the joint", 0.8 - 2e-9, {0, 0, 0.05}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> stations = {0.7, c.station, 0.9};
    const std::vector<core::CurveSample> samples = file_samples(plan, stations);
    ASSERT_EQ(samples.size(), c.ys.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      EXPECT_NEAR(samples[i].point.y, c.ys[i], 1e-9) << i;
    }
    if (c.ys.size() == 4) {
      EXPECT_NEAR(samples[1].point.x, 0.1, 1e-9);
      EXPECT_NEAR(samples[2].point.x, 0.1, 1e-9);
    }
  }
}

}  // namespace
}  // namespace korvane::opendrive
