// The one serialiser of the OpenDRIVE document model. It owns the text's form:
//   - `<?xml version="1.0" encoding="UTF-8"?>`, a line feed, the root element as one run of
//     markup (no indentation, no line breaks), a final line feed;
//   - elements without children self-closed as "<name ... />";
//   - attributes in alphabetical order of their names, a capital ranking as its small letter,
//     except that `header` keeps the order it was filled in and `lane` writes `type` first;
//   - reals as 1.50000000000000000e0 (one digit, seventeen decimals, a bare exponent),
//     integers in plain decimal, texts escaped (& < > " and tab, line feed, carriage return
//     as references; the apostrophe raw); character data as CDATA.
// Characters XML 1.0 cannot hold become U+FFFD. A real that is not finite has no form in the
// schema: writing fails naming the element and the attribute.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/document.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"

namespace korvane::opendrive {

// The writer's failure: the attribute of the element whose value no form of the schema holds.
// Its text begins with a capital letter.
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

// The whole document text of the root element.
support::Result<std::string, OdrWriteError> write_odr_xml(const OdrElement& root);

// The same text written into `out` as the root's children are made, so that a child can be
// dropped once it is written: open with the root's name (the root has no attributes), write
// each child in order, finish. No buffer grows with the whole document; what reaches `out`
// equals write_odr_xml's text for the whole tree.
class OdrStreamWriter {
 public:
  OdrStreamWriter(support::TextSink& out, std::string_view root_name);
  ~OdrStreamWriter();
  OdrStreamWriter(const OdrStreamWriter&) = delete;
  OdrStreamWriter& operator=(const OdrStreamWriter&) = delete;

  support::Result<void, OdrWriteError> write(const OdrElement& child);
  // A child made now to be written later: its text is kept aside (far smaller than its tree)
  // until write_kept() writes every kept child, in order, at that point of the document.
  support::Result<void, OdrWriteError> keep(const OdrElement& child);
  void write_kept();
  // Children already written as text by OdrElementsText, at this point of the document; at
  // least one child must have been written before.
  void write_text(std::string_view children);
  void finish() &&;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whole elements as text without a root, each as OdrStreamWriter writes a child: lets runs of
// children be written on other threads and joined in order by OdrStreamWriter::write_text.
class OdrElementsText {
 public:
  OdrElementsText();
  ~OdrElementsText();
  OdrElementsText(const OdrElementsText&) = delete;
  OdrElementsText& operator=(const OdrElementsText&) = delete;

  support::Result<void, OdrWriteError> add(const OdrElement& element);
  // The elements' text; nothing is left.
  std::string take() &&;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korvane::opendrive
