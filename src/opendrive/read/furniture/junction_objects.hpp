// The objects a junction lists of its own (OpenDRIVE 1.8: `<junction><objects>`). The map
// places every object along a road, so none of them is read: each `<object>` and
// `<objectReference>` is counted in a read warning at its line, naming the junction and the
// object.
#pragma once

#include "opendrive/read/context/read_context.hpp"

namespace korvane::opendrive {

void note_junction_objects(ReadContext& context);

}  // namespace korvane::opendrive
