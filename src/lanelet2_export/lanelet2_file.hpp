// The Lanelet2 export as one file of the export contract (export/export_output.hpp).
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

// One file at `path` holding lanelet2_osm's text, written into the file as it is made; format
// "lanelet2". A Lanelet2Error becomes the export's error with the same sentence. The
// cancellation (none: never) is asked as lanelet2_osm asks it and by write_export.
support::Result<exports::ExportOutput, exports::ExportError> write_lanelet2(
    const core::Map& map, std::string path, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::lanelet2_export
