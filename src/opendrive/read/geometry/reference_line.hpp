// A road's reference line: its plan-view geometries in document order, each starting where
// the previous one ended (a gap up to 0.1 m is closed with a warning), with the heights of
// its elevation on every piece.
#pragma once

#include <string_view>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The map's reference line, and beside it the file's own pieces (`file`), those of no
// length left out.
support::Result<core::Curve, OpenDriveReadError> read_reference_line(
    ReadContext& context, const XmlElement& road, std::string_view road_id,
    const Elevation& elevation, std::vector<FilePiece>& file);

}  // namespace korvane::opendrive
