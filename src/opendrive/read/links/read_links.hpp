// The links-and-junctions step of a read, in its order: the junctions roads lie in that the
// document does not describe (made empty) and every junction's connecting roads, lane
// links, junction connections, incoming roads (those whose links name the junction, then
// those its movements run from or into). (The document's junctions are on the map
// from the start, georeference/georeference.hpp.)
#pragma once

#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_links(ReadContext& context);

}  // namespace korvane::opendrive
