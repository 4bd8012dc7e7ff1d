// The road network of a read, in its order of steps: junctions, roads, lane links,
// junction connections, incoming roads, furniture, bridges and tunnels, grade separations;
// then the warnings are finished and the context becomes the read map.
#pragma once

#include "opendrive/read/read_context.hpp"
#include "opendrive/read/read_error.hpp"
#include "opendrive/read/read_map.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<ReadMap, OpenDriveReadError> read_links(ReadContext& context);

}  // namespace korvane::opendrive
