// The IR document as JSON: the compact catalogue text the fingerprint hashes, and the readable
// dump. Both write the same keys in the same order with the same null and left-out rules;
// only the layout differs.
#pragma once

#include <optional>
#include <string>

#include "core/map/map.hpp"
#include "support/cancellation.hpp"
#include "support/json_writer.hpp"
#include "support/text_sink.hpp"
#include "trace/ir_document.hpp"

namespace korvane::trace {

// The catalogue alone as one compact object, without a line feed.
std::string ir_catalogue_json(const IrCatalogue& catalogue);
// The same object at the writer's next value, for a writer set up by the caller.
void write_ir_catalogue(const IrCatalogue& catalogue, support::JsonWriter& writer);

// The same compact object, the top-level lists formatted on several threads in runs of
// elements joined in order: the same bytes, with only a few runs per thread in hand at once.
// `writer` must be compact.
void write_ir_catalogue_in_runs(const IrCatalogue& catalogue, support::JsonWriter& writer);

// The same bytes as write_ir_catalogue_in_runs of build_ir_catalogue(map), each entry made
// in its run and dropped once written: the whole catalogue is never held.
void write_map_catalogue_in_runs(const core::Map& map, support::JsonWriter& writer);

// Writes the catalogue's members, `metadata` to `geometry`, into the object the writer has
// open; opens and closes no object of its own.
void format_ir_document(const IrCatalogue& catalogue, support::JsonWriter& writer);

// The readable dump: `schema`, `generator` and `fingerprint`, then the catalogue's members,
// in one object, and a line feed after its closing brace.
std::string ir_dump_text(const IrDocument& document);
// The same text into `out` as it is written. With a cancellation, asked every so many entries
// (on the caller's thread): told to stop, the entries left are not written, and what went to
// `out` is no dump (the caller sees the stop in the cancellation). Gives the first number that
// JSON holds none for (written null), naming the road, lane, structure or grade separation
// it is of, or the map's origin: a dump that holds one is no dump to keep.
std::optional<support::JsonUnwritten> write_ir_dump(const IrDocument& document,
                                                    support::TextSink& out,
                                                    support::Cancellation* cancellation = nullptr);

// The generator object at the writer's next value: `name`, then `version`.
void write_generator(const Generator& generator, support::JsonWriter& writer);

}  // namespace korvane::trace
