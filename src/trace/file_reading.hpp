// Reading the files the trace layer is handed or pointed at. Every failure is Io with the path
// as given ("{path}: ...").
#pragma once

#include <string>
#include <string_view>

#include "support/file_io.hpp"
#include "support/result.hpp"
#include "trace/trace_error.hpp"

namespace korvane::trace {

// The whole file as text, without the UTF-8 byte-order mark it may start with; content that
// is not UTF-8 is "{path}: the file is not UTF-8 text".
// Anything but a regular file is refused at once rather than read (a device or a pipe would
// never end or block), and so is a file larger than support::kMaxWholeFileBytes (2 GiB).
support::Result<std::string, TraceError> read_text_file(std::string_view path);

// "sha256:" and the digest of the file's bytes, read in chunks of 8192 bytes. Only a regular
// file is read: a pipe or a device named by a trace would block or never end.
support::Result<std::string, TraceError> hash_file(std::string_view path);

}  // namespace korvane::trace
