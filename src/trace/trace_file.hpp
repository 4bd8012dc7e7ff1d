// A trace file as read back: what an export wrote about its files and the map elements behind
// what it wrote. Values are kept exactly as written; the words (direction, relations) and the
// digests are the caller's to check.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_reader.hpp"
#include "support/result.hpp"
#include "trace/generator.hpp"
#include "trace/trace_error.hpp"

namespace korvane::trace {

inline constexpr std::string_view kTraceSchema = "korvane-trace/1";

// An output file, by its path relative to the trace file's folder, and its digest text.
struct FileDigest {
  std::string path;
  std::string sha256;

  friend bool operator==(const FileDigest&, const FileDigest&) = default;
};

// One written element: the map element, the format's reference, the relation word and an
// optional role (an empty role is a role).
struct LinkRecord {
  std::string ir;
  std::string ref;
  std::string rel;
  std::optional<std::string> role;

  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

struct TraceFile {
  std::string schema;
  Generator generator;
  std::string format;
  std::string direction;
  std::string ir_fingerprint;
  std::vector<FileDigest> files;
  std::vector<LinkRecord> links;
  std::string digest;

  // The readable text (trace_file_text) written to `path` in one operation, the file created
  // or truncated; Io with the path when that fails.
  support::Result<void, TraceError> write(std::string_view path) const;

  // Hashes every listed file again, in list order, each `path` joined onto the folder of
  // `trace_path` (an absolute one stands for itself): the first that cannot be read gives its
  // Io, the first that differs FileChanged. Only regular files are read.
  support::Result<void, TraceError> check_files(std::string_view trace_path) const;

  friend bool operator==(const TraceFile&, const TraceFile&) = default;
};

// "sha256:..." of the record's compact text, written with `digest` as the empty text: the
// values decide it, not the layout of any file.
std::string trace_file_digest(const TraceFile& record);

// The record in the readable layout and a line feed, as TraceFile::write writes it.
std::string trace_file_text(const TraceFile& record);

// The whole text of a trace file read from `path` (display text for messages), then checked
// in this order: the schema (Schema), the digest (DigestMismatch), the direction and every
// link's relation in list order (Json "unknown direction `{}`", "unknown relation `{}`").
support::Result<TraceFile, TraceError> read_trace_file(std::string_view text,
                                                       std::string_view path);

// The whole text of a trace file: one TraceFile record (an object, or the array of its eight
// values in order) and nothing after it but white space.
support::Result<TraceFile, support::JsonError> read_trace_record(std::string_view text);

// The lists at the reader ("a sequence" of "struct FileDigest" / "struct LinkRecord"); the
// reader is left after them.
support::Result<std::vector<FileDigest>, support::JsonError> read_file_digests(
    support::JsonReader& reader);
support::Result<std::vector<LinkRecord>, support::JsonError> read_link_records(
    support::JsonReader& reader);

support::Result<void, support::JsonError> read_json(support::JsonReader& reader, FileDigest& out);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, LinkRecord& out);

}  // namespace korvane::trace
