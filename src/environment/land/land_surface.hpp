// The land round the map's roads as one TIN surface with its breaklines.
#pragma once

#include <string_view>

#include "core/map/map.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/land_error.hpp"
#include "environment/records/land_summary.hpp"
#include "environment/records/site_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds "tin/{name}" and its breaklines "breakline/{name}/{piece}" to the map, built from the
// settings, the roads, the structures and the sites' output (taken over and released at the
// end). Refused when the settings are out of range, when the map already states a land, when
// there is nothing to build round, when the land would need too many nodes or the TIN refuses
// its nodes, and when two breakline pieces share a name (the breaklines added before the
// clash stay on the map, which the caller drops). Nothing is added before the breaklines.
// With a cancellation, it is asked as the nodes are placed and triangulated (LandError stopped).
support::Result<LandSummary, LandError> build_land_surface(
    core::Map& map, std::string_view name, const GroundSettings& settings, SiteOutput sites,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::environment
