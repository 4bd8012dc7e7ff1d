// Writes the Lanelet2 export of a built map to a file, whole.
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::lanelet2_export {

// The file is created or truncated (its folder must exist) once the whole text is made, or
// the export fails before it is opened. Returns the export's trace with `path` in its files;
// a failed write is Io "{path}: {the system's description} (os error {n})".
support::Result<trace::ExportTrace, Lanelet2Error> write_lanelet2_file(const core::Map& map,
                                                                       const std::string& path);

}  // namespace korvane::lanelet2_export
