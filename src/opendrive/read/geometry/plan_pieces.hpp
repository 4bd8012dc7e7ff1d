// The reference-line pieces of one plan-view geometry, by its kind: line, arc and spiral
// exactly, cut where the elevation changes grade; a poly3 walked into a polyline; a
// paramPoly3 as cubic Beziers holding its elevation records' heights.
// Beside them, the geometry as the file states it (file_plan.hpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/geometry/point_budget.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// One `geometry` as read: its station, start (moved to meet the previous piece when it was
// close), heading and length, all finite (one whose length is not above 1e-9 m is left out
// before a piece is made of it).
struct PlanGeometry {
  double s = 0;
  double x = 0;
  double y = 0;
  double hdg = 0;
  double length = 0;
  std::size_t line = 0;  // the element's line
  // Read to another length than the file states: up to where the next piece starts.
  bool length_restated = false;

  // Where it is, as a warning names it: its line, the road and its station.
  FilePlace place(std::string_view road) const;
};

// The road being read, as the warnings name it, and what its pieces share.
struct PieceSource {
  ReadContext& context;
  std::string_view road;  // the document id
  const Elevation& elevation;
  PointBudget& budget;  // the points of the road's pieces made so far
  double step = 0;  // the sampling step h
};

// Appends the line, arc or spiral pieces of `geometry` (`file`, its record).
support::Result<void, OpenDriveReadError> append_exact_pieces(PieceSource& source,
                                                              const PlanGeometry& geometry,
                                                              const FilePiece& file,
                                                              std::vector<core::Curve>& pieces);

// The polyline a poly3 (`file`, its record) is walked into: points on its curve in equal steps
// of the length along it of at most h, from its start (`a` beside the geometry's x, y) to its
// stated length along it, where the next piece starts; where it bends, with a short step
// first and last, so that its end chords run along the curve's heading there within 0.001
// rad (the map's heading at a polyline's ends is its end chord's).
support::Result<core::Curve, OpenDriveReadError> poly3_piece(PieceSource& source,
                                                             const PlanGeometry& geometry,
                                                             const FilePiece& file);

// Appends the cubic Beziers of a paramPoly3 (`file`, its record), from each elevation
// record's station to the next (stations by the length along the curve), each cut until its
// heights keep within 0.01 mm of its record's; up to the stated length, with a line on past
// the curve's end where the length is longer than the curve (a warning when they differ by
// more than 1 mm). False, appending nothing, when the curve has no extent in the plane (its
// control points within 1e-9 m).
support::Result<bool, OpenDriveReadError> append_param_poly3_pieces(
    PieceSource& source, const PlanGeometry& geometry, const FilePiece& file,
    std::vector<core::Curve>& pieces);

// The file's own record of a geometry of the given kind (`kind` its <line>, <arc>, <spiral>,
// <poly3> or <paramPoly3>), a coefficient the element leaves out being 0.
support::Result<FilePiece, OpenDriveReadError> file_record(const PlanGeometry& geometry,
                                                           const XmlElement& kind);

// The stations s, every elevation record's strictly inside the geometry, and s + length.
std::vector<double> geometry_stations(const Elevation& elevation, const PlanGeometry& geometry);

// Whether the elevation is one straight grade from p to q: the record in force at p has no
// c or d, and no record starts strictly between.
bool straight_between(const Elevation& elevation, double p, double q);

}  // namespace korvane::opendrive
