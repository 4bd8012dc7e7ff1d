#include "export/shape_folds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvane::exports {
namespace {

using core::Point3;

// The sharpest turn between two steps of at least `shortest` (10 cm: what a reader of the built
// network sees), points under 1 cm apart taken as one, in degrees.
double sharpest_turn(const std::vector<Point3>& line, double shortest = 0.1) {
  std::vector<Point3> q;
  for (const Point3& p : line) {
    if (q.empty() || std::hypot(p.x - q.back().x, p.y - q.back().y) >= 0.01) q.push_back(p);
  }
  double worst = 0;
  for (std::size_t k = 1; k + 1 < q.size(); ++k) {
    const double ux = q[k].x - q[k - 1].x, uy = q[k].y - q[k - 1].y;
    const double vx = q[k + 1].x - q[k].x, vy = q[k + 1].y - q[k].y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (std::min(lu, lv) < shortest) continue;
    worst = std::max(worst, std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0)));
  }
  return worst * 180 / M_PI;
}

// The line with points under 10 cm from the last one kept taken as one, as netconvert takes them.
std::vector<Point3> coarse(const std::vector<Point3>& line) {
  std::vector<Point3> out;
  for (const Point3& p : line) {
    if (out.empty() || std::hypot(p.x - out.back().x, p.y - out.back().y) >= 0.1) out.push_back(p);
  }
  return out;
}

struct FoldCase {
  const char* name;
  std::vector<Point3> line;
};

TEST(ShapeFolds, FoldsAreTakenOutAndTheEndsStay) {
  const std::vector<FoldCase> cases = {
      // digitaf w1425981246_0: the lane curls round behind a right-angled joint and comes
      // forward across its own track
      {"loop",
       {{84.065, 542.107, 0}, {82.922, 541.780, 0}, {81.849, 541.338, 0}, {81.627, 541.253, 0},
        {81.433, 541.188, 0}, {81.289, 541.151, 0}, {81.248, 541.143, 0}, {81.419, 541.119, 0},
        {81.803, 540.900, 0}, {82.014, 540.592, 0}, {81.503, 542.112, 0}, {81.064, 543.662, 0},
        {80.689, 545.239, 0}}},
      // digitaf w24276706_2: out to a tip and back beside the track, no crossing
      {"tip",
       {{101.846, 380.522, 0}, {102.332, 382.252, 0}, {103.422, 385.648, 0}, {104.044, 387.305, 0},
        {103.630, 386.783, 0}, {103.018, 386.552, 0}, {102.722, 386.567, 0}, {101.0, 386.7, 0}}},
      // digitaf w286661982_5: the fold turns over a 5 cm step netconvert takes as one point
      {"short step",
       {{-209.119, 711.164, 0}, {-208.658, 710.864, 0}, {-208.256, 710.416, 0},
        {-208.056, 710.034, 0}, {-208.006, 710.016, 0}, {-207.995, 710.259, 0},
        {-207.965, 710.565, 0}, {-207.917, 710.917, 0}}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(std::max(sharpest_turn(c.line), sharpest_turn(coarse(c.line))), 120);
    const std::vector<Point3> out = unfolded_line(c.line);
    EXPECT_LE(sharpest_turn(out), 120);
    EXPECT_LE(sharpest_turn(coarse(out)), 120);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.front(), c.line.front());
    EXPECT_EQ(out.back(), c.line.back());
  }
}

TEST(ShapeFolds, ALineWithoutAFoldStaysAsItWas) {
  // a right angle and a 2 mm jitter: no fold
  const std::vector<Point3> line = {{0, 0, 0}, {10, 0, 1}, {10, 0.002, 1}, {10, 10, 2},
                                    {9.999, 10.001, 2}, {0, 10, 3}};
  EXPECT_EQ(unfolded_line(line), line);
}

TEST(ShapeFolds, ALoopOfCentimetresIsTakenOutWhereSuchStepsCount) {
  // netconvert__grid lane/209/1: a junction's lane reaching past the centre of a bend tighter
  // than it is wide loops over steps of a few centimetres, which netconvert takes as one point
  // and a GPUDrive scene keeps
  const std::vector<Point3> line = {
      {6.4000, 4.8000, 0}, {5.9318, 4.8152, 0}, {5.5377, 4.8579, 0}, {5.2377, 4.9184, 0},
      {5.0485, 4.9789, 0}, {4.9714, 5.0149, 0}, {4.9773, 5.0095, 0}, {5.0092, 4.9777, 0},
      {5.0151, 4.9711, 0}, {4.9795, 5.0471, 0}, {4.9191, 5.2350, 0}, {4.8585, 5.5338, 0},
      {4.8155, 5.9270, 0}, {4.8000, 6.3945, 0}};
  ASSERT_GT(sharpest_turn(line, 0.01), 120);
  EXPECT_EQ(unfolded_line(line), line);
  const std::vector<Point3> out = unfolded_line(line, 0.01);
  EXPECT_LE(sharpest_turn(out, 0.01), 120);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), line.front());
  EXPECT_EQ(out.back(), line.back());
}

}  // namespace
}  // namespace korvane::exports
