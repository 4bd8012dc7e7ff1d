/*
 * Hashes a catalogue's text as it is written, so the whole text need not be held.
 * fingerprint_of_text joins a writer to a hasher, and the two public fingerprints differ only in
 * what they write; they agree only while both writers give the same bytes. Making a document and
 * verifying one both go through ir_fingerprint.
 */
#include "trace/ir_fingerprint.hpp"

#include <cstddef>
#include <string_view>

#include "support/json_writer.hpp"
#include "support/path_text.hpp"
#include "support/sha256.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_catalogue_json.hpp"

namespace korvane::trace {

namespace {

// The compact catalogue text `write(writer)` makes, hashed in order 64 KiB at a time as
// its runs are joined.
template <class Write>
std::string fingerprint_of_text(const Write& write) {
  support::Sha256 hasher;
  support::JsonWriter writer(support::JsonLayout::Compact);
  writer.drain_into(
      [](void* context, std::string_view text) {
        // The context is the hasher passed below; the two types must match.
        static_cast<support::Sha256*>(context)->update(text);
      },
      &hasher, std::size_t{1} << 16);
  write(writer);
  // Hashes the tail still held by the writer, which would otherwise be missing from the digest. It
  // must come after write and before finish.
  hasher.update(writer.take());
  return support::sha256_text(hasher.finish());
}

}  // namespace

std::string ir_fingerprint(const IrCatalogue& catalogue) {
  return fingerprint_of_text(
      [&](support::JsonWriter& writer) { write_ir_catalogue_in_runs(catalogue, writer); });
}

std::string map_ir_fingerprint(const core::Map& map) {
  return fingerprint_of_text(
      [&](support::JsonWriter& writer) { write_map_catalogue_in_runs(map, writer); });
}

IrDocument ir_document_for_map(const core::Map& map, support::Cancellation* cancellation) {
  IrDocument document;
  document.schema = kIrSchema;
  document.generator = korvane_generator();
  document.catalogue = build_ir_catalogue(map);
  if (cancellation != nullptr && cancellation->stop_requested_now()) return document;
  document.fingerprint = ir_fingerprint(document.catalogue);
  return document;
}

support::Result<void, TraceError> verify_ir_fingerprint(const IrDocument& document,
                                                        std::string_view path) {
  // Only the catalogue is hashed, so a changed generator does not show here.
  std::string computed = ir_fingerprint(document.catalogue);
  if (computed == document.fingerprint) return {};
  return support::fail(TraceError{TraceError::DigestMismatch{
      support::path_text(path), document.fingerprint, std::move(computed)}});
}

}  // namespace korvane::trace
