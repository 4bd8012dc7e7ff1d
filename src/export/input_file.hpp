// A file an export reads besides the map (a scenario), read whole as text. Only a regular file
// is read (a pipe named here would block the export until something wrote to it), and so is
// at most support::kMaxWholeFileBytes. Its failures are File errors naming the path:
// "{path}: No such file or directory (os error 2)", "{path}: not a regular file",
// "{path}: the file is not UTF-8 text".
#pragma once

#include <string>
#include <string_view>

#include "export/export_error.hpp"
#include "support/result.hpp"

namespace korvane::exports {

support::Result<std::string, ExportError> read_input_text(std::string_view path);

}  // namespace korvane::exports
