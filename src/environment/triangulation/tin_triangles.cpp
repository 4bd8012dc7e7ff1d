/*
 * Filters a triangulation's faces lazily, one per call, so that flat ones never reach the TIN.
 */
#include "environment/triangulation/tin_triangles.hpp"

#include <cmath>

namespace korvane::environment {

namespace {
constexpr double kFlatArea = 1e-9;  // m²
}  // namespace

std::optional<core::TinTriangle> TinTriangles::next() {
  const auto v = cdt_->vertices();
  while (const auto face = faces_.next()) {
    const support::CdtVertex &a = v[(*face)[0]], &b = v[(*face)[1]], &c = v[(*face)[2]];
    // Twice the signed plan area; heights play no part, so a steep face can count as flat.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(cross) * 0.5 < kFlatArea) continue;
    return *face;
  }
  return std::nullopt;
}

}  // namespace korvane::environment
