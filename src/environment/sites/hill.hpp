// Hills: the country swelled along a crest line (one point for a round hill).
#pragma once

#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "environment/environment_error.hpp"
#include "environment/sites/site_output.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct HillSpec {
  std::string name{};
  std::vector<core::Point3> crest{};  // only x and y shape the swell
  double width = 0;                   // m, foot to foot across the crest
  double height = 0;                  // m over the country

  friend bool operator==(const HillSpec&, const HillSpec&) = default;
};

// In order: at least one crest point, all finite; a positive finite width; a positive finite
// height.
support::Result<void, EnvironmentError> check_hill(const HillSpec& hill);

// One swell: the crest in plan, reaching half the width out, `height` high.
SiteOutput hill_swell(const HillSpec& hill);

}  // namespace korvane::environment
