/*
 * Compares a trace's listed files with what is on disk now, stopping at the first that cannot be
 * hashed or differs; an empty list passes.
 */
#include "support/path_text.hpp"
#include "trace/file_reading.hpp"
#include "trace/trace_file.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::trace {

support::Result<void, TraceError> TraceFile::check_files(std::string_view trace_path) const {
  const std::string folder = trace_folder(trace_path);
  for (const FileDigest& file : files) {
    const std::string joined = join_to_folder(folder, file.path);
    auto digest = hash_file(joined);
    if (!digest) return support::fail(std::move(digest).error());
    // The digests are compared exactly as written, without bringing the recorded one to a common
    // form first.
    if (*digest != file.sha256) {
      return support::fail(TraceError{
          TraceError::FileChanged{support::path_text(trace_path), support::path_text(joined)}});
    }
  }
  return {};
}

}  // namespace korvane::trace
