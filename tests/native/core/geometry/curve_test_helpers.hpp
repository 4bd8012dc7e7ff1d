// Small builders and extractors shared by the curve tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/curve.hpp"

namespace korvane::core::testing {

inline Curve line(Point3 a, Point3 b) { return Curve{Line3{a, b}}; }

// The last field is the height at the end; passing start.z keeps the arc level.
inline Curve arc(double length, double curvature, Point3 start = {}, double heading = 0) {
  return Curve{Arc3{start, heading, curvature, length, start.z}};
}

inline Curve polyline(std::vector<Point3> points) { return Curve{Polyline3{std::move(points)}}; }

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failure the test goes on with an empty vector, so check the size before indexing into
// it.
inline std::vector<CurveSample> samples_of(const Curve& curve, double step) {
  auto samples = Curve::sample(curve, step);
  EXPECT_TRUE(samples.ok());
  return samples.ok() ? std::move(samples).value() : std::vector<CurveSample>{};
}

inline std::vector<double> stations_of(const std::vector<CurveSample>& samples) {
  std::vector<double> stations;
  for (const auto& s : samples) stations.push_back(s.station);
  return stations;
}

inline void expect_near(const Point3& a, const Point3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace korvane::core::testing
