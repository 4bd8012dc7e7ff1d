// Roads whose lanes cannot be laid as the file has them, found as the map's validation finds
// them (a lane whose boundaries do not span its width at an end, a boundary that makes no
// line), are left out whole (context/left_out_roads.hpp) before anything links to them: one
// road the map cannot hold never costs the rest of the file. Run after the lane sections
// are laid out, before the links.
#pragma once

#include "opendrive/read/context/read_context.hpp"

namespace korvane::opendrive {

void leave_out_unfit_roads(ReadContext& context);

}  // namespace korvane::opendrive
