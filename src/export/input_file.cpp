/*
 * Reads a file whole and returns its text only if it is UTF-8, turning either failure into an
 * error made with the path.
 */
#include "export/input_file.hpp"

#include <utility>

#include "support/file_io.hpp"
#include "support/utf8.hpp"

namespace korvane::exports {

support::Result<std::string, ExportError> read_input_text(std::string_view path) {
  auto content = support::read_whole_file(path, support::FileKinds::RegularOnly);
  if (!content) return support::fail(ExportError::file(path, content.error()));
  // Checked after the read's own failure, since only a successful read has content.
  if (!support::is_utf8(*content)) {
    return support::fail(ExportError::file(path, "the file is not UTF-8 text"));
  }
  return std::move(content).value();
}

}  // namespace korvane::exports
