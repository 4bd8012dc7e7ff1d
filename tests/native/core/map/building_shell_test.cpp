/*
 * Checks how shell() turns a Solid, which is a footprint ring with a wall height and a roof, into
 * polygon faces. Faces are compared corner by corner, so both the winding and the corner a face
 * starts from count. The tests rely on one order of faces: the base, then a wall for each
 * footprint edge, then the roof. solid() builds the input, and roof_faces() uses that order to cut
 * away the base and walls. Heights add up from the ground: wall first, then roof.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/map/building_shell.hpp"

using namespace korvane::core;

namespace {

using Faces = std::vector<ShellFace>;

// The roof height is counted from the wall top, so wall 3 and height 4 put a ridge at z = 7. The
// direction is an angle in radians: 0 points along +x and pi / 2 along +y.
Solid solid(std::vector<Point3> ring, double wall, RoofShape shape, double height,
            double direction = 0) {
  return Solid{Footprint{std::move(ring)}, wall, Roof{shape, height, direction}};
}

// 20 m along x, 10 m along y, anticlockwise at z = 0.
const std::vector<Point3> kRectangle = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
const std::vector<Point3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

std::vector<Point3> raised(const std::vector<Point3>& ring, double dz) {
  std::vector<Point3> out;
  for (const Point3& p : ring) out.push_back({p.x, p.y, p.z + dz});
  return out;
}

// Skips one base and one wall per corner, so five faces for a ring of four. The list must hold at
// least that many, or the start iterator would lie past the end.
Faces roof_faces(const Faces& faces, std::size_t footprint_size) {
  return Faces(faces.begin() + static_cast<std::ptrdiff_t>(1 + footprint_size), faces.end());
}

}  // namespace

TEST(BuildingShell, FlatSquareHasBaseWallsAndRoof) {
  const Faces faces = shell(solid(kSquare, 3, RoofShape::Flat, 0));
  ASSERT_EQ(faces.size(), 6u);
  // The base is the ring in reverse, starting from its last point, so that it faces down while the
  // roof faces up.
  EXPECT_EQ(faces[0], (ShellFace{{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(faces[1], (ShellFace{{0, 0, 0}, {10, 0, 0}, {10, 0, 3}, {0, 0, 3}}));
  // The last wall closes the ring from its last point back to its first. Like the other walls it
  // runs along the bottom and returns along the top, which is anticlockwise seen from outside.
  EXPECT_EQ(faces[4], (ShellFace{{0, 10, 0}, {0, 0, 0}, {0, 0, 3}, {0, 10, 3}}));
  EXPECT_EQ(faces[5], raised(kSquare, 3));
}

TEST(BuildingShell, RoofThatRisesNothingIsFlat) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const RoofShape shape : {RoofShape::Skillion, RoofShape::Gabled, RoofShape::Hipped,
                                RoofShape::Pyramidal}) {
    for (const double height : {0.0, -0.0, -2.0}) {
      const Faces faces = shell(solid(kSquare, 3, shape, height));
      ASSERT_EQ(faces.size(), 6u);
      EXPECT_EQ(faces[5], raised(kSquare, 3));
    }
  }
  // A height that is not a number is not "nothing": the gabled rule still applies.
  const Faces faces = shell(solid(kSquare, 3, RoofShape::Gabled, nan));
  // NaN compares false with zero, so it is not caught as a roof without rise. Only the count is
  // checked, because a NaN coordinate is not equal even to itself.
  EXPECT_EQ(faces.size(), 9u);
}

TEST(BuildingShell, SkillionRisesAlongItsDirection) {
  const Faces faces = shell(solid(kRectangle, 3, RoofShape::Skillion, 2));
  // One base, four walls, three upright pieces that fill the gap above the walls, and one slope.
  ASSERT_EQ(faces.size(), 9u);
  const Faces roof = roof_faces(faces, 4);
  // South: one end rises; east: both rise; north: one end rises; west: nothing rises.
  EXPECT_EQ(roof[0], (ShellFace{{0, 0, 3}, {20, 0, 3}, {20, 0, 5}}));
  EXPECT_EQ(roof[1], (ShellFace{{20, 0, 3}, {20, 10, 3}, {20, 10, 5}, {20, 0, 5}}));
  EXPECT_EQ(roof[2], (ShellFace{{20, 10, 3}, {0, 10, 3}, {20, 10, 5}}));
  EXPECT_EQ(roof[3], (ShellFace{{0, 0, 3}, {20, 0, 5}, {20, 10, 5}, {0, 10, 3}}));
}

TEST(BuildingShell, SkillionWithoutExtentLiesAtTheWallTop) {
  // Every point projects onto one value along +y.
  const std::vector<Point3> ring = {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}};
  // cos(pi / 2) is about 6e-17 in doubles, not 0, so projections computed with it can differ by a
  // trace of rounding. The roof must still count as having no extent, otherwise that trace would
  // be stretched to the full 2 m rise.
  const Faces faces = shell(solid(ring, 3, RoofShape::Skillion, 2, std::numbers::pi / 2));
  ASSERT_EQ(faces.size(), 5u);
  EXPECT_EQ(faces[4], raised(ring, 3));
}

TEST(BuildingShell, GabledFourCornersHasNineFaces) {
  const Faces faces = shell(solid(kRectangle, 3, RoofShape::Gabled, 4));
  // Base, four walls, two slopes and two gable ends.
  ASSERT_EQ(faces.size(), 9u);
  const Faces roof = roof_faces(faces, 4);
  // The ridge runs along the longer side at half the width, y = 5, from gable to gable at z = 3 +
  // 4 = 7.
  EXPECT_EQ(roof[0], (ShellFace{{0, 0, 3}, {20, 0, 3}, {20, 5, 7}, {0, 5, 7}}));
  EXPECT_EQ(roof[1], (ShellFace{{20, 0, 3}, {20, 10, 3}, {20, 5, 7}}));
  EXPECT_EQ(roof[2], (ShellFace{{20, 10, 3}, {0, 10, 3}, {0, 5, 7}, {20, 5, 7}}));
  EXPECT_EQ(roof[3], (ShellFace{{0, 10, 3}, {0, 0, 3}, {0, 5, 7}}));
}

TEST(BuildingShell, HippedRectanglePullsTheRidgeIn) {
  const Faces roof = roof_faces(shell(solid(kRectangle, 3, RoofShape::Hipped, 4)), 4);
  ASSERT_EQ(roof.size(), 4u);
  // Each ridge end is drawn in by half the width, 10 / 2 = 5, so the ridge spans x = 5 to x = 15.
  EXPECT_EQ(roof[0], (ShellFace{{0, 0, 3}, {20, 0, 3}, {15, 5, 7}, {5, 5, 7}}));
  EXPECT_EQ(roof[1], (ShellFace{{20, 0, 3}, {20, 10, 3}, {15, 5, 7}}));
  EXPECT_EQ(roof[2], (ShellFace{{20, 10, 3}, {0, 10, 3}, {5, 5, 7}, {15, 5, 7}}));
  EXPECT_EQ(roof[3], (ShellFace{{0, 10, 3}, {0, 0, 3}, {5, 5, 7}}));
}

TEST(BuildingShell, HippedSquareIsPyramidal) {
  const Faces hipped = shell(solid(kSquare, 3, RoofShape::Hipped, 4));
  const Faces pyramidal = shell(solid(kSquare, 3, RoofShape::Pyramidal, 4));
  // On a 10 m square, drawing in 5 m from both ends leaves a ridge of length 0, so the two slopes
  // and two hips all become triangles meeting at one apex.
  EXPECT_EQ(hipped, pyramidal);
  const Faces roof = roof_faces(pyramidal, 4);
  ASSERT_EQ(roof.size(), 4u);
  for (const ShellFace& face : roof) {
    ASSERT_EQ(face.size(), 3u);
    EXPECT_EQ(face[2], (Point3{5, 5, 7}));
  }
}

TEST(BuildingShell, GroundHeightsStayPerPointAndTheRidgeTakesTheHighest) {
  const std::vector<Point3> ring = {{0, 0, 0}, {20, 0, 1}, {20, 10, 2}, {0, 10, 0.5}};
  const Faces faces = shell(solid(ring, 3, RoofShape::Gabled, 4));
  EXPECT_EQ(faces[2], (ShellFace{{20, 0, 1}, {20, 10, 2}, {20, 10, 5}, {20, 0, 4}}));
  // Index 6 is the second roof face, after one base and four walls. The ridge stands at the
  // highest ground plus wall plus roof, 2 + 3 + 4 = 9, while the eaves keep their own heights of 1
  // + 3 and 2 + 3.
  EXPECT_EQ(faces[6], (ShellFace{{20, 0, 4}, {20, 10, 5}, {20, 5, 9}}));
}

TEST(BuildingShell, EmptyFootprint) {
  // Without corners there are no walls. Flat and skillion roofs still add one top polygon, which
  // is empty like the base, while the shapes built from one face per edge add nothing.
  const struct {
    RoofShape shape;
    Faces faces;
  } cases[] = {
      {RoofShape::Flat, {{}, {}}},
      {RoofShape::Skillion, {{}, {}}},
      {RoofShape::Gabled, {{}}},
      {RoofShape::Hipped, {{}}},
      {RoofShape::Pyramidal, {{}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell(solid({}, 3, c.shape, 2)), c.faces) << static_cast<int>(c.shape);
  }
}

TEST(BuildingShell, PartShellIsItsSolids) {
  BuildingPart part;
  part.solid = solid(kRectangle, 3, RoofShape::Hipped, 4);
  EXPECT_EQ(shell(part), shell(part.solid));
}
