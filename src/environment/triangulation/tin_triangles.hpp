// The faces of a triangulation as TIN triangles, less the flat ones.
#pragma once

#include <optional>

#include "core/map/tin.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::environment {

// Steps over the triangulation's faces in its order, each as its three vertex indices
// anticlockwise, passing over faces whose plan area is below 1e-9 m² (the least area
// `Tin::make` takes, measured as it measures it).
class TinTriangles {
 public:
  explicit TinTriangles(const support::Cdt& cdt) : cdt_(&cdt), faces_(cdt.faces()) {}
  std::optional<core::TinTriangle> next();

 private:
  const support::Cdt* cdt_;
  support::Cdt::FaceCursor faces_;
};

inline TinTriangles tin_triangles(const support::Cdt& cdt) { return TinTriangles(cdt); }

}  // namespace korvane::environment
