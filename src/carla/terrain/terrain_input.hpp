// The terrain's input made ready for the triangulator: ground points trimmed off the road
// surfaces and their clearance, verge points given the ground's heights, the outline rings and
// the TIN ground's lines cut where they enter a surface, near vertices made one, and vertices
// that lie on another line's segment inserted into it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "carla/terrain/terrain_indexes.hpp"
#include "core/geometry/point.hpp"
#include "core/mesh/surface_outline.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

struct TerrainInput {
  std::vector<core::Point3> ground;               // free vertices
  std::vector<std::vector<core::Point3>> lines;   // one closed ring per outline, then open lines
  std::size_t ring_count = 0;                     // lines before this position are rings
};

// Never fails; every rejection drops a point or cuts a line. A ground point or verge point is
// dropped inside a surface and nearer than the clearance to a ring edge (a verge point's own
// two edges excepted; with a clearance that is not positive only containment counts); TIN
// lines are cut into runs at such points. Vertices of rings within 1e-6 m, and of other lines
// within 0.05 m, of an earlier line vertex become that vertex; ground points within 0.05 m of
// a line vertex, or within min(1 %, 0.05 m) of a line segment, are dropped; a line vertex that
// close to another line's segment, strictly inside it, is inserted into it.
//
// `cancellation`, when given, is asked as the points and lines are worked through (on this
// thread); once it says stop the input comes back unfinished, for a caller that asks it again
// and drops what it got.
TerrainInput prepare_terrain_input(std::span<const core::SurfaceOutline> outlines,
                                   const GroundSource* ground, double clearance,
                                   support::Cancellation* cancellation = nullptr);

// The same with the outlines' indexes made beforehand (outline_indexes of the same outlines
// and clearance).
TerrainInput prepare_terrain_input(std::span<const core::SurfaceOutline> outlines,
                                   const OutlineIndexes& indexes, const GroundSource* ground,
                                   double clearance, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
