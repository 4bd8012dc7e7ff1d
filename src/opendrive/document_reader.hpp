// The OpenDRIVE document model read from XML text:
//
//   auto root = read_opendrive_xml(text);   // the <OpenDRIVE> element, or the fault
//   for (const OdrElement* road : children_named(*root, "road")) ...
//
// The root is the first element, in document order, whose name is "OpenDRIVE" in any ASCII
// case; it must have a <header>. Every attribute is kept as its text (document_values.hpp
// reads numbers from it), an element's text and CDATA children are joined in order into
// `cdata`, and each element keeps the line its start tag stood on. No DTD is read and no
// entity beyond XML's own is expanded, so nothing outside the text is ever fetched. The
// tree is built without recursion; elements nested deeper than kMaxDocumentDepth are
// refused, so that nothing done to the tree later recurses deeper than that either.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/document.hpp"
#include "opendrive/xml_records.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

inline constexpr std::size_t kMaxDocumentDepth = 256;

// A fault of the document model: its account of what it found and where.
struct DocumentFault {
  std::string text;

  friend bool operator==(const DocumentFault&, const DocumentFault&) = default;
};

// `stop`, when given, is asked every few thousand elements as the tree is made; once it says
// stop, the read ends with a fault saying so (its caller knows why).
support::Result<OdrElement, DocumentFault> read_opendrive_xml(
    std::string_view text, const std::function<bool()>& stop = {});

// The same document as records (xml_records.hpp), parsed in the text it is given, which it
// keeps; the parser's own tree lives only while the records are taken from it. It says what
// read_opendrive_xml says of the same text, faults, lines and stops alike.
support::Result<std::unique_ptr<XmlDocument>, DocumentFault> read_opendrive_records(
    std::string text, const std::function<bool()>& stop = {});

// The children of that name, in document order.
std::vector<const OdrElement*> children_named(const OdrElement& element, std::string_view name);

}  // namespace korvane::opendrive
