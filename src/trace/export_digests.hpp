// The `files` of an export's trace: each written file by its place relative to the trace
// file's folder, with the digest of its bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "trace/trace_error.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

// For each file in order: the folder and the file canonicalised (a file not written yet through
// its folder; each as given when the system cannot); when the folder's parts lead the file's,
// what follows them, else the whole file path; its parts as text joined with "/", a root
// giving a leading "/", "." parts left out and ".." parts kept (a path given back
// uncanonicalised names another file without them). The digest is of the file as the export
// named it; the first that cannot be hashed ends it.
support::Result<std::vector<FileDigest>, TraceError> digest_export_files(
    std::string_view trace_path, const std::vector<std::string>& files);

// The path text digest_export_files lists for `file` beside the trace at `trace_path`.
std::string listed_file_path(std::string_view trace_path, std::string_view file);

// The path text digest_export_files lists for `file` under `folder`, both already
// canonicalised as far as the system could.
std::string relative_file_text(std::string_view folder, std::string_view file);

}  // namespace korvane::trace
