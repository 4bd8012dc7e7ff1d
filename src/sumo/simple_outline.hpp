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
// of, touch: metres. Five times the millimetre the node file writes, so that no two of them
// are written as one point, nor on a side.
inline constexpr double kOutlineTouch = 5e-3;

// Whether the ring (its last point joined to its first, not repeated) is a simple polygon in
// plan: three points or more, no two neighbours within kOutlineTouch, an area of 1e-6 m² or
// more, no two sides crossing or touching, and no side coming back along the one before it.
bool simple_ring(std::span<const core::Point3> ring);

// The ring without a point that touches the one kept before it (within kOutlineTouch), nor a
// last point that touches the first.
std::vector<core::Point3> without_repeats(std::vector<core::Point3> ring);

// The ring without repeats and without a point where the ring turns straight back along
// itself (a spike, whose sides cover nothing), as often as there is one; the ring as it is
// with fewer than three points. Where a junction's mouths overlap, the ring through them in
// turn comes back along one of them; without the spike, it would leave that mouth out, so a
// ring of mouths is taken without its repeats only.
std::vector<core::Point3> cleaned_ring(std::vector<core::Point3> ring);

// The convex hull of the points in plan, anticlockwise, each corner keeping the height of the
// point it is, without repeats or spikes (cleaned_ring); fewer than three points where they lie
// on one line.
std::vector<core::Point3> plan_hull(std::span<const core::Point3> points);

// The ring as a simple polygon: first without a point that touches the one before it (within
// kOutlineTouch) and without a point where the ring turns straight back along itself (a
// spike, whose sides cover nothing), as often as there is one; where that is not simple, the
// convex hull of the ring's points in plan (for a junction's outline, the hull of its mouths),
// anticlockwise, each corner keeping the height of the point it is; nothing where the hull has
// no area either (the points on one line), which leaves the node to netconvert.
std::vector<core::Point3> simple_outline(std::vector<core::Point3> ring);

}  // namespace korvane::sumo
