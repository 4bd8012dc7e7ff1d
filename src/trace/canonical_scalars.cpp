/*
 * Writes the leaf values that records, lists and variants end in, and raises the fault for an
 * enumerator without a name.
 */
#include "support/fault.hpp"
#include "support/number.hpp"
#include "support/text_escape.hpp"
#include "trace/canonical_forms.hpp"
#include "trace/canonical_number.hpp"

namespace korvane::trace {

void unknown_enumerator() {
  support::raise_internal_fault("an enumeration value without a name", __FILE__, __LINE__);
}

void append_canonical(TextSink& sink, double value) {
  // The returned view may point into this buffer, so the buffer must live until the append is
  // done.
  NumberBuffer buffer;
  sink.append(canonical_number(value, buffer));
}

void append_canonical(TextSink& sink, bool value) { sink.append(value ? "true" : "false"); }

void append_canonical(TextSink& sink, std::uint64_t value) {
  std::string digits;
  support::append_uint(digits, value);
  sink.append(digits);
}

void append_canonical(TextSink& sink, std::uint32_t value) {
  // The cast selects the 64-bit overload; without it this function would call itself without end.
  append_canonical(sink, static_cast<std::uint64_t>(value));
}

void append_canonical(TextSink& sink, std::int32_t value) {
  std::string digits;
  support::append_int(digits, value);
  sink.append(digits);
}

void append_canonical(TextSink& sink, const std::string& text) {
  sink.append('"');
  support::escape_text(text, [&sink](std::string_view piece) { sink.append(piece); });
  sink.append('"');
}

}  // namespace korvane::trace
