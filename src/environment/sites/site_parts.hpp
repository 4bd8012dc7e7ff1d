// The site parts of a build: every pit, heap, pad and river of the description as a named
// piece of land with its outline, land-cover kind, site and what it shapes the land with.
// Hills are no parts: they only swell the land.
#pragma once

#include <vector>

#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/sites/site_part.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Every pit, then every heap, pad and river, each checked, named and built before the next,
// at the ground's `spacing` (positive and finite); then the parts must have distinct
// identifiers and stand apart (check_parts_apart). The first failure is the result.
support::Result<std::vector<SitePart>, EnvironmentError> build_site_parts(
    const EnvironmentSpec& spec, double spacing);

}  // namespace korvane::environment
