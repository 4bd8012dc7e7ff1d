// Where the files a trace lists are looked for: its folder, and listed paths joined onto it.
#pragma once

#include <string>
#include <string_view>

namespace korvane::trace {

// The trace path without its last part; "." when that leaves nothing ("map.trace.json"), "/"
// for a file in the root.
std::string trace_folder(std::string_view trace_path);

// `path` under `folder`, or `path` itself when it is absolute.
std::string join_to_folder(std::string_view folder, std::string_view path);

}  // namespace korvane::trace
