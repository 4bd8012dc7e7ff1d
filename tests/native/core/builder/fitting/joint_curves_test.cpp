/*
 * Checks the curve helpers that rounding a joint relies on: finding the straight segment at one
 * end of a curve, moving that end back along it, and reading the end's point. Lines, polylines and
 * composites are covered at both ends, with the cases that have no straight end or nothing left
 * after trimming.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/builder/fitting/joint_curves.hpp"

using namespace korvane::core;

namespace {

Curve line(Point3 from, Point3 to) { return Curve{Line3{from, to}}; }
Curve polyline(std::vector<Point3> points) { return Curve{Polyline3{std::move(points)}}; }
// Radius 10 m and 5 m long, bending left: an end with no straight segment to give.
Curve arc() { return Curve{Arc3{{0, 0, 0}, 0, 0.1, 5, 0}}; }

}  // namespace

// A segment points out of the curve towards the end asked for, so at a start it runs against the
// curve's own direction.
TEST(JointCurves, EndSegmentsEndAtTheirEnd) {
  const Curve composite = *Curve::join(line({0, 0, 0}, {10, 0, 0}),
                                       polyline({{10, 0, 0}, {20, 0, 0}, {20, 10, 0}}));
  const struct {
    Curve curve;
    End end;
    std::optional<EndSegment> segment;
  } cases[] = {
      {line({0, 0, 0}, {10, 0, 0}), End::End, EndSegment{{0, 0, 0}, {10, 0, 0}}},
      {line({0, 0, 0}, {10, 0, 0}), End::Start, EndSegment{{10, 0, 0}, {0, 0, 0}}},
      {polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), End::End, EndSegment{{5, 0, 0}, {5, 5, 0}}},
      {polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), End::Start, EndSegment{{5, 0, 0}, {0, 0, 0}}},
      {polyline({{0, 0, 0}}), End::End, std::nullopt},
      {composite, End::End, EndSegment{{20, 0, 0}, {20, 10, 0}}},
      {composite, End::Start, EndSegment{{10, 0, 0}, {0, 0, 0}}},
      {Curve{CompositeCurve{}}, End::End, std::nullopt},
      {arc(), End::End, std::nullopt},
  };
  // A single point, an empty composite and an arc give no segment, rather than an error.
  for (const auto& c : cases) EXPECT_EQ(end_segment(c.curve, c.end), c.segment);
}

TEST(JointCurves, TrimMovesTheEndBackAlongItsSegment) {
  auto trimmed = trim_end(line({0, 0, 0}, {10, 0, 4}), End::End, 2.5);
  ASSERT_TRUE(trimmed.ok());
  // The distance is measured in plan. Going back 2.5 m of 10 m leaves three quarters of the line,
  // and the height falls with it from 4 to 3.
  EXPECT_EQ(*trimmed, line({0, 0, 0}, {7.5, 0, 3}));

  trimmed = trim_end(polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), End::Start, 4);
  ASSERT_TRUE(trimmed.ok());
  EXPECT_EQ(*trimmed, polyline({{4, 0, 0}, {10, 0, 0}, {10, 10, 0}}));

  // Through a composite: only its end piece changes.
  const Curve composite = *Curve::join(arc(), line(Curve::end(arc()), Curve::end(arc()) + Point3{10, 0, 0}));
  trimmed = trim_end(composite, End::End, 10 - 1e-12);
  ASSERT_FALSE(trimmed.ok());
  EXPECT_EQ(trimmed.error(), GeometryError::no_horizontal_extent());
  trimmed = trim_end(composite, End::End, 4);
  ASSERT_TRUE(trimmed.ok());
  // The arc keeps its 5 m and the line goes from 10 m to 6 m.
  EXPECT_NEAR(Curve::length(*trimmed), 5 + 6, 1e-12);
  EXPECT_EQ(std::get<CompositeCurve>(trimmed->shape).pieces.size(), 2u);
}

TEST(JointCurves, TrimRefusesCurvedEndsAndCollapsedPolylines) {
  EXPECT_EQ(trim_end(arc(), End::End, 1).error(), GeometryError::no_horizontal_extent());
  // The moved end lands on the point before it: one point is left.
  EXPECT_EQ(trim_end(polyline({{0, 0, 0}, {10, 0, 0}}), End::End, 10).error(),
            GeometryError::too_few_points(1));
}

TEST(JointCurves, EndPoints) {
  const Curve curve = polyline({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(end_point(curve, End::Start), (Point3{1, 2, 3}));
  EXPECT_EQ(end_point(curve, End::End), (Point3{4, 5, 6}));
}
