// The centre line of a lanelet from its two bounds: midpoints of rungs between a left and a
// right bound point, walked from the entry to the exit. Each step moves one bound forward to
// the nearest following point whose midpoint is reachable from the last one without crossing
// a bound, leaving through the entry or the exit, or letting the rung cross a bound.
// Plane tests use x and y only, exactly, with no tolerance; z only enters the midpoints.
#pragma once

#include <cstddef>
#include <vector>

#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"

namespace korvane::lanelet2 {

struct PlanePoint {
  double x = 0;
  double y = 0;
};

struct PlaneSegment {
  PlanePoint a;
  PlanePoint b;
};

// Whether the two closed segments share a point; touching counts.
bool segments_intersect(const PlaneSegment& s, const PlaneSegment& t);

// The coordinates of each point, each read under its own lock.
std::vector<Coordinates> point_coordinates(const std::vector<LaneletPoint>& points);

enum class BoundSide : unsigned char { Left, Right };

// The working data of one computation.
struct CenterlineWork {
  std::vector<Coordinates> left;   // L, as the bound's handle gives its points
  std::vector<Coordinates> right;  // R
  std::vector<PlanePoint> left_plane;
  std::vector<PlanePoint> right_plane;
  std::vector<PlaneSegment> left_segments;
  std::vector<PlaneSegment> right_segments;
  PlaneSegment entry;  // R[0] to L[0]
  PlaneSegment exit;   // L[n - 1] to R[m - 1]

  // Both lists must hold at least one point.
  CenterlineWork(std::vector<Coordinates> left, std::vector<Coordinates> right);
};

struct CenterlineCandidate {
  bool found = false;
  std::size_t index = 0;  // on its bound
  double value = 0;       // half the distance from the chosen point to the opposite one
};

// The nearest acceptable point of one side from index `from` on, for a rung to `opposite`
// and a step from `last`: distances ordered by IEEE total order, ties to the lower index.
CenterlineCandidate centerline_candidate(const CenterlineWork& work, BoundSide side,
                                         std::size_t from, PlanePoint opposite, PlanePoint last);

// A new line string (id 0, no attributes, not inverted) of new points (id 0); empty when
// either bound has no point.
LineString compute_centerline(const LineString& left_bound, const LineString& right_bound);

}  // namespace korvane::lanelet2
