/*
 * Reads or hashes one regular file and turns each failure into a TraceError that carries the path.
 * read_text_file holds the whole content to check it, while hash_file streams it through a fixed
 * buffer.
 */
#include "trace/file_reading.hpp"

#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/sha256.hpp"
#include "support/utf8.hpp"

namespace korvane::trace {

support::Result<std::string, TraceError> read_text_file(std::string_view path) {
  auto content = support::read_whole_file(path, support::FileKinds::RegularOnly);
  if (!content) return support::fail(TraceError::file(path, content.error()));
  if (!support::is_utf8(*content)) {
    return support::fail(TraceError{
        TraceError::Io{support::format("{}: the file is not UTF-8 text", support::path_text(path))}});
  }
  // The mark is itself valid UTF-8, so it passes the check above and has to be removed separately.
  if (content->starts_with(support::kUtf8ByteOrderMark)) {
    content->erase(0, support::kUtf8ByteOrderMark.size());
  }
  return std::move(content).value();
}

support::Result<std::string, TraceError> hash_file(std::string_view path) {
  auto file = support::ReadableFile::open(path, support::FileKinds::RegularOnly);
  if (!file) return support::fail(TraceError::file(path, file.error()));
  support::Sha256 hash;
  char buffer[8192];
  while (true) {
    auto n = file->read(buffer);
    if (!n) return support::fail(TraceError::file(path, n.error()));
    // Zero bytes read means the end of the file; an empty file gets the digest of no bytes.
    if (*n == 0) break;
    hash.update(std::string_view(buffer, *n));
  }
  return support::sha256_text(hash.finish());
}

}  // namespace korvane::trace
