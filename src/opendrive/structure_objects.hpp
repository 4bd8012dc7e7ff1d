// The bridges and tunnels of a road: one element per span of its structure profile.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The road's tunnels, then its bridges, each in span order, into the `objects` group; pushes
// one link per deck written, in span order. A span whose structure is not on the map is left
// out.
support::Result<void, OpenDriveExportError> write_structures(ExportContext& context,
                                                             const core::Road& road,
                                                             OdrGroup& objects);

// The position in the structure's `carries` of the entry of `road` whose `from` lies nearest
// `from` (the first of equals); 0 when the structure does not carry the road.
std::size_t carried_position(const core::Structure& structure, const core::RoadId& road,
                             double from);

}  // namespace korvane::opendrive
