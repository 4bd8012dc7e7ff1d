// An exact check of a constrained Delaunay triangulation, independent of the triangulator.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/geometry/cdt.hpp"

namespace korvane::test {

using Segment = std::pair<std::uint32_t, std::uint32_t>;

// The faults of `cdt`, as sentences (none for a sound one), given the segments that were made
// constraints: faces anticlockwise, no edge used twice in one direction, the face areas adding
// up exactly to the convex hull's, every vertex on a face, each segment present as constraint
// edges split at the vertices on it and no other constraint, every other inner edge locally
// Delaunay, and each vertex's neighbours those of the faces.
std::vector<std::string> cdt_faults(const support::Cdt& cdt, std::span<const Segment> constraints);

// The faces in the triangulator's order.
std::vector<support::CdtFace> all_faces(const support::Cdt& cdt);

}  // namespace korvane::test
