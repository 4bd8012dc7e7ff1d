// Reading an IR dump back: lenient about layout (keys in any order, the catalogue's keys before,
// between or after the document's own, unknown keys passed over, every record also as an array
// of its values), strict about types (a number is never a text, a decimal never a count).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json_error.hpp"
#include "support/json_value.hpp"
#include "support/result.hpp"
#include "trace/ir_document.hpp"
#include "trace/trace_error.hpp"

namespace korvane::trace {

// The catalogue from the document's kept-aside key and value pairs, in document order: values
// decoded as their keys come (a catalogue key given twice is refused once its first value
// decoded), then the absent required keys in catalogue order, `geometry` last; the seven lists
// from `sites` on are empty when absent; keys that are no catalogue name are passed over.
// The message has no position.
support::Result<IrCatalogue, std::string> ir_catalogue_reader(
    const std::vector<support::JsonMember>& pairs);

// The whole text of a dump. `schema`, `generator` and `fingerprint` are read from the text and
// their faults placed where they stand; every other key is kept aside as a value tree. At the
// closing brace the absent document keys are reported in that order, then the catalogue is
// decoded, both placed at the brace; then only white space may follow.
support::Result<IrDocument, support::JsonError> parse_ir_document(std::string_view text);

// parse_ir_document (Json "{path}: {message}"), then the schema compared with "korvane-ir/1"
// (Schema), then verify_ir_fingerprint (DigestMismatch). `path` is the display text.
support::Result<IrDocument, TraceError> read_ir_document(std::string_view text,
                                                         std::string_view path);

}  // namespace korvane::trace
