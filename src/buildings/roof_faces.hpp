// The planar faces of a roof standing on the base of a scope.
#pragma once

#include <vector>

#include "buildings/shape.hpp"
#include "buildings/statement.hpp"

namespace korvane::buildings {

// One face in the roof scope's own frame: a zero-thickness scope whose x axis runs along
// the face's foot, y up the face, z out of the roof (x, y, z right-handed), with a
// triangle or trapezoid geometry.
struct RoofFace {
  Selector selector = Selector::Slope;
  Vec3 origin;
  Vec3 x_axis;
  Vec3 y_axis;
  double width = 0;
  double height = 0;
  Geometry geometry;
};

// The horizontal run a pitch rises over: the z extent for a shed, otherwise half the
// smaller horizontal extent (at least 1e-9).
double roof_run(RoofKind kind, double size_x, double size_z);

// The faces of a roof of `rise` metres (greater than 0) on a base of size_x by size_z.
// Gable and hip roofs put their ridge along the longer extent (along x when equal).
std::vector<RoofFace> roof_faces(RoofKind kind, double size_x, double size_z, double rise);

}  // namespace korvane::buildings
