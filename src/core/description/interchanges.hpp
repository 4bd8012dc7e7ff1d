// Interchanges as the Python surface adds them: junctions and roads of the description
// gathered under one name.
#pragma once

#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

// "interchange/{name}", the name normalised. In this order: a name that normalises to
// nothing is refused ("an interchange named {} has nothing to name it after"), an
// identifier already taken is DuplicateIdentifier, then every junction and every road
// must be in the description (NoSuchJunction, NoSuchRoad). The name and kind are kept as
// given.
EditResult<InterchangeId> add_interchange(MapDescription& description, std::string name,
                                          std::string kind, std::vector<JunctionId> junctions,
                                          std::vector<RoadId> roads);

}  // namespace korvane::core
