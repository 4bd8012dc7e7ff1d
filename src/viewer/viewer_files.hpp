// The files a viewer reads: a whole file as text, and the regular files of a directory. Every
// failure is ViewerError::Message "{path}: {what}", the path as the caller passed it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// The whole file, which must be a regular file holding UTF-8 text: "{path}: not a regular
// file" (a pipe or device is refused before it is read: it could block or never end),
// "{path}: {the system's description} (os error {n})", "{path}: the file is not UTF-8 text".
support::Result<std::string, ViewerError> read_text_file(std::string_view path);

// The paths (the directory joined with the name) of the regular files directly inside the
// directory, symbolic links to regular files included, sorted by the names' bytes ("A.xml"
// before "a.xml" before "b.xml"). Entries whose metadata cannot be read, directories and
// links to them are left out. Failing to open or walk the directory is
// "{directory}: {the system's description} (os error {n})".
support::Result<std::vector<std::string>, ViewerError> list_directory_files(
    std::string_view directory);

}  // namespace korvane::viewer
