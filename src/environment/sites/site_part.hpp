// A site part: a pit, heap, pad or river as a named piece of land with its outline, land-cover
// kind, site and what it shapes the land with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/site_output.hpp"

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

}  // namespace korvane::environment
