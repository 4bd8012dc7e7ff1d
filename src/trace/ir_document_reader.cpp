/*
 * Turns the text of a dump into an IrDocument with one forward pass and a later decode of what was
 * put by. parse_ir_document reads three keys straight into the document and gathers the other
 * pairs as value trees, which ir_catalogue_reader decodes once the closing brace is reached.
 * read_ir_document runs that parse, then compares the schema, and hashes the catalogue last, so a
 * dump of another schema is refused before its fingerprint is looked at.
 */
#include "trace/ir_document_reader.hpp"

#include "support/json_messages.hpp"
#include "support/json_record.hpp"
#include "support/path_text.hpp"
#include "trace/ir_fingerprint.hpp"

namespace korvane::trace {

namespace {

using support::JsonError;
using support::JsonKind;
using support::JsonReader;
using support::Result;

// The three keys read straight from the text, in the order their absence is reported.
enum DocumentKey : std::size_t { kSchema, kGenerator, kFingerprint, kDocumentKeys };
// Indexed by DocumentKey: the names must stay in the enumerators' order, because a position found
// here is cast back to the enum.
constexpr std::string_view kDocumentKeyNames[] = {"schema", "generator", "fingerprint"};

Result<void, JsonError> read_document_value(JsonReader& reader, DocumentKey key,
                                            IrDocument& document) {
  switch (key) {
    case kSchema:
      return support::read_json(reader, document.schema);
    case kGenerator:
      return read_json(reader, document.generator);
    // The fingerprint is read below the switch, so each path returns a value. kDocumentKeys is a
    // count, and the caller's bound check keeps it from arriving here.
    case kFingerprint:
    case kDocumentKeys:
      break;
  }
  return support::read_json(reader, document.fingerprint);
}

}  // namespace

Result<IrDocument, JsonError> parse_ir_document(std::string_view text) {
  JsonReader reader(text);
  auto kind = reader.peek();
  if (!kind) return support::fail(std::move(kind).error());
  if (*kind != JsonKind::Object) {
    return support::fail(support::invalid_type_at(reader, "struct IrDocument"));
  }
  if (auto opened = reader.begin_object(); !opened) return support::fail(std::move(opened).error());
  IrDocument document;
  bool seen[kDocumentKeys] = {};
  std::vector<support::JsonMember> kept_aside;
  while (true) {
    auto key = reader.next_key();
    if (!key) return support::fail(std::move(key).error());
    if (!*key) break;
    // A linear search: "generator" stops at 1, while a key that is none of the three runs on to
    // kDocumentKeys, which means "keep aside".
    std::size_t which = 0;
    while (which < kDocumentKeys && kDocumentKeyNames[which] != (*key)->text) ++which;
    // Checked before the colon is read, so the fault stands at the end of the second key whatever
    // follows it. Repeated catalogue keys are not caught here: both pairs are kept, for
    // ir_catalogue_reader to judge.
    if (which < kDocumentKeys && seen[which]) {
      return support::fail(
          reader.error_at((*key)->end, support::duplicate_field_message((*key)->text)));
    }
    if (auto colon = reader.read_colon(); !colon) return support::fail(std::move(colon).error());
    if (which < kDocumentKeys) {
      seen[which] = true;
      auto read = read_document_value(reader, static_cast<DocumentKey>(which), document);
      if (!read) return support::fail(std::move(read).error());
      continue;
    }
    auto value = support::read_json_value(reader);
    if (!value) return support::fail(std::move(value).error());
    kept_aside.push_back({std::move((*key)->text), std::move(value).value()});
  }
  // Taken before finish() reads on. The reader stands just past the brace: with the brace at
  // offset 41, offset() is 42 and close is 41.
  const std::size_t close = reader.offset() - 1;
  for (std::size_t key = 0; key < kDocumentKeys; ++key) {
    if (!seen[key]) {
      return support::fail(
          reader.error_at(close, support::missing_field_message(kDocumentKeyNames[key])));
    }
  }
  auto catalogue = ir_catalogue_reader(kept_aside);
  if (!catalogue) return support::fail(reader.error_at(close, std::move(catalogue).error()));
  document.catalogue = std::move(catalogue).value();
  if (auto rest = reader.finish(); !rest) return support::fail(std::move(rest).error());
  return document;
}

Result<IrDocument, TraceError> read_ir_document(std::string_view text, std::string_view path) {
  auto document = parse_ir_document(text);
  if (!document) return support::fail(TraceError::json(path, document.error()));
  if (document->schema != kIrSchema) {
    return support::fail(TraceError{TraceError::Schema{std::string(kIrSchema),
                                                       support::path_text(path),
                                                       document->schema}});
  }
  if (auto verified = verify_ir_fingerprint(*document, path); !verified) {
    return support::fail(std::move(verified).error());
  }
  return std::move(document).value();
}

}  // namespace korvane::trace
