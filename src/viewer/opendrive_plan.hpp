// Plan-view evaluation of an OpenDRIVE road as the OpenDRIVE viewer draws it: a geometry's pose
// at a distance along it, the reference line's pose at a station, the lane offset, the
// stations that sample a stretch, lane edges accumulated from width and border records, the
// edges of a bridge deck and the corners of an object outline. Plane geometry in the file's
// x/y only (metres, headings in radians anticlockwise from +x); nothing here is shared with
// the OpenDRIVE reader, and nothing fails.
//
//   PlanPose p = reference_pose(line, 12.5);
//   std::vector<double> stations = piece_stations(10.0, 12.5);   // 10, 10.83.., 11.66.., 12.5
//   LaneEdge outer = accumulate_lane_edge(line, offsets, stations, section_s, lane, inner, +1);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/drawing.hpp"

namespace korvane::viewer {

enum class PlanGeometryKind : std::uint8_t { Line, Arc, Spiral, ParamPoly3, Poly3 };

// One plan-view piece. Fields a kind does not use stay 0.
struct PlanGeometry {
  PlanGeometryKind kind = PlanGeometryKind::Line;
  double curvature = 0;      // arc: curvature; spiral: curvStart
  double curvature_end = 0;  // spiral: curvEnd
  double p_end = 1;          // paramPoly3: 1 ("normalized") or the length ("arcLength")
  double a_u = 0, b_u = 0, c_u = 0, d_u = 0;
  double a_v = 0, b_v = 0, c_v = 0, d_v = 0;
  double s = 0;
  double length = 0;
  double x = 0;
  double y = 0;
  double hdg = 0;
};

// A road's geometries in document order and its drawn length L: the larger of the road's
// `length` and the last geometry's end, a NaN on either side ignored. `starts_ascending`
// (geometry starts in ascending order, none NaN) lets the geometry be found by bisection.
struct ReferenceLine {
  std::vector<PlanGeometry> geometries;  // never empty
  double length = 0;
  bool starts_ascending = false;

  static ReferenceLine make(std::vector<PlanGeometry> geometries, double road_length);
};

struct PlanPose {
  double x = 0;
  double y = 0;
  double heading = 0;
};

// a + b·e + c·e² + d·e³ from `s` on (laneOffset) or from sOffset on (width, border).
struct CubicRecord {
  double s = 0;
  double a = 0, b = 0, c = 0, d = 0;

  double at(double e) const { return a + b * e + c * e * e + d * e * e * e; }
};

enum class LaneWidthKind : std::uint8_t { Width, Border };

struct LaneWidthRecord {
  LaneWidthKind kind = LaneWidthKind::Width;
  CubicRecord cubic;  // cubic.s is the record's sOffset
};

// The pose `ds` metres along the geometry, ds clamped to [0, length]. A length that is
// negative or NaN counts as 0, so such a geometry gives its start pose; a NaN distance
// counts as 0.
PlanPose geometry_pose(const PlanGeometry& g, double ds);

// The integration steps geometry_pose takes at `ds`: ⌈4·ds⌉ (at least 1) for a spiral, after
// the same clamping, 0 for every other kind. As a double, so that any distance has a count.
double spiral_steps(const PlanGeometry& g, double ds);

// The geometry that covers station s: the last one whose start is at most s + 1e-9, else the
// first.
const PlanGeometry& geometry_at(const ReferenceLine& line, double s);
PlanPose reference_pose(const ReferenceLine& line, double s);

// The last record (document order) starting at most s + 1e-9, evaluated at s; 0 without one.
double lane_offset_at(std::span<const CubicRecord> offsets, double s);

// ⌈to − from⌉ (at least 1) equal steps from `from`, then `to` itself; from < to.
std::vector<double> piece_stations(double from, double to);

// The unit vector at heading + π/2: to the left of the direction of travel.
Point normal(double heading);

// The lane reference line's point: pose(s) moved by the lane offset along the normal.
Point lane_reference_point(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                           double s);

// One edge of a lane across a stretch: the cumulative offset from the lane reference line
// (unsigned, growing outwards) and the point at every station.
struct LaneEdge {
  std::vector<double> offsets;
  std::vector<Point> points;
};

// The first inner edge of a side: offsets 0, points on the lane reference line.
LaneEdge lane_reference_edge(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                             std::span<const double> stations);

// The outer edge of a lane whose inner edge is `inner`: per station, the width or border
// record in force (the last, document order, with sOffset ≤ s − section_s + 1e-9; width 0
// without one) widens the offset (a width adds max(w, 0), NaN adding nothing; a border
// raises it to w, NaN ignored). `sign` is +1 on the left side, −1 on the right.
LaneEdge accumulate_lane_edge(const ReferenceLine& line, std::span<const CubicRecord> offsets,
                              std::span<const double> stations, double section_s,
                              std::span<const LaneWidthRecord> widths, const LaneEdge& inner,
                              double sign);

// The midpoints of two edges' points, up to the shorter list.
std::vector<Point> lane_centre_line(const LaneEdge& inner, const LaneEdge& outer);

// The deck edge 0.8 m beyond the side's final offsets: for k below min(count, stations), the
// point pose(s_k) + ((offsets[k] + 0.8)·sign + offset(s_k))·normal.
std::vector<Point> deck_edge_points(std::span<const double> stations, const ReferenceLine& line,
                                    std::span<const CubicRecord> offsets,
                                    std::span<const double> side_offsets, std::size_t count,
                                    double sign);

// An outline corner: cornerLocal (u, v) in the object's frame, or cornerRoad (s, t).
struct OutlineCorner {
  bool local = true;
  double first = 0;   // u or s
  double second = 0;  // v or t
};

// The object's placement: station s, lateral t and the optional hdg (0 when absent).
struct ObjectFrame {
  double s = 0;
  double t = 0;
  double hdg = 0;
};

// The corners as points: a local corner from the origin pose(s) + t·normal, turned by the
// pose's heading plus hdg; a road corner at pose(corner s) + corner t·normal. The lane
// offset is not applied.
std::vector<Point> outline_corner_points(const ReferenceLine& line, const ObjectFrame& object,
                                         std::span<const OutlineCorner> corners);

}  // namespace korvane::viewer
