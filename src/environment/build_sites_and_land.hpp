// The environment stage: the last step of a build that has anything besides roads to build.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "environment/environment_error.hpp"
#include "environment/environment_desc.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct EnvironmentOutcome {
  std::vector<std::string> notes;  // where generating the map's places departed from a rule
};

// Adds the sites, land, buildings and corridor earthworks of `spec` to the built map, in
// place. On an error the caller drops the map.
support::Result<EnvironmentOutcome, EnvironmentError> build_sites_and_land(
    core::Map& map, const EnvironmentSpec& spec);

}  // namespace korvane::environment
