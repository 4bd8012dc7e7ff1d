/*
 * Reads trace records from JSON by tables that tie each key to a struct member. The record readers
 * hand their table to the support library, and the two list readers share read_list, whose
 * elements have their own read_json overloads in this namespace. Only the shape of the text is
 * judged here; whether the values make sense is decided by read_trace_file.
 */
#include "trace/trace_file.hpp"

#include "support/json_record.hpp"

namespace korvane::trace {

namespace {

using support::FieldPresence;
using support::JsonError;
using support::JsonReader;
using support::read_member;
using support::Result;

constexpr support::JsonField kFileDigestFields[] = {
    {"path", FieldPresence::Required, &read_member<&FileDigest::path>},
    {"sha256", FieldPresence::Required, &read_member<&FileDigest::sha256>},
};
constexpr support::JsonRecordSpec kFileDigest{"FileDigest", kFileDigestFields};

// The role is the one optional field, matching write_link, which leaves the key out when a link
// has none.
constexpr support::JsonField kLinkRecordFields[] = {
    {"ir", FieldPresence::Required, &read_member<&LinkRecord::ir>},
    {"ref", FieldPresence::Required, &read_member<&LinkRecord::ref>},
    {"rel", FieldPresence::Required, &read_member<&LinkRecord::rel>},
    {"role", FieldPresence::Optional, &read_member<&LinkRecord::role>},
};
constexpr support::JsonRecordSpec kLinkRecord{"LinkRecord", kLinkRecordFields};

// The rows follow the order in which write_head and write_tail emit the keys. The order counts,
// because a record may also arrive as a bare array of its eight values, with no keys to tell them
// apart.
constexpr support::JsonField kTraceFileFields[] = {
    {"schema", FieldPresence::Required, &read_member<&TraceFile::schema>},
    {"generator", FieldPresence::Required, &read_member<&TraceFile::generator>},
    {"format", FieldPresence::Required, &read_member<&TraceFile::format>},
    {"direction", FieldPresence::Required, &read_member<&TraceFile::direction>},
    {"ir_fingerprint", FieldPresence::Required, &read_member<&TraceFile::ir_fingerprint>},
    {"files", FieldPresence::Required, &read_member<&TraceFile::files>},
    {"links", FieldPresence::Required, &read_member<&TraceFile::links>},
    {"digest", FieldPresence::Required, &read_member<&TraceFile::digest>},
};
constexpr support::JsonRecordSpec kTraceFile{"TraceFile", kTraceFileFields};

template <class T>
Result<std::vector<T>, JsonError> read_list(JsonReader& reader) {
  std::vector<T> list;
  if (auto read = support::read_json(reader, list); !read) {
    return support::fail(std::move(read).error());
  }
  return list;
}

}  // namespace

Result<void, JsonError> read_json(JsonReader& reader, FileDigest& out) {
  return support::read_record(reader, kFileDigest, &out);
}

Result<void, JsonError> read_json(JsonReader& reader, LinkRecord& out) {
  return support::read_record(reader, kLinkRecord, &out);
}

Result<std::vector<FileDigest>, JsonError> read_file_digests(JsonReader& reader) {
  return read_list<FileDigest>(reader);
}

Result<std::vector<LinkRecord>, JsonError> read_link_records(JsonReader& reader) {
  return read_list<LinkRecord>(reader);
}

Result<TraceFile, JsonError> read_trace_record(std::string_view text) {
  JsonReader reader(text);
  auto record = support::read_record_as<TraceFile>(reader, kTraceFile);
  if (!record) return record;
  // Reading the record does not look at what follows it, so `{...} x` gets this far and is refused
  // by finish.
  if (auto rest = reader.finish(); !rest) return support::fail(std::move(rest).error());
  return record;
}

}  // namespace korvane::trace
