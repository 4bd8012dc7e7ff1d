// One map road as an OpenDRIVE `road`: attributes, link, type, plan view, elevation,
// lateral profile, lanes with their offsets and sections, then its objects and signals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"

#include "core/map/map.hpp"
#include "opendrive/document.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<OdrElement, OpenDriveExportError> road_record(ExportContext& context,
                                                              const core::Road& road);

enum class LinkEnd : std::uint8_t { Predecessor, Successor };

// The `predecessor` or `successor` of the road's `link`; nothing when that end is not linked.
support::Result<std::optional<OdrElement>, OpenDriveExportError> road_link_record(
    const OpenDriveIds& ids, const core::Road& road, LinkEnd end);

// The elevation records of a road from its reference-line samples: one per change of grade.
std::vector<OdrElement> elevation_records(std::span<const core::CurveSample> samples);

}  // namespace korvane::opendrive
