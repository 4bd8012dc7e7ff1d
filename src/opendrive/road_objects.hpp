// A road's `objects` group: its stop lines, crosswalks and barriers in objects-arena order,
// then the buildings written with it, then the tunnels and the bridges of its structure spans.
#pragma once

#include <optional>

#include "core/map/map.hpp"
#include "opendrive/document.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Nothing when the road has nothing to put in the group.
support::Result<std::optional<OdrElement>, OpenDriveExportError> road_objects_record(
    ExportContext& context, const core::Road& road);

// One stop line, crosswalk or barrier of the road; nothing for other kinds and for one that
// cannot be placed. Pushes the object's link.
support::Result<std::optional<OdrElement>, OpenDriveExportError> road_object_record(
    ExportContext& context, const core::Road& road, const core::MapObject& object);

}  // namespace korvane::opendrive
