// Writes the OpenDRIVE document of a built map to a file, whole; shared by the OpenDRIVE and
// CARLA package exports.
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/options.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::opendrive {

// The file is created or truncated (its folder must exist) and holds the whole text, or the
// export fails before it is opened. Returns the export's trace with `path` in its files; a
// failed write is "{path}: {the system's description} (os error {n})".
support::Result<trace::ExportTrace, OpenDriveExportError> write_opendrive_file(
    const core::Map& map, const std::string& path, const OpenDriveOptions& options);

}  // namespace korvane::opendrive
