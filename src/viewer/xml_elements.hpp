// The elements of an XML text that a viewer asks for by name, with their attributes, in
// document order. No DTD is read and nothing is expanded but the predefined and numeric
// character references, so a document declaring entities or naming external ones reads
// as its bare elements.
//
//   auto nodes = collect_xml_elements(text, {{"node"}});
//   for (const XmlElement& node : *nodes) use(node.attribute("x"));
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order

  std::optional<std::string_view> attribute(std::string_view key) const;
};

// The start and empty-element tags of the text whose name is exactly one of `names`, at any
// depth, after a leading byte-order mark. Malformed XML is ViewerError::Read "at byte {}: {}",
// the place in the text (byte-order mark included) and the reader's description.
support::Result<std::vector<XmlElement>, ViewerError> collect_xml_elements(
    std::string_view text, std::initializer_list<std::string_view> names);

}  // namespace korvane::viewer
