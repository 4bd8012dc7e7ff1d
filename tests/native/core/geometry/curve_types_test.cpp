/*
 * Checks that copying a composite curve copies its nested pieces too: a point changed deep inside
 * the copy leaves the original as it was, and equality notices the change at that depth.
 */
#include <gtest/gtest.h>

#include "core/geometry/alignment.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "core/geometry/width_profile.hpp"

using namespace korvane::core;

TEST(CurveRecords, CopiesAreDeepAndCompareEqual) {
  Curve inner{Polyline3{{{0, 0, 0}, {1, 0, 0}}}};
  Curve outer{CompositeCurve{{Curve{Line3{{-1, 0, 0}, {0, 0, 0}}}, inner}}};
  Curve copy = outer;
  EXPECT_EQ(copy, outer);
  EXPECT_EQ(copy.kind(), Curve::Kind::Composite);
  std::get<Polyline3>(std::get<CompositeCurve>(copy.shape).pieces[1].shape).points[1].x = 2;
  EXPECT_NE(copy, outer);
}
