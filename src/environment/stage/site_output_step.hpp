// What the site parts and the hills shape the land with, gathered into one output.
#pragma once

#include <span>
#include <vector>

#include "environment/records/site_output.hpp"
#include "environment/sites/hill.hpp"
#include "environment/sites/site_parts.hpp"

namespace korvane::environment {

// Every part's output, moved out of the part in part order, then each hill's swell in order.
SiteOutput merged_site_output(std::vector<SitePart>& parts, std::span<const HillSpec> hills);

}  // namespace korvane::environment
