// Boundaries that run back against their road. Round a turn tighter than a lane is wide, the
// lane's edge on the inside of the turn reaches past the turn's centre and runs back against the
// road for a stretch. Where it comes back across itself, boundary_loops cuts the loop out; where
// it does not (it ends before it comes back, or comes back beside itself), lanelet2's reader may
// take the bound the other way round, and the lanelet then joins nothing. Such a boundary is
// written held: from the point where it turns back, the points behind that point in the road's
// direction are left out until the road carries the boundary on past it, and likewise walked
// from its end, so that it runs the way its road runs and keeps both its ends.
//
//   const auto directions = road_directions(leftmost, rightmost);   // one per sample
//   const WrittenBound bound = written_bound(samples, directions, folds_beside);
//   ... bound.line.value_or(samples), bound.moved ...
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"
#include "lanelet2_export/boundary_loops.hpp"
#include "lanelet2_export/joined_ends.hpp"

namespace korvane::lanelet2_export {

// The curves of a section's outermost boundaries, its highest edge number's and its lowest's,
// as the first lane side reaching each gives it (the section's lanes in the section's order,
// each its left side, then its right); none for a section without lanes.
std::optional<std::pair<const core::Curve*, const core::Curve*>> outermost_boundaries(
    std::span<const core::Lane* const> lanes);

// The road's direction in plan at each sample of a section's boundaries (a unit vector; the
// boundaries of a section are sampled at the same stations): square to the line across the
// section there, from its rightmost boundary to its leftmost, which lies along the road's normal
// however far a lane reaches past the centre of a turn. Where the two meet, the nearest
// sample's. Nothing when they hold different numbers of samples or meet at every one.
std::optional<std::vector<core::Point3>> road_directions(const core::Polyline3& leftmost,
                                                         const core::Polyline3& rightmost);

// A boundary written held, and how far in plan the farthest of the points left out lies from it.
struct HeldLine {
  core::Polyline3 line;
  double moved = 0;  // metres
};

// The line held where it runs back against the road: `at` gives where each of its points lies
// among the samples `directions` was taken at (i at sample i, i + t on the way from sample i to
// sample i + 1; empty: point i at sample i). Nothing when no stretch of it runs back further
// than the joint tolerance in one go, or when holding it leaves every point (a step back of a
// millimetre turns no lanelet round), or keeps no point farther from its first than
// kOnePointLength (a line that comes back to where it starts, held, would be written as one
// point).
std::optional<HeldLine> held_line(const core::Polyline3& line, std::span<const double> at,
                                  std::span<const core::Point3> directions);

// A lane a boundary bounds that the boundary folds back against (folds_back): its centre line
// and its other boundary, sampled, which side of it the boundary is, and which way it runs.
struct FoldBeside {
  const core::Polyline3* centre = nullptr;
  const core::Polyline3* other = nullptr;  // none: it cannot be sampled
  bool left = false;                       // the boundary is the lane's left one
  bool backward = false;                   // the lane runs against the road
};
// The first lane a boundary bounds that it folds back against; none.
using FoldsAgainst = std::function<std::optional<FoldBeside>(const core::Polyline3&)>;

// A boundary of lanes vehicles or bicycles drive as the export writes it: its samples with
// their loops cut out (without_loops), then, where that line runs back against the road (by
// the road's `directions` at the section's samples, when known) and `folds` gives a lane it
// bounds whose centre line it folds back against, as it does round a turn tighter than the lane
// is wide (at a corner of the plan view the lane's centre line steps back with its boundaries,
// and the lanelet is not turned round), held (held_line). Where the line's ends lie apart (not
// one point, nor made one by `joints`) and
// lanelet2's reader would take that lane's lanelet the other way round however the bounds'
// middle points are placed (readable, with the lane's other boundary as sampled), drawn in from
// past the turn's centre instead (drawn_in_bounds.hpp) when the reader takes the lanelet so.
// Last, the points that lie behind its first point or past its last about its ends left out
// (kept_within_ends): the line written starts and ends where the samples do.
struct WrittenBound {
  std::optional<core::Polyline3> line;  // none: the samples as they are
  std::optional<double> moved;          // held or drawn in: how far (HeldLine::moved)
  bool drawn_in = false;                // drawn in rather than held
  // The road's direction known, and no stretch of the line written running back against it
  // further than the joint tolerance: where such a line folds back against a lane's centre
  // line, it is the centre line that runs back, the lane reaching past the centre of a turn.
  bool with_road = false;
  // Folding back against the centre line of a lane it bounds, with its ends apart: the way
  // lanelet2's reader takes that lane's lanelet was looked at, and the lanelet needs its bounds'
  // middle points placed where the reader tells their sides (bound_middles.hpp).
  bool reader_matters = false;
  // So, and the line written leaves that lanelet one lanelet2's reader takes the other way round
  // however the middle points are placed: it then meets neither the lanelets before it nor those
  // after it.
  bool read_turned = false;
};
WrittenBound written_bound(const core::Polyline3& samples,
                           const std::optional<std::vector<core::Point3>>& directions,
                           const FoldsAgainst& folds, const JointPoints& joints);

// The line with the points left out that lie, within kWayReach along it of an end, behind its
// first point or past its last, by its way over its first or last kWayReach: where a lane's
// boundary is sampled a millimetre behind its start (a banking step read a micrometre early),
// the line still starts where the lane starts and runs on from there, and lanelet2's reader,
// telling a bound's side on the segment nearest the other bound's middle point, does not judge
// it on a step back. Only points strictly inside are left out: the first and last points are
// always kept, so the lanes joined at its ends share them. Nothing when no point is left out, or
// when its ends lie no farther apart than kWayReach (a line that comes back to where it starts).
std::optional<core::Polyline3> kept_within_ends(const core::Polyline3& line);

// The centre lines of a section's lanes (`lanes`, held by the caller while this lives), each
// sampled when first asked for: what a boundary's `folds` (written_bound) looks at.
class SectionCentres {
 public:
  SectionCentres() = default;
  SectionCentres(std::span<const core::Lane* const> lanes, double step)
      : lanes_(lanes), step_(step), centres_(lanes.size()), bounds_(lanes.size()) {}

