// One map road as an OpenDRIVE `road`: attributes, link, type, plan view, elevation,
// lateral profile, lanes with their offsets and sections, then its objects and signals.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/map/map.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The road's record into `out`; on a failure part of it may have been written.
support::Result<void, OpenDriveExportError> write_road(ExportContext& context,
                                                       const core::Road& road, OdrOut& out);

// The elevation records of a road from its reference-line samples: one per change of grade.
std::vector<core::Poly3Piece> elevation_records(std::span<const core::CurveSample> samples);

}  // namespace korvane::opendrive
