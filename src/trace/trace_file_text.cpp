// The two texts of a trace record: the compact one its digest hashes and the readable one
// written to disk, from a record read back or straight from an export's trace.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_io.hpp"
#include "support/json_writer.hpp"
#include "support/sha256.hpp"
#include "support/text_sink.hpp"
#include "support/threads.hpp"
#include "trace/build_trace_file.hpp"
#include "trace/ir_catalogue_json.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

namespace {

using support::JsonLayout;
using support::JsonWriter;

constexpr std::size_t kDrainBytes = std::size_t{1} << 16;

// The record's values in order; `links` gives each link's ir, ref, rel and role.
struct RecordHead {
  std::string_view schema;
  const Generator& generator;
  std::string_view format;
  std::string_view direction;
  std::string_view ir_fingerprint;
  std::span<const FileDigest> files;
};

void write_link(std::string_view ir, std::string_view ref, std::string_view rel,
                std::optional<std::string_view> role, JsonWriter& w) {
  w.begin_object();
  w.key("ir").string(ir);
  w.key("ref").string(ref);
  w.key("rel").string(rel);
  if (role) w.key("role").string(*role);
  w.end_object();
}

void write_link(const LinkRecord& link, JsonWriter& w) {
  write_link(link.ir, link.ref, link.rel, link.role, w);
}

// The record up to its links, the links array left open.
void write_head(const RecordHead& head, JsonWriter& w) {
  w.begin_object();
  w.key("schema").string(head.schema);
  write_generator(head.generator, w.key("generator"));
  w.key("format").string(head.format);
  w.key("direction").string(head.direction);
  w.key("ir_fingerprint").string(head.ir_fingerprint);
  w.key("files").begin_array();
  for (const FileDigest& file : head.files) {
    w.begin_object();
    w.key("path").string(file.path);
    w.key("sha256").string(file.sha256);
    w.end_object();
  }
  w.end_array();
  w.key("links").begin_array();
}

// The rest after the links.
void write_tail(std::string_view digest, JsonWriter& w) {
  w.end_array();
  w.key("digest").string(digest);
  w.end_object();
}

template <class Link>
void write_record(const RecordHead& head, std::span<const Link> links, std::string_view digest,
                  JsonWriter& w) {
  write_head(head, w);
  for (const Link& link : links) write_link(link, w);
  write_tail(digest, w);
}

RecordHead head_of(const TraceFile& record) {
  return {record.schema,    record.generator,      record.format,
          record.direction, record.ir_fingerprint, record.files};
}

// The digest of the compact text, hashed as it is written.
template <class Link>
std::string record_digest(const RecordHead& head, std::span<const Link> links) {
  support::Sha256Sink hash;
  JsonWriter writer(JsonLayout::Compact);
  writer.drain_into(hash, kDrainBytes);
  write_record(head, links, "", writer);
  hash.append(writer.take());
  return support::sha256_text(hash.finish());
}

}  // namespace

std::string trace_file_digest(const TraceFile& record) {
  return record_digest(head_of(record), std::span<const LinkRecord>(record.links));
}

std::string trace_file_text(const TraceFile& record) {
  JsonWriter writer(JsonLayout::Readable);
  write_record(head_of(record), std::span<const LinkRecord>(record.links), record.digest, writer);
  std::string text = writer.take();
  text += '\n';
  return text;
}

// Links a run formats at a time, in both layouts.
constexpr std::size_t kRunLinks = 256;

// The compact text hashed for the digest and the readable one written are made together, the
// links formatted in runs on several threads and joined in order; the digest comes last in
// the readable text, so that it is known by the time it is written.
void write_export_trace_text(const ExportTrace& trace, std::string_view ir_fingerprint,
                             std::span<const FileDigest> files, support::TextSink& out) {
  const Generator generator = korvane_generator();
  const RecordHead head{kTraceSchema,
                        generator,
                        trace.format,
                        trace.imported ? "import" : "export",
                        ir_fingerprint,
                        files};
  support::Sha256Sink hash;
  JsonWriter compact(JsonLayout::Compact);
  compact.drain_into(hash, kDrainBytes);
  JsonWriter readable(JsonLayout::Readable);
  readable.drain_into(out, kDrainBytes);
  write_head(head, compact);
  write_head(head, readable);
  struct Texts {
    std::string compact;
    std::string readable;
  };
  const JsonWriter compact_run = compact.elements_writer();
  const JsonWriter readable_run = readable.elements_writer();
  const LinkList& links = trace.links;
  support::runs_in_order<Texts>(
      links.size(), kRunLinks,
      [&](std::size_t begin, std::size_t end) {
        JsonWriter c = compact_run;
        JsonWriter r = readable_run;
        for (std::size_t k = begin; k < end; ++k) {
          const TraceLink link = links[k];
          const std::string ir = link.ir.text();
          const std::string_view rel = link_rel_word(link.rel);
          write_link(ir, link.ref, rel, link.role, c);
          write_link(ir, link.ref, rel, link.role, r);
        }
        return Texts{c.take(), r.take()};
      },
      [&](const Texts& texts) {
        compact.join_elements(texts.compact);
        readable.join_elements(texts.readable);
        return true;
      });
  write_tail("", compact);
  hash.append(compact.take());
  write_tail(support::sha256_text(hash.finish()), readable);
  out.append(readable.take());
  out.append('\n');
}

support::Result<void, TraceError> TraceFile::write(std::string_view path) const {
  if (auto written = support::write_whole_file(path, trace_file_text(*this)); !written) {
    return support::fail(TraceError::file(path, written.error()));
  }
  return {};
}

}  // namespace korvane::trace
