// What a Lanelet2 export of a valid map leaves out, refuses or will not join up, as sentences.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::lanelet2_export {

// In order: terrain and land cover, buildings, structures (each when the map has any), the
// MGRS square (MGRS maps; a lane outside it ends the list), lane types the export does not
// write, lane connections whose boundary ends the export cannot make one point (they lie
// farther apart than the joint tolerance), lanes vehicles or bicycles drive whose boundary
// still folds back once its loops are cut out (boundary_loops.hpp), crosswalks whose lanelet
// is joined to no walkway, walkways that fold back and cannot be joined through a point
// (walkway_folds.hpp).
std::vector<std::string> lanelet2_format_warnings(const core::Map& map);

}  // namespace korvane::lanelet2_export
