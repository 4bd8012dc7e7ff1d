#include "opendrive/opendrive_file.hpp"

#include <cerrno>
#include <cstdio>

#include "opendrive/write_opendrive.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "trace/trace_error.hpp"

namespace korvane::opendrive {

namespace {

OpenDriveExportError write_failure(const std::string& path, int error_number) {
  return OpenDriveExportError::file(support::format("{}: {}", support::path_text(path),
                                                    trace::os_error_text(error_number)));
}

support::Result<void, OpenDriveExportError> write_whole(const std::string& path,
                                                        const std::string& text) {
  if (path.find('\0') != std::string::npos) {
    return support::fail(OpenDriveExportError::file(support::format(
        "{}: file name contained an unexpected NUL byte", support::path_text(path))));
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return support::fail(write_failure(path, errno));
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
  const int write_error = written == text.size() ? 0 : errno;
  const int close_error = std::fclose(file) == 0 ? 0 : errno;
  if (written != text.size()) return support::fail(write_failure(path, write_error));
  if (close_error != 0) return support::fail(write_failure(path, close_error));
  return {};
}

}  // namespace

support::Result<trace::ExportTrace, OpenDriveExportError> write_opendrive_file(
    const core::Map& map, const std::string& path, const OpenDriveOptions& options) {
  auto text = write_opendrive(map, options);
  if (!text) return support::fail(std::move(text).error());
  auto written = write_whole(path, text->xml);
  if (!written) return support::fail(std::move(written).error());
  text->trace.files.push_back(path);
  return std::move(text->trace);
}

}  // namespace korvane::opendrive
