// Reading the files the trace layer is handed or pointed at. Every failure is Io with the path
// as given ("{path}: ...").
#pragma once

#include <string>
#include <string_view>

#include "support/file_io.hpp"
#include "support/result.hpp"
#include "trace/trace_error.hpp"

namespace korvane::trace {

// The whole file as text; content that is not UTF-8 is "{path}: the file is not UTF-8 text".
// With RegularOnly (for files a trace names, which are outside input) anything but a regular
// file is refused at once rather than read.
support::Result<std::string, TraceError> read_text_file(
    std::string_view path, support::FileKinds kinds = support::FileKinds::Any);

// "sha256:" and the digest of the file's bytes, read in chunks of 8192 bytes. Only a regular
// file is read: a pipe or a device named by a trace would block or never end.
support::Result<std::string, TraceError> hash_file(std::string_view path);

}  // namespace korvane::trace
