/*
 * Turns OpenDRIVE elements into XML text, as one string or in runs sent to a sink. Both ways go
 * through OdrTextOut, which passes each call to an XmlWriter and remembers the first real that is
 * not finite instead of stopping. That failure has to be asked for: write_odr_xml does so before
 * it takes the text, the stream writer in written(). OdrStreamWriter sends the declaration and
 * opens the root on construction, so finish() must be called last to close the root and send what
 * is still held.
 */
#include "opendrive/document_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"
#include "support/xml_writer.hpp"

namespace korvane::opendrive {

namespace {

constexpr support::XmlStyle kStyle{
    .indent = {},
    .line_breaks = false,
    .self_close_empty = true,
    .space_before_self_close = true,
    .escapes = {.greater_than = true, .apostrophe = false, .whitespace = true},
};

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Most reals of a document are a positive zero: its text as it stands, without formatting.
constexpr std::string_view kPositiveZero = "0.00000000000000000e0";

}  // namespace

void append_odr_real(std::string& out, double value) {
  KORVANE_ASSERT(std::isfinite(value), "an OpenDRIVE real that is not finite");
  // -0.0 compares equal to 0, so the sign bit is asked too: a negative zero is formatted below and
  // becomes -0.00000000000000000e0.
  if (value == 0 && !std::signbit(value)) {
    out.append(kPositiveZero);
    return;
  }
  // The longest text takes 25 characters: a sign, a digit, the point, 17 decimals, the e, its sign
  // and three exponent digits.
  char buffer[40];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
  KORVANE_ASSERT(ec == std::errc(), "a real that does not fit its buffer");
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  out.append(text.substr(0, e + 1));
  // to_chars gives the exponent a sign and at least two digits, so e+02 becomes e2 and e-01
  // becomes e-1. The last digit is kept even when it is 0, which turns e+00 into e0.
  std::string_view exponent = text.substr(e + 1);
  if (exponent.front() == '+') {
    exponent.remove_prefix(1);
  } else if (exponent.front() == '-') {
    out += '-';
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  out.append(exponent);
}

OdrTextOut::OdrTextOut() : xml_(kStyle, 1 << 16) {}

support::Result<void, OdrWriteError> OdrTextOut::failure() const {
  if (failure_) return support::fail(*failure_);
  return {};
}

void OdrTextOut::do_open(std::string_view name) {
  xml_.start_element(name);
  // A view, not a copy: the name's characters must outlive the writing of the element's
  // attributes, as do_real puts them in its failure.
  element_ = name;
}

void OdrTextOut::do_real(std::string_view name, double value) {
  if (value == 0 && !std::signbit(value)) {
    xml_.attribute_number(name, kPositiveZero);
    return;
  }
  // Caught here because append_odr_real asserts on such a value. The attribute is left out and
  // writing goes on.
  if (!std::isfinite(value)) {
    if (!failure_) {
      failure_ = OdrWriteError{
          support::format("the attribute {} of <{}> is {}, which no real of the schema can hold",
                          name, element_, value),
          std::string(element_), std::string(name), support::format("{}", value)};
    }
    return;
  }
  // append_odr_real adds to what the string holds, so the last real has to go first.
  scratch_.clear();
  append_odr_real(scratch_, value);
  xml_.attribute_number(name, scratch_);
}

void OdrTextOut::do_integer(std::string_view name, std::int64_t value) {
  xml_.attribute_int(name, value);
}

void OdrTextOut::do_text(std::string_view name, std::string_view value) {
  xml_.attribute(name, value);
}

void OdrTextOut::do_cdata(std::string_view value) { xml_.cdata(value); }

void OdrTextOut::do_close() { xml_.end_element(); }

support::Result<std::string, OdrWriteError> write_odr_xml(const OdrElement& root) {
  OdrTextOut out;
  write_element(out, root);
  KORVANE_TRY(out.failure());
  std::string text = std::move(out).finish();
  // Inserted in place: the buffer has room to spare, so the text is not copied whole.
  text.insert(0, kDeclaration);
  text += '\n';
  return text;
}

// The text goes to the sink in runs of about this size, so that no buffer grows with the whole.
constexpr std::size_t kRunBytes = std::size_t{1} << 16;

struct OdrStreamWriter::State {
  explicit State(support::TextSink& sink) : out(sink) {}

  // Held by reference: the sink must outlive the stream writer.
  support::TextSink& out;
  OdrTextOut writer;
  bool wrote_child = false;
};

OdrStreamWriter::OdrStreamWriter(support::TextSink& out, std::string_view root_name)
    : state_(std::make_unique<State>(out)) {
  out.append(kDeclaration);
  state_->writer.open(root_name);
}

OdrStreamWriter::~OdrStreamWriter() = default;

OdrOut& OdrStreamWriter::child() {
  state_->wrote_child = true;
  return state_->writer;
}

support::Result<void, OdrWriteError> OdrStreamWriter::written() {
  // Asked before draining, so this call sends nothing once a real has failed, though earlier runs
  // may already be in the sink.
  KORVANE_TRY(state_->writer.failure());
  if (state_->writer.written_bytes() >= kRunBytes) state_->writer.drain_to(state_->out);
  return {};
}

support::Result<void, OdrWriteError> OdrStreamWriter::write(const OdrElement& child) {
  write_element(this->child(), child);
  return written();
}

void OdrStreamWriter::write_text(std::string_view children) {
  // A child written before closed the root's start tag: the text follows it as it is.
  KORVANE_ASSERT(state_->wrote_child, "OpenDRIVE records as text written before any other");
  // What the writer still holds comes earlier in the document, so it has to reach the sink before
  // the given text.
  state_->writer.drain_to(state_->out);
  state_->out.append(children);
}

void OdrStreamWriter::finish() && {
  state_->writer.close();
  state_->out.append(std::move(state_->writer).finish());
  state_->out.append('\n');
}

}  // namespace korvane::opendrive
