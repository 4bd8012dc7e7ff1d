// Every outline the node file gives a node (SumoNode::shape) is a simple polygon: netconvert
// takes a node's `shape` as it is written, and a ring whose sides cross (a bow-tie), touch one
// another, or run out and back along one line (a spike) gives it a junction area that is not
// one, with lanes cut where they meet the stray sides. Whatever makes an outline (node_shapes.hpp
// and the other outline steps) hands it to `simple_outline` before it is kept, and
// build_sumo_edges passes every node's outline through `keep_outlines_simple` once the outline
// steps are done, before anything reads them; check_invariants (sumo_network.hpp) names a node
// whose outline is not simple.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::sumo {

// Points of an outline nearer one another than this, or a point nearer a side it is not an end
// of, touch: metres.
inline constexpr double kOutlineTouch = 1e-3;

// Whether the ring (its last point joined to its first, not repeated) is a simple polygon in
// plan: three points or more, no two neighbours within kOutlineTouch, an area of 1e-6 m² or
// more, no two sides crossing or touching, and no side coming back along the one before it.
bool simple_ring(std::span<const core::Point3> ring);

// The ring where it is simple; else the convex hull of its points in plan (for a junction's
// outline, the hull of its mouths), anticlockwise, each corner keeping the height of the point
// it is; nothing where the hull has no area either (the points on one line), which leaves the
// node to netconvert.
std::vector<core::Point3> simple_outline(std::vector<core::Point3> ring);

}  // namespace korvane::sumo
