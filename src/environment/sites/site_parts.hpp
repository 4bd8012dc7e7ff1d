// The site parts of a build: every pit, heap, pad and river of the description as a named
// piece of land with its outline, land-cover kind, site and what it shapes the land with.
// Hills are no parts: they only swell the land.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct SitePart {
  std::string id;                     // the part's name, normalised
  std::string kind;                   // its land cover's: "pit", the heap's kind, "pad", "water"
  std::vector<core::Point3> outline;  // ring, first point not repeated
  SiteOutput output;
  std::optional<std::string> site;  // as the caller wrote it; a pit's defaults to its name
  std::string word;                 // what it is: "pit", "heap", "pad" or "river"

  friend bool operator==(const SitePart&, const SitePart&) = default;
};

// Every pit, then every heap, pad and river, each checked, named and built before the next,
// at the ground's `spacing` (positive and finite); then the parts must have distinct
// identifiers and stand apart (check_parts_apart). The first failure is the result.
support::Result<std::vector<SitePart>, EnvironmentError> build_site_parts(
    const EnvironmentSpec& spec, double spacing);

}  // namespace korvane::environment
