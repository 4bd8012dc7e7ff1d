// Roads left out of a read whole: one whose plan view has no length (geometry/), one whose
// lanes cannot be laid as the file has them (warnings/unfit_roads.hpp). The rest of the map
// is read; the road's lanes and furniture, and the links and junction connections that lead
// to it, go with it, each said.
#pragma once

#include <string>

#include "core/ids/id.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"

namespace korvane::opendrive {

// Leaves the road out, saying so at its place: "road {document id}: {why}, so the road is
// left out, ...".
void leave_out_road(ReadContext& context, const core::RoadId& road, std::string document_id,
                    FilePlace place, std::string why);

// A document whose every road is left out leaves nothing to read: the error naming the first
// of them in the file, and why it was left out.
OpenDriveReadError nothing_left(const ReadContext& context);

}  // namespace korvane::opendrive
