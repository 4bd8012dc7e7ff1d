// Which movements of a signalised node get in each other's way inside it, and which of two
// such movements netconvert's right-of-way logic lets go first, so that a program gives the
// other a yielding green ("g"): SUMO lets a priority green ("G") pass without looking at its
// foes, so two crossing movements both "G" collide.
//
// Two movements conflict where their paths across the node cross, or where they end on one lane
// (they merge); two out of one lane only part. A path runs on along its lanes as far as the node's
// outline reaches over them (outline_reach.hpp): netconvert takes all the outline covers as the
// node, so two roads leaving it that cross under its outline make the movements onto them foes. A
// path also going on along a road that runs between two of the node's arms (a road passing the
// junction twice), or coming along one, goes on inside the node as netconvert takes it: what
// crosses that road crosses the path. Of two conflicting movements out of one edge (lane 0 the
// outermost), one from an inner lane turning out (right under right-hand traffic) over the outer
// lane's yields; else one from the outer lane turning in over the inner lane's; else the inner
// one. Of two from different edges, the one from the edge of higher priority goes first; at equal
// priority a straight movement before a turn, a turn away from the oncoming stream (right under
// right-hand traffic) before one across it, and a turn before a turn back; at an equal kind of
// turn, the one coming from the other's right (left under left-hand traffic). Two movements none
// of these orders settles (from approaches facing each other) both yield.
//
//   const std::vector<Movement> movements =
//       movements_of(network, lane_links(network), node, links);
//   if (movements_conflict(movements[i], movements[j], handedness) &&
//       !goes_first(movements[i], movements[j], handedness)) ...  // i yields to j
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/rings.hpp"
#include "sumo/returning_ways.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// One movement as the programs see it; `path` is the way across the node in plan: the
// connection's shape where it has one, else the straight line from the lane's end to the
// next lane's start, as netconvert would draw it near enough. `ways` are the lanes of roads
// running between two of the node's arms that the movement comes off or goes on along
// (returning_ways.hpp), and the stretches of its from and to lanes the node's outline reaches
// over (outline_reach.hpp): inside the node as netconvert takes it.
struct Movement {
  std::uint64_t from_edge = 0;
  std::uint64_t from_lane = 0;
  std::uint64_t to_edge = 0;
  std::uint64_t to_lane = 0;
  double approach = 0;  // heading at the end of the from edge
  double turn = 0;      // wrapped, from the from lane's end to the to lane's start
  std::int32_t priority = 0;  // the from edge's
  // The straightest movement out of its edge (by the edges' headings at the node, as
  // netconvert sees it), turning less than 45 degrees.
  bool straight = false;
  std::vector<core::PlanPoint> path;
  std::vector<std::vector<core::PlanPoint>> ways;
};

// The movements of the links entering `node`, in their order.
std::vector<Movement> movements_of(const SumoNetwork& network, const LaneLinks& lane_links,
                                   std::string_view node, std::span<const ConnectionKey> links);

// Whether the two movements conflict: their paths (or the ways they go on or come along inside
// the node) cross, or they end on one lane, or out of one edge an inner lane's turns further
// out than the outer lane's.
bool movements_conflict(const Movement& a, const Movement& b, core::Handedness handedness);

// Whether `a` has right of way over `b` (both assumed to conflict); false both ways where the
// order is not settled.
bool goes_first(const Movement& a, const Movement& b, core::Handedness handedness);

}  // namespace korvane::sumo
