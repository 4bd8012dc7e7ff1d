// A road's plan view as the file states it, evaluated at any station: the lanes are laid
// out on points of the file's own curves, not on the map's pieces (which cut a curved
// elevation into straight grades).
//
// Stations are the file's: the length along the curve, a paramPoly3's included (the station
// s lies at the parameter whose arc length from the piece's start is s − s0). A paramPoly3
// is read up to its stated length: where that is longer than its curve, straight on past
// the curve's end along its last direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/read/geometry/cubic_arc.hpp"
#include "opendrive/read/geometry/elevation.hpp"

namespace korvane::opendrive {

// Pieces that start this close to where the one before ends meet it.
inline constexpr double kPiecesMeet = 0.001;

// One `geometry` of the plan view, with the numbers of its kind.
struct FilePiece {
  enum class Kind : std::uint8_t { Line, Arc, Spiral, Poly3, ParamPoly3 };

  Kind kind = Kind::Line;
  double s = 0;
  double x = 0;
  double y = 0;
  double hdg = 0;
  double length = 0;
  double curv_start = 0;  // an arc's curvature, a spiral's at its start
  double curv_end = 0;    // a spiral's at its end
  Cubic u;                // a paramPoly3's u(p)
  Cubic v;                // a poly3's v(u), a paramPoly3's v(p)
  double p_range = 1;     // a paramPoly3's parameter at its end
  CubicArc arc;           // a paramPoly3's curve, measured
  std::size_t line = 0;   // the element's line in the file

  double end() const { return s + length; }
};

// A point of the plan view: where it is and which way the curve runs there (a unit vector).
struct PlanPoint {
  double x = 0;
  double y = 0;
  double dx = 1;
  double dy = 0;
};

// The road's pieces in station order (those without length left out), with its heights.
struct FilePlan {
  std::vector<FilePiece> pieces;
  Elevation elevation;

  // Where the plan view starts and ends.
  double start() const { return pieces.empty() ? 0 : pieces.front().s; }
  double end() const { return pieces.empty() ? 0 : pieces.back().end(); }
};

// The point `ds` along one piece (held to its length), as file_samples places it.
PlanPoint piece_point(const FilePiece& piece, double ds);

// The u of a poly3 v(u) at the length `ds` along its curve, as piece_point places it: short of
// `ds` wherever the curve bends off its axis.
double poly3_u(const Cubic& v, double ds);

// The reference line at ascending stations: the point of the piece the station lies on,
// with the file's height there and its tangent climbing at the file's grade. Where two
// pieces do not meet, or meet turned at one of the stations `turns` (ascending), a station at
// the joint gives two samples: the end of the one before, then the start of the next.
std::vector<core::CurveSample> file_samples(const FilePlan& plan,
                                            std::span<const double> stations,
                                            std::span<const double> turns = {});

}  // namespace korvane::opendrive
