// The written lanes as netconvert builds them, for the SUMO warnings that name the lanes built
// off the map's length (read off the network built without an acceleration; sumo_warnings
// builds it once). netconvert builds a lane's line as the export writes it (the map lane's
// line less what writing it took off: a step back at a plan-view joint, a fold;
// SumoLane::written_off), less a zig-zag between points under 0.1 m apart, which it merges
// (export/shape_folds.hpp, merged_line), cut where it crosses its nodes' outlines or drawn on to
// an outline it does not reach (outline_lines.hpp), and drives every lane of an edge at one
// length, the mean of its lanes' lines in 3-D. A lane is named where what it is built to may be
// more than 3 m and 5 % off the map lane's length (built_off), as "lane/7/1 (4.4 m of 11.2 m)"
// (what it loses) where its line is built short (node_cut_warnings.hpp,
// lane_fold_warnings.hpp), as "lane/7/3 (11.2 m built as 15.0 m)" where it is drawn on longer
// (node_cut_warnings.hpp), as "lane/7/2 (26.2 m driven as 29.8 m)" where the edge's one length
// is off (driven_length_warnings.hpp).
#pragma once

#include <vector>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// One written lane as netconvert builds it.
struct BuiltLane {
  const SumoLane* lane = nullptr;
  double length = 0;       // the map lane's plan length, metres
  double written_off = 0;  // what writing its line, and netconvert's merging its points, took off
  double cut = 0;          // what its nodes' outlines cut off its line; below 0 where drawn on
  double slope = 1;        // its line's length over its plan length (a lane on a slope)
  double driven = 0;       // the edge's one length, the mean of its lanes' built lines, 3-D

  // Its line as built, plan metres: never below nothing, where the cuts at its two ends overlap.
  double line() const;
  // Whether its line is built short of the map lane's, or longer, by more than 3 m and 5 %
  // (built_off).
  bool built_short() const;
  bool built_longer() const;
  // The map lane's length and its line's as built, 3-D (netconvert's lengths are).
  double length_3d() const { return length * slope; }
  double line_3d() const { return line() * slope; }
};

// Every written lane as built, edge by edge in edge order, lanes in index order.
std::vector<std::vector<BuiltLane>> built_lanes(const SumoNetwork& network);

// Whether `built` metres may be more than 3 m and 5 % off `length`: within half a metre of
// that or more, as near as the export tells what netconvert builds (where an edge is cut into
// pieces, netconvert joins their lanes across the nodes between).
bool built_off(double built, double length);

}  // namespace korvane::sumo
