// A road's `objects` group: its stop lines, crosswalks and barriers in objects-arena order,
// then the buildings written with it, then the tunnels and the bridges of its structure spans.
#pragma once

#include "core/map/map.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/record_out.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Nothing when the road has nothing to put in the group.
support::Result<void, OpenDriveExportError> write_road_objects(ExportContext& context,
                                                               const core::Road& road,
                                                               OdrOut& out);

// One stop line, crosswalk or barrier of the road into the group; nothing for other kinds and
// for one that cannot be placed. Pushes the object's link.
support::Result<void, OpenDriveExportError> write_road_object(ExportContext& context,
                                                              const core::Road& road,
                                                              const core::MapObject& object,
                                                              OdrGroup& objects);

}  // namespace korvane::opendrive
