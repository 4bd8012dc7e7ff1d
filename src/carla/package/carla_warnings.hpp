// What a CARLA package of this map with these options will not carry as the map describes it,
// said before anything is written: names CARLA misreads, buildings and barriers it tags wrongly,
// land the package does not model, furniture it replaces or cannot run, materials it repaints.
//
//   carla_warnings_text(map, carla_options_default("Town"))
//     -> {"the land past the 8 m verge is at the roads' own heights, ...",
//         "roughness maps are fetched into the package but not wired into the FBX: ..."}
//
// Builds the map's meshes and furniture only to look at them; writes nothing; never fails.
#pragma once

#include <string>
#include <vector>

#include "carla/carla_options.hpp"
#include "core/map/map.hpp"

namespace korvane::carla {

std::vector<std::string> carla_warnings_text(const core::Map& map,
                                             const CarlaExportOptions& options);

}  // namespace korvane::carla