  // Lane k's centre line, sampled; none when it cannot be.
  const core::Polyline3* centre(std::size_t k);
  // Lane k's left or right boundary, sampled; none when it cannot be.
  const core::Polyline3* boundary(std::size_t k, bool left);

  // The first of the lanes vehicles or bicycles drive that `bounded` picks, bounded at `edge`,
  // whose centre line the line folds back against (folds_back); none if there is none. A centre
  // line that cannot be sampled says nothing (its lanelet's centre line ends the export).
  template <class Bounded>
  std::optional<FoldBeside> fold_beside(const core::Polyline3& line, std::int32_t edge,
                                        const Bounded& bounded) {
    for (std::size_t k = 0; k < lanes_.size(); ++k) {
      const core::Lane& lane = *lanes_[k];
      if (!driven(lane) || !bounded(lane)) continue;
      const core::Polyline3* centre_line = centre(k);
      if (centre_line == nullptr || !folds_back(line, *centre_line)) continue;
      const bool left = lane.left_edge == edge;
      return FoldBeside{centre_line, boundary(k, !left), left,
                        lane.direction == core::Direction::Backward};
    }
    return std::nullopt;
  }

 private:
  std::span<const core::Lane* const> lanes_;
  double step_ = 0;
  // Each lane's, once sampled; no points: it cannot be.
  std::vector<std::optional<core::Polyline3>> centres_;
  std::vector<std::array<std::optional<core::Polyline3>, 2>> bounds_;  // left, right
};

}  // namespace korvane::lanelet2_export
