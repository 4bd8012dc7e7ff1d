// Measures of shapes shared by the stop offsets, the curve pieces and the cuts beside nodes.
// Stations are plan metres from a polyline's start.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The cumulative plan length of a polyline at each vertex ([0] for no point); it refers to the
// polyline, which must outlive it.
struct StationTable {
  std::vector<double> stations;
  const core::Polyline3* polyline = nullptr;

  double length() const { return stations.back(); }
};

StationTable station_table(const core::Polyline3& polyline);

// The point at station s, clamped to the polyline's ends; x, y and z interpolated.
core::Point3 point_at_station(const StationTable& table, double s);

// The stretch from station a to b: its two ends and the vertices strictly between.
support::Result<core::Polyline3, core::GeometryError> polyline_between(const StationTable& table,
                                                                       double a, double b);

// The sum of the segments' 3-D lengths.
double length_3d(const core::Polyline3& polyline);

// The plan length of the polyline.
double plan_length(const core::Polyline3& polyline);

// Where segment pq crosses segment ab in plan (a side of an outline), as a fraction of pq, ends
// touching included; none where it does not (parallel segments never do).
std::optional<double> plan_crossing(const core::Point3& p, const core::Point3& q,
                                    const core::Point3& a, const core::Point3& b);

// Projects points onto one polyline in plan: the station (plan metres from the start) of the
// polyline's point nearest p, the first segment winning a tie; 0 for fewer than two points.
// The segments are kept in runs of 32 with their bounding boxes, and the runs in groups of 32
// with theirs, so that a point near the line looks at few of them; the answer is the one a
// scan of every segment in order gives.
class PlanProjector {
 public:
  explicit PlanProjector(const core::Polyline3& polyline);

  double station(const core::Point3& p) const;

 private:
  struct Box {
    double min_x, min_y, max_x, max_y;
  };

  const core::Polyline3& polyline_;
  std::vector<double> along_;  // the plan length before each segment
  std::vector<Box> runs_;      // one per run of segments
  std::vector<Box> groups_;    // one per group of runs
};

// The point of segment [a, b] nearest p in plan, as a fraction of the segment (0 for a segment
// of no plan length).
double plan_fraction(const core::Point3& a, const core::Point3& b, const core::Point3& p);

// PlanProjector(polyline).station(p).
double plan_station(const core::Polyline3& polyline, const core::Point3& p);

// The station (plan metres from the start) of the polyline's point nearest p in 3-D, the first
// segment winning a tie; 0 for fewer than two points. Where a polyline passes over itself in
// plan (a ramp that winds round), only the heights tell its turns apart. Every segment is
// looked at: for the few points of an edge that winds.
double nearest_station_3d(const core::Polyline3& polyline, const core::Point3& p);

// Follows an edge's shape onto one of its lanes: the lane's station beside each edge station,
// the edge stations asked in ascending order. The lane's point nearest the edge's point in 3-D
// is looked for only a little way on from the last one found, the edge walked vertex by
// vertex, so that a lane that passes over itself in plan, flat or winding round above itself,
// is never taken on another turn, and never back from the last one found (an earlier turn of a
// tightening spiral may lie nearer). `reach` is how far the lane may gain on the edge from one
// of the edge's vertices to the next: more than its lanes' spread about it turns through in a
// corner. The stations found never go back.
class LaneFollower {
 public:
  LaneFollower(const core::Polyline3& edge, const core::Polyline3& lane, double reach);

  double station(double edge_station);

 private:
  void step_to(double edge_station, const core::Point3& p);

  StationTable edge_;
  StationTable lane_;
  double reach_;
  std::size_t next_vertex_ = 1;  // the edge's first vertex not yet walked past
  double edge_at_ = 0;
  double lane_at_ = 0;
  double given_ = 0;  // the last station answered
};

}  // namespace korvane::sumo
