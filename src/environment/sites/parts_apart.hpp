// The site parts of a build must have identifiers of their own and stand clear of each other.
#pragma once

#include <span>

#include "environment/records/environment_error.hpp"
#include "environment/sites/site_part.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// For each part from the second on, in order: its identifier must differ from every earlier
// part's ("two parts are named {quoted id}; every pit, heap and pad needs a name of its
// own"), then its outline in plan must not intersect an earlier part's, the earlier parts
// tried in order ("{id} and {earlier id} overlap; a part has to stand clear of the others").
support::Result<void, EnvironmentError> check_parts_apart(std::span<const SitePart> parts);

}  // namespace korvane::environment
