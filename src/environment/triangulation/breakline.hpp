// Breaklines handed to the TIN build, and the pieces of them the TIN follows.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"

namespace korvane::environment {

struct BreaklineSpec {
  std::string kind;  // the caller's kind word
  std::string name;
  std::vector<core::Point3> line;
  bool closed = false;  // the last point joins the first

  friend bool operator==(const BreaklineSpec&, const BreaklineSpec&) = default;
};

// At least two points, each at a node of the TIN, consecutive points joined by a TIN edge.
struct BreaklinePiece {
  std::string kind;
  std::string name;
  core::Polyline3 line;

  friend bool operator==(const BreaklinePiece&, const BreaklinePiece&) = default;
};

}  // namespace korvane::environment
