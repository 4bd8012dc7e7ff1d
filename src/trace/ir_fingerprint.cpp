#include "trace/ir_fingerprint.hpp"

#include "support/path_text.hpp"
#include "support/sha256.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_catalogue_json.hpp"

namespace korvane::trace {

std::string ir_fingerprint(const IrCatalogue& catalogue) {
  return support::sha256_text(support::sha256(ir_catalogue_json(catalogue)));
}

IrDocument ir_document_for_map(const core::Map& map) {
  IrDocument document;
  document.schema = kIrSchema;
  document.generator = korvane_generator();
  document.catalogue = build_ir_catalogue(map);
  document.fingerprint = ir_fingerprint(document.catalogue);
  return document;
}

support::Result<void, TraceError> verify_ir_fingerprint(const IrDocument& document,
                                                        std::string_view path) {
  std::string computed = ir_fingerprint(document.catalogue);
  if (computed == document.fingerprint) return {};
  return support::fail(TraceError{TraceError::DigestMismatch{
      support::path_text(path), document.fingerprint, std::move(computed)}});
}

}  // namespace korvane::trace
