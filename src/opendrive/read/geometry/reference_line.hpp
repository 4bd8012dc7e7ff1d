// A road's reference line: its plan-view geometries in the order of their stations (a warning
// names them when the document gives them otherwise), each where the file puts it (one that
// starts away from where the one before ends, its own offset from its `x`, `y` included, is
// said in a warning), with the heights of its elevation on every piece.
//
//   plan = read_plan_entries(context, road, "5")    the geometries, by station
//   plan.end()                                       where the road ends
//   read_reference_line(context, "5", elevation, plan, file_pieces)
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// One `geometry` as read, with the file's record of it.
struct PlanEntry {
  PlanGeometry geometry;
  FilePiece record;
};

// A road's plan-view geometries by station, those of no length or a negative one and spirals
// without both curvatures left out (each counted in a warning).
struct PlanEntries {
  std::vector<PlanEntry> pieces;
  // Whether the road states any `geometry` at all.
  bool stated = false;
  // Why the first spiral left out for want of a curvature was: the road's fault when no
  // piece is left.
  std::optional<OpenDriveReadError> left_out;

  // Where the first piece starts and the last one ends: the road runs between them.
  double start() const { return pieces.empty() ? 0 : pieces.front().record.s; }
  double end() const { return pieces.empty() ? 0 : pieces.back().record.end(); }
};

support::Result<PlanEntries, OpenDriveReadError> read_plan_entries(ReadContext& context,
                                                                   const XmlElement& road,
                                                                   std::string_view road_id);

// The map's reference line of those pieces, and beside it the file's own pieces (`file`),
// those without extent left out; nothing when no piece is left (the road has no length).
support::Result<std::optional<core::Curve>, OpenDriveReadError> read_reference_line(
    ReadContext& context, std::string_view road_id, const Elevation& elevation,
    const PlanEntries& plan, std::vector<FilePiece>& file);

}  // namespace korvane::opendrive
