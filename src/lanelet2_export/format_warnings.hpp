// What a Lanelet2 export of a valid map leaves out, refuses or will not join up, as sentences.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::lanelet2_export {

// In order: terrain and land cover, buildings, structures (each when the map has any), the
// MGRS square (MGRS maps; a lane outside it ends the list), lane types the export does not
// write, lane connections whose boundary ends the export does not make one point (joined_ends.hpp)
// or moves more than a centimetre to make them one, lanes vehicles or bicycles drive with a
// boundary written held where it runs back against its road (held_bounds.hpp) or one that
// still folds back against its centre line as written, longer lanes that run back against the
// lanes joined at both their ends, every other movement between driving lanes lanelet2 would
// not follow on the export as written (unfollowed_movements.hpp), crosswalks whose lanelet is
// joined to no walkway, walkways that fold back and cannot be joined through a point
// (walkway_folds.hpp). A sentence that says a lane is taken the wrong way round and followed
// into or out of by no link, or a movement between driving lanes lost to routing, is given only
// where lanelet2's routing graph on the export as written (unfollowed_movements.hpp) does not
// follow it.
std::vector<std::string> lanelet2_format_warnings(const core::Map& map);

}  // namespace korvane::lanelet2_export
