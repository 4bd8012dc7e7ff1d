// How a polyline of a road's reference line is written in the plan view. OpenDRIVE lays lanes
// square to the piece beside them, so a `line` per chord, at the chord's heading, lays them
// askew to the map's own heading at each vertex the polyline turns through (by the part of
// the turn on that side of the vertex): lanes r metres out stand off by about r times that
// angle there. A cubic from each vertex to the next that leaves and reaches them along the
// map's headings lays the lanes where the map has them at the vertices, and bows away from
// the map's straight lanes between them by about its chord's length times the turn over 8.
// A polyline is written as chords where none of its vertices turns by kLeastTurn (no road of
// points the builder leaves does) or where the chords move its lanes less; as cubics
// otherwise. The heading at a vertex is that of the circle through it and its neighbours:
// the heading of the curve the points were taken from, on which a read map lays the lanes of
// a walked <poly3> (the bisector of two chords of unequal length is off from it by a quarter
// of the curvature times their difference).
//
//   polyline_writing(walked, {}, 8.25)   a <poly3> walked into 2 m chords, lanes 8.25 m out
//     -> {tangents: one per vertex, lanes_moved: 0.006}
//   polyline_writing(points, {}, 8.25)   a road of points, turning by 0.0005 rad at most
//     -> {tangents: none (one line per chord), lanes_moved: 0.002}
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

// The least turn at a vertex that makes a polyline worth writing as cubics.
inline constexpr double kLeastTurn = 0.001;
// How far the written lanes may lie from the map's without a format warning.
inline constexpr double kLanesHeld = 0.01;

// The headings (plan unit vectors) of the pieces written on either side of a polyline that is
// one piece of a composite.
struct PolylineJoints {
  std::optional<core::Point3> before;  // the heading the piece before it ends on
  std::optional<core::Point3> after;   // the heading the piece after it starts on
};

struct PolylineWriting {
  // The plan unit heading to write at each vertex, or none: one `line` per chord.
  std::vector<core::Point3> tangents;
  // How far lanes `reach` metres out lie from the map's, at most (an estimate).
  double lanes_moved = 0;
};

// How the polyline sampled at its vertices (`samples`, stations ascending) is written, with
// the road's lanes reaching `reach` metres from it at most.
PolylineWriting polyline_writing(std::span<const core::CurveSample> samples,
                                 const PolylineJoints& joints, double reach);

// Whether the curve is a polyline or a composite holding one.
bool holds_polyline(const core::Curve& curve);

// How far the road's lanes reach from its reference line at most: the wider side of its
// widest section, each lane as wide as it gets, beside the largest lane offset at `samples`.
double lane_reach(const core::Map& map, const core::Road& road,
                  std::span<const core::CurveSample> samples);

// The control points of the cubic from a to b leaving a along `from` and reaching b along
// `to` (plan unit vectors), each a third of the chord's plan length from its end; heights run
// straight from a's to b's.
std::array<core::Point3, 4> chord_cubic(const core::Point3& a, const core::Point3& b,
                                        const core::Point3& from, const core::Point3& to);

}  // namespace korvane::opendrive
