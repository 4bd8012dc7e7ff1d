// The map's IR fingerprint: "sha256:" and the 64 lower-case hex digits of the SHA-256 of the
// catalogue's compact text. Every trace file and the dump carry it.
#pragma once

#include <string>
#include <string_view>

#include "core/map/map.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/ir_document.hpp"
#include "trace/trace_error.hpp"

namespace korvane::trace {

std::string ir_fingerprint(const IrCatalogue& catalogue);
// The same as ir_fingerprint(build_ir_catalogue(map)), without holding the catalogue.
std::string map_ir_fingerprint(const core::Map& map);

// Schema "korvane-ir/1", this program as generator, the catalogue and its fingerprint. With a
// `cancellation`, the stop is asked once the catalogue is made; a stopped document has no
// fingerprint (the caller asks the same cancellation and ends).
IrDocument ir_document_for_map(const core::Map& map,
                               support::Cancellation* cancellation = nullptr);

// Nothing when the catalogue as read still hashes to the document's fingerprint, compared byte
// for byte; else DigestMismatch with `path` (display text), the stated and the computed one.
support::Result<void, TraceError> verify_ir_fingerprint(const IrDocument& document,
                                                        std::string_view path);

}  // namespace korvane::trace
