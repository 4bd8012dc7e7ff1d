// The names of the parts of the land (pits, heaps, rivers and pads): the check a name passes
// when the part is added, the identifier the environment stage gives the part, and the land
// cover the part becomes once the map is built.
#pragma once

#include <string>
#include <string_view>

#include "core/ids/id.hpp"
#include "environment/records/environment_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Refuses a name that normalises to nothing: "{quoted name} has nothing to name a part's
// features after: use letters or digits".
support::Result<void, EnvironmentError> check_part_name(std::string_view name);

// The part's identifier: its name normalised. A name that normalises to nothing is refused
// with "a {word} named {quoted name} has nothing to name features after", `word` being
// "pit", "heap", "pad" or "river".
support::Result<std::string, EnvironmentError> part_identifier(std::string_view word,
                                                               std::string_view name);

// "landcover/land/{normalised name}".
core::LandCoverId part_land_cover_id(std::string_view name);

}  // namespace korvane::environment
