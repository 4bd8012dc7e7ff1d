// Changes to a project beyond its description: a road is also entered in the environment
// stage's lists of the site, corridor or structures it is tied to.
#pragma once

#include "core/description/road_request.hpp"
#include "core/ids/id.hpp"
#include "project/project.hpp"

namespace korvane::core {

// Adds the road of a project made here under "road/{name}", or an unnamed one under
// "road/{n}", n the description's count of unnamed roads numbered so far (the counter
// MapDescription::add_road leaves alone for a named road), once its cross-sections are
// found on it (check_section_stations). A number is used up by a road refused as a
// duplicate, not by one refused for having no lanes or for its cross-sections; the road
// keeps no name of its own. Then the road is entered in the site, corridor and
// automatic-structure lists.
EditResult<RoadId> add_road(Project& project, RoadRequest request);

}  // namespace korvane::core
