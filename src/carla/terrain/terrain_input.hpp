// The terrain's input made ready for the triangulator: ground points trimmed off the road
// surfaces and their clearance, verge points given the ground's heights, the outline rings and
// the TIN ground's lines cut where they enter a surface, near vertices made one, and vertices
// that lie on another line's segment inserted into it.
#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "carla/terrain/terrain_indexes.hpp"
#include "core/geometry/point.hpp"
#include "core/mesh/surface_outline.hpp"
#include "support/cancellation.hpp"
#include "support/stop_relay.hpp"

namespace korvane::carla {

struct TerrainInput {
  std::vector<core::Point3> ground;               // free vertices
  std::vector<std::vector<core::Point3>> lines;   // one closed ring per outline, then open lines
  std::size_t ring_count = 0;                     // lines before this position are rings
};

// The outline rings with their vertices made one where they snap (within 1e-6 m of an earlier
// ring vertex), indexed: what the input asks of the lines when the ground brings none of its
// own (the height grid, or no ground).
struct RegisteredRings {
  std::vector<std::vector<core::Point3>> lines;  // one closed ring per outline
  VertexIndex index = vertex_index();            // the line vertices, registered in order
  std::vector<core::Point3> vertices;            // the line vertices, by registration
  bool complete = false;                         // false when stopped part way
};

// The rings registered on a thread of their own while the caller works on (on the caller's
// thread, at take(), when there is no thread to spare). The outlines must outlive it; its
// destructor stops the work and waits for it.
class RingsAhead {
 public:
  RingsAhead(std::span<const core::SurfaceOutline> outlines, support::Cancellation* cancellation);
  ~RingsAhead();
  RingsAhead(const RingsAhead&) = delete;
  RingsAhead& operator=(const RingsAhead&) = delete;

  // The rings, once; incomplete when the caller's cancellation said stop meanwhile.
  RegisteredRings take();

 private:
  std::shared_ptr<support::StopRelay> relay_;
  std::unique_ptr<support::Cancellation> own_;
  std::future<RegisteredRings> made_;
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
// and clearance), and, for a ground that is not a TIN, the rings registered beforehand (a
// RingsAhead of the same outlines; none: registered here).
TerrainInput prepare_terrain_input(std::span<const core::SurfaceOutline> outlines,
                                   const OutlineIndexes& indexes, const GroundSource* ground,
                                   double clearance, support::Cancellation* cancellation = nullptr,
                                   RingsAhead* rings = nullptr);

}  // namespace korvane::carla
