/*
 * Derives `Roof` rules on box-shaped lots and checks the faces that come back: their labels, how
 * high they reach, where the ridge runs and which way they point. roof_of runs one roof kind at a
 * height of 2 and folds its faces into a Roof summary. On the way face_points turns each face's
 * flat outline into points in the frame of the derivation, and the highest of these points give
 * the ridge. The second test reads the derived shapes directly, because it needs their rotations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

using testing::derive_box;
using testing::grammar_of;

// The corner points of a finished face, in the frame of the derivation.
std::vector<Vec3> face_points(const TerminalShape& s) {
  const Geometry& g = s.geometry;
  // The outline is in fractions of the face's own size, u along the bottom edge and v up to the
  // top, so one scaling below serves both kinds.
  std::vector<std::array<double, 2>> unit;
  if (g.kind == Geometry::Kind::Triangle) {
    unit = {{0, 0}, {1, 0}, {g.t, 1}};
  } else {
    EXPECT_EQ(g.kind, Geometry::Kind::Trapezoid);
    // The top edge starts at a and is b long: a = 0.3 and b = 0.4 would span 0.3 to 0.7 of the
    // bottom edge.
    unit = {{0, 0}, {1, 0}, {g.a + g.b, 1}, {g.a, 1}};
  }
  std::vector<Vec3> out;
  for (auto [u, v] : unit)
    out.push_back(scope_point(s.scope, {u * s.scope.size.x, v * s.scope.size.y, 0}));
  return out;
}

struct Roof {
  std::vector<std::string> labels;
  double top = -1;
  Vec3 ridge_from;
  Vec3 ridge_to;
  double ridge_length = 0;
};

Roof roof_of(const std::string& kind, double x, double z, double shift = 0) {
  const std::string rule =
      "Lot --> Roof(" + kind + ", height=2) { Slope: S | GableEnd: G | Back: B | HipEnd: H }";
  auto shapes = derive(grammar_of({rule}), "Lot", Scope{{}, {shift, 0, 0}, {x, 3, z}});
  EXPECT_TRUE(shapes);
  Roof r;
  if (!shapes) return r;
  std::vector<Vec3> apex;
  for (const TerminalShape& s : *shapes) {
    r.labels.push_back(s.label);
    EXPECT_EQ(s.scope.size.z, 0);  // faces have no thickness
    for (const Vec3& p : face_points(s)) {
      EXPECT_GE(p.y, -1e-12);
      EXPECT_TRUE(p.x >= shift - 1e-9 && p.x <= shift + x + 1e-9 && p.z >= -1e-9 &&
                  p.z <= z + 1e-9);
      r.top = std::max(r.top, p.y);
      apex.push_back(p);
    }
  }
  // The allowance of 1e-9 keeps ridge corners that rounding has set slightly apart in height.
  std::erase_if(apex, [&](const Vec3& p) { return p.y < r.top - 1e-9; });
  for (const Vec3& a : apex) {
    for (const Vec3& b : apex) {
      const double d = std::hypot(b.x - a.x, b.z - a.z);
      // The length starts at 0 and only a longer pair replaces it, so a roof with a single apex
      // keeps 0.
      if (d > r.ridge_length) r = Roof{r.labels, r.top, a, b, d};
    }
  }
  return r;
}

TEST(Roofs, FacesAndRidges) {
  using Labels = std::vector<std::string>;
  const Roof gable = roof_of("Gable", 10, 6);
  EXPECT_EQ(gable.labels, (Labels{"S", "S", "G", "G"}));
  EXPECT_NEAR(gable.top, 2, 1e-12);
  EXPECT_NEAR(gable.ridge_length, 10, 1e-12);
  EXPECT_NEAR(gable.ridge_from.z, 3, 1e-12);
  EXPECT_NEAR(gable.ridge_to.z, 3, 1e-12);

  // The ridge runs along the longer extent.
  const Roof deep = roof_of("Gable", 6, 10, 5);
  EXPECT_NEAR(deep.ridge_length, 10, 1e-12);
  // The lot starts at x = 5 and is 6 wide, so its middle is at 5 + 3 = 8.
  EXPECT_NEAR(deep.ridge_from.x, 8, 1e-12);

  const Roof hip = roof_of("Hip", 10, 6);
  EXPECT_EQ(hip.labels, (Labels{"S", "S", "S", "S"}));
  EXPECT_NEAR(hip.top, 2, 1e-12);
  // Each hipped end takes half the shorter extent off the ridge: 10 - 3 - 3 = 4.
  EXPECT_NEAR(hip.ridge_length, 4, 1e-12);
  const Roof square = roof_of("Hip", 6, 6.000001);
  EXPECT_NEAR(square.ridge_length, 0, 1e-9);
  const Roof pyramid = roof_of("Pyramid", 10, 6);
  EXPECT_NEAR(pyramid.ridge_length, 0, 1e-12);

  const Roof shed = roof_of("Shed", 10, 6);
  EXPECT_EQ(shed.labels, (Labels{"S", "B", "G", "G"}));
  EXPECT_NEAR(shed.ridge_length, 10, 1e-12);
  EXPECT_NEAR(shed.ridge_from.z, 6, 1e-12);  // high along the far side
}

TEST(Roofs, FacesPointOutOfTheRoofAndAnglesGiveTheRise) {
  // Each face's z axis points away from the middle of the roof.
  auto shapes = derive_box(grammar_of({"Lot --> Roof(Hip, angle=45) { all: F }"}), 10, 3, 6);
  ASSERT_TRUE(shapes);
  for (const TerminalShape& s : *shapes) {
    const Vec3 normal = rotate(s.scope.rotation, {0, 0, 1});
    Vec3 centre;
    for (const Vec3& p : face_points(s)) centre = centre + (1.0 / 4) * p;
    EXPECT_GT(dot(normal, centre - Vec3{5, 0, 3}), 0);
    EXPECT_NEAR(normal.y, std::sqrt(0.5), 1e-12);  // every slope at 45 degrees
  }
  // 45 degrees over half the shorter extent: 3 m.
  double top = 0;
  for (const TerminalShape& s : *shapes) {
    for (const Vec3& p : face_points(s)) top = std::max(top, p.y);
  }
  EXPECT_NEAR(top, 3, 1e-12);
  // A face whose selector has no branch is dropped.
  auto slopes_only =
      derive_box(grammar_of({"Lot --> Roof(Gable, height=1) { Slope: T }"}), 10, 3, 6);
  ASSERT_TRUE(slopes_only);
  // A gable has two slopes and two gable ends; only the slopes have a branch here.
  EXPECT_EQ(slopes_only->size(), 2u);
}

}  // namespace
}  // namespace korvane::buildings
