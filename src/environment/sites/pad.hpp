// Pads: levelled yards inside an outline, on which buildings may be generated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/records/site_part_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// In order: three outline points or more ("{}: a pad's outline has at least three points"), all
// finite ("{}: the outline must be finite"); then whether the ring fits the point limit at
// `spacing` (positive and finite).
support::Result<void, EnvironmentError> check_pad(const PadSpec& pad, double spacing);

// The level of the yard: the mean height of the outline's points.
double pad_level(const PadSpec& pad);

// The pad's outline as its part has it: the points in order, each at the pad's level.
std::vector<core::Point3> pad_outline(const PadSpec& pad);

// The outline's points at the pad's level, every edge (the closing one too) densified to the
// spacing, the first point not repeated.
std::vector<core::Point3> pad_ring(const PadSpec& pad, double spacing);

// The ring as the "{id}/edge" line (closed), a fill area at the level, a hole, a flat region
// and height points. The pad has passed `check_pad` at this spacing.
SiteOutput pad_yard(const PadSpec& pad, std::string_view identifier, double spacing);

}  // namespace korvane::environment
