// Where crosswalks land on the sidewalks. A crosswalk band reaches a little past the
// carriageway onto the sidewalk at each side; its middle line, drawn on across that sidewalk,
// cuts the sidewalk's boundaries and centre line, and each of its two edges, drawn on likewise,
// meets the kerb and the outer edge. Lanelet2 joins lanelets only where they share their end
// points, and takes a lanelet whose bounds it finds the wrong way round as drawn the other way,
// so a walker can step onto the crosswalk only where the sidewalk ends at a corner of the
// crosswalk's cap, turning towards the road. The lane lanelets stage therefore cuts a
// sidewalk's lanelet once, under the band's middle line, and the furniture stage draws the
// crosswalk's lanelet with a point for its cap on each kerb, at that cut, and joins each piece
// to it there: a pedestrian walking the sidewalk either way can turn onto the crosswalk.
//
//     kerb ───K0────KD────K1──── (the sidewalk's boundary next to the carriageway)
//              ·  E0 · M · E1 ·  E0, E1: the band's edges, M its middle line, end 0.3 m onto it
//     outer ──O0────OD────O1────
//
// The crosswalk's lanelet reaches from kerb to kerb, its bounds from KD along the kerb to K0
// (edge 0's) and to K1 (edge 1's) and on along the edges' lines; the join towards edge 0 runs
// from the cut's cap (KD, OD) round to KD, turning about KD and bounded outside by OD-O0-K0-KD;
// the join towards edge 1 likewise by OD-O1-K1-KD.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

// Where a band's line (an edge or its middle) crosses one polyline of a lane, in road order.
struct LineCut {
  double along = 0;                   // samples from the first: index plus fraction
  core::Point3 point;                 // a sample's own position when it falls on one
  std::optional<std::size_t> sample;  // the sample it falls on, within a micrometre
};

// One line of a band (an edge or its middle) across one sidewalk lane: on its left boundary,
// right boundary and centre line (the lane's own curves, sampled at the map's step, in road
// order).
struct SidewalkCut {
  LineCut left;
  LineCut right;
  LineCut centre;
  // At the lane's first or last samples: its end, where no piece is cut off.
  bool at_end = false;
};

// One end of a crosswalk on the sidewalk: under each of the band's edges (left edge, then
// right edge) and under its middle line, the sidewalk lane it ends on (they differ where the
// band straddles a change of lane section), the line across that lane and whether the lane's
// left boundary is the kerb. The sidewalk is cut under the middle line only.
struct CrosswalkLanding {
  std::array<core::LaneId, 2> lanes;
  std::array<SidewalkCut, 2> cuts;
  std::array<bool, 2> kerb_left{};
  core::LaneId middle_lane;
  SidewalkCut middle;
  bool middle_kerb_left = false;
  // The band's edges start on this sidewalk; else they end on it.
  bool at_edge_start = false;
};

// The polylines a lane is cut along: its left and right boundaries and centre line, sampled
// at the map's step, in road order.
struct LanePolylines {
  core::Polyline3 left;
  core::Polyline3 right;
  core::Polyline3 centre;
};

struct WalkwayCuts {
  // The cuts inside each sidewalk lane (under the middle lines of the bands that land on it),
  // ascending along its centre line, one per place.
  std::unordered_map<core::LaneId, std::vector<SidewalkCut>> by_lane;
  // Each band crosswalk's landings, the one where its edges start first.
  std::unordered_map<core::ObjectId, std::vector<CrosswalkLanding>> by_crosswalk;
  // The polylines of every sidewalk a band crosswalk lists that has two points on each line:
  // every lane of by_lane and of the landings among them.
  std::unordered_map<core::LaneId, LanePolylines> polylines;
};

// Every band crosswalk's landings on the sidewalks among its lanes, with those sidewalks'
// polylines at `step`. An end of a band whose edges or middle line end on no sidewalk has no
// landing.
support::Result<WalkwayCuts, Lanelet2Error> find_walkway_cuts(const core::Map& map, double step);

// The part of a polyline between two cuts, `from` before `to`: the cut points and the samples
// strictly between them, as sample indices (nothing for a cut point that is not a sample).
std::vector<std::optional<std::size_t>> samples_between(const LineCut& from, const LineCut& to,
                                                       std::size_t count);

// A cut at the polyline's first sample, or at its last.
LineCut first_cut(const core::Polyline3& line);
LineCut last_cut(const core::Polyline3& line);

}  // namespace korvane::lanelet2_export
