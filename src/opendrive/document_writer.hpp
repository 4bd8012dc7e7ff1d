// The OpenDRIVE text, of the document model or of records written straight into it. It owns
// the text's form:
//   - `<?xml version="1.0" encoding="UTF-8"?>`, a line feed, the root element as one run of
//     markup (no indentation, no line breaks), a final line feed;
//   - elements without children self-closed as "<name ... />";
//   - attributes in alphabetical order of their names, a capital ranking as its small letter,
//     except that `header` keeps the order it was filled in and `lane` writes `type` first
//     (write_element puts a tree's in that order; a record writer gives them so);
//   - reals as 1.50000000000000000e0 (one digit, seventeen decimals, a bare exponent),
//     integers in plain decimal, texts escaped (& < > " and tab, line feed, carriage return
//     as references; the apostrophe raw); character data as CDATA.
// Characters XML 1.0 cannot hold become U+FFFD. A real that is not finite has no form in the
// schema: writing fails naming the element and the attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/document.hpp"
#include "opendrive/record_out.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"
#include "support/xml_writer.hpp"

namespace korvane::opendrive {

// The writer's failure: the attribute of the element whose value no form of the schema holds
// ("the attribute s of <object> is NaN, which no real of the schema can hold").
struct OdrWriteError {
  std::string message;
  std::string element;
  std::string attribute;
  std::string value;

  friend bool operator==(const OdrWriteError&, const OdrWriteError&) = default;
};

// Appends a finite real in the document's exponent form: 0 is 0.00000000000000000e0,
// -183 is -1.83000000000000000e2, 0.25 is 2.50000000000000000e-1.
void append_odr_real(std::string& out, double value);

// The document's text of what a writer puts (record_out.hpp), as it comes: no tree, the
// attributes in the order given, elements without children self-closed. A real that is not
// finite is not written; the first one is the failure, kept until failure() is asked.
class OdrTextOut final : public OdrOut {
 public:
  OdrTextOut();

  // The first real that had no form, if any.
  support::Result<void, OdrWriteError> failure() const;
  std::size_t written_bytes() const { return xml_.written_bytes(); }
  // The text so far, appended to `out` or handed over; writing goes on after it.
  void drain_to(support::TextSink& out) { xml_.drain_to(out); }
  std::string take_written() { return xml_.take_written(); }
  // What follows the text taken so far; every element must be closed.
  std::string finish() && { return std::move(xml_).finish(); }

 private:
  void do_open(std::string_view name) override;
  void do_real(std::string_view name, double value) override;
  void do_integer(std::string_view name, std::int64_t value) override;
  void do_text(std::string_view name, std::string_view value) override;
  void do_cdata(std::string_view value) override;
  void do_close() override;

  support::XmlWriter xml_;
  std::string scratch_;
  // The element last opened: the one attributes are being written to.
  std::string_view element_;
  std::optional<OdrWriteError> failure_;
};

// The whole document text of the root element.
support::Result<std::string, OdrWriteError> write_odr_xml(const OdrElement& root);

// The document written into `out` as the root's children are made, so that no buffer grows
// with the whole: open with the root's name (the root has no attributes), write each child in
// order, finish. What reaches `out` equals write_odr_xml's text for the same tree.
class OdrStreamWriter {
 public:
  OdrStreamWriter(support::TextSink& out, std::string_view root_name);
  ~OdrStreamWriter();
  OdrStreamWriter(const OdrStreamWriter&) = delete;
  OdrStreamWriter& operator=(const OdrStreamWriter&) = delete;

  // Where the next child is written, element by element; written() ends each child.
  OdrOut& child();
  support::Result<void, OdrWriteError> written();
  // A whole child from a tree.
  support::Result<void, OdrWriteError> write(const OdrElement& child);
  // Children already written as text by an OdrTextOut, at this point of the document; at
  // least one child must have been written before.
  void write_text(std::string_view children);
  void finish() &&;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korvane::opendrive
