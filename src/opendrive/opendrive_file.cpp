/*
 * Renders the whole map to text in memory, then writes it to disk and hands back the export's
 * trace.
 */
#include "opendrive/opendrive_file.hpp"

#include "opendrive/write_opendrive.hpp"
#include "support/file_io.hpp"

namespace korvane::opendrive {


support::Result<trace::ExportTrace, OpenDriveExportError> write_opendrive_file(
    const core::Map& map, const std::string& path, const OpenDriveOptions& options) {
  auto text = write_opendrive(map, options);
  if (!text) return support::fail(std::move(text).error());
  if (auto written = support::write_whole_file(path, text->xml); !written) {
    return support::fail(OpenDriveExportError::file(written.error().message(path)));
  }
  // Reached only once the write has succeeded, so a failed path is not recorded.
  text->trace.files.push_back(path);
  return std::move(text->trace);
}

}  // namespace korvane::opendrive
