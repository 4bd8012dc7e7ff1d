// Where crosswalks land on the sidewalks. A crosswalk band reaches a little past the
// carriageway onto the sidewalk at each side; its middle line, drawn on across that sidewalk,
// cuts the sidewalk's boundaries and centre line, and each of its two edges, drawn on likewise,
// meets the kerb and the outer edge. Lanelet2 follows a lanelet only into one that starts on
// its end points, left on left and right on right, and reads each lanelet the way its bounds
// lie, so a walker coming along the sidewalk beside the band could not turn onto a crosswalk
// whose cap is the kerb between the edges. The lane lanelets stage therefore cuts a sidewalk's
// lanelet once, under the band's middle line, and the furniture stage gives the crosswalk's
// lanelet one point for its cap there, C, where the pieces' centre lines meet, and joins the
// pieces' cap to it by a walkway over each half of the sidewalk beside the band: a cap of one
// point joins whatever ends on it, whichever way each runs.
//
//     kerb ───K0────KD────K1──── (the sidewalk's boundary next to the carriageway)
//              ·  E0 · C  · E1   E0, E1: the band's edges, C on its middle line
//     outer ──O0────OD────O1────
//
// The crosswalk's bounds run from C to K0 (edge 0's kerb point) and to K1 and on along the
// edges' lines across the road; the walkway towards edge 0 runs from the pieces' cap (KD, OD)
// to C, one bound C-KD, the other C-K0-O0-OD, and the one towards edge 1 likewise.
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
