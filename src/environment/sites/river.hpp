// Rivers cut into the land along a centre line at bank-top height: banks that run out
// `bank_slope` metres per metre of fall down to a flat bed that never climbs downstream.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/records/site_part_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// In order: two finite centre points or more; a positive width and depth; a bank slope that
// is zero or positive and leaves a bed more than 1 m wide. Then whether the lines fit the
// point limits at `spacing` (positive and finite).
support::Result<void, EnvironmentError> check_river(const RiverSpec& river, double spacing);

// The centre line moved sideways by d (left of the flow for positive d), with heights[j] at
// centre point j, densified to the spacing. `heights` has one entry per centre point.
std::vector<core::Point3> river_offset_line(std::span<const core::Point3> centre,
                                            std::span<const double> heights, double d,
                                            double spacing);

// How many points `river_offset_line` gives for the offset d (a double: it may be huge).
double river_offset_line_count(std::span<const core::Point3> centre, double d, double spacing);

// The closed outline of the bank tops: the left bank, then the right bank backwards.
std::vector<core::Point3> river_outline(const RiverSpec& river, double spacing);

// The bank and bed lines ("{id}/bank/left", "{id}/bank/right", "{id}/bed/left",
// "{id}/bed/right", open), the bed as a fill area following the bed's centre line, the outline
// as a hole and the bank tops as height points. The river has passed `check_river`.
SiteOutput river_shape(const RiverSpec& river, std::string_view identifier, double spacing);

}  // namespace korvane::environment
