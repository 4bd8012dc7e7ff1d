// The two texts of a trace record: the compact one its digest hashes and the readable one
// written to disk.
#include "support/json_writer.hpp"
#include "support/sha256.hpp"
#include "trace/ir_catalogue_json.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

namespace {

using support::JsonLayout;
using support::JsonWriter;

void write_record(const TraceFile& record, std::string_view digest, JsonWriter& w) {
  w.begin_object();
  w.key("schema").string(record.schema);
  write_generator(record.generator, w.key("generator"));
  w.key("format").string(record.format);
  w.key("direction").string(record.direction);
  w.key("ir_fingerprint").string(record.ir_fingerprint);
  w.key("files").begin_array();
  for (const FileDigest& file : record.files) {
    w.begin_object();
    w.key("path").string(file.path);
    w.key("sha256").string(file.sha256);
    w.end_object();
  }
  w.end_array();
  w.key("links").begin_array();
  for (const LinkRecord& link : record.links) {
    w.begin_object();
    w.key("ir").string(link.ir);
    w.key("ref").string(link.ref);
    w.key("rel").string(link.rel);
    if (link.role) w.key("role").string(*link.role);
    w.end_object();
  }
  w.end_array();
  w.key("digest").string(digest);
  w.end_object();
}

}  // namespace

std::string trace_file_digest(const TraceFile& record) {
  JsonWriter writer(JsonLayout::Compact);
  write_record(record, "", writer);
  return support::sha256_text(support::sha256(writer.text()));
}

std::string trace_file_text(const TraceFile& record) {
  JsonWriter writer(JsonLayout::Readable);
  write_record(record, record.digest, writer);
  std::string text = writer.take();
  text += '\n';
  return text;
}

support::Result<void, TraceError> TraceFile::write(std::string_view path) const {
  if (auto written = support::write_whole_file(path, trace_file_text(*this)); !written) {
    return support::fail(TraceError::file(path, written.error()));
  }
  return {};
}

}  // namespace korvane::trace
