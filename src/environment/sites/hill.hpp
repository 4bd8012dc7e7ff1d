// Hills: the country swelled along a crest line (one point for a round hill).
#pragma once

#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/records/site_part_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// In order: at least one crest point, all finite; a positive finite width; a positive finite
// height.
support::Result<void, EnvironmentError> check_hill(const HillSpec& hill);

// One swell: the crest in plan, reaching half the width out, `height` high.
SiteOutput hill_swell(const HillSpec& hill);

}  // namespace korvane::environment
