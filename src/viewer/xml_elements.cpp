/*
 * Walks an XML text once and copies the elements with the wanted names, attributes included, into
 * one flat list in the order the walk reports them; their nesting is not kept.
 */
#include "viewer/xml_elements.hpp"

#include <algorithm>

#include "support/format.hpp"
#include "support/utf8.hpp"
#include "support/xml_reader.hpp"

namespace korvane::viewer {

// Returns the first match. An attribute with an empty value is still present, unlike nullopt.
std::optional<std::string_view> XmlElement::attribute(std::string_view key) const {
  for (const auto& [held, value] : attributes) {
    if (held == key) return value;
  }
  return std::nullopt;
}

support::Result<std::vector<XmlElement>, ViewerError> collect_xml_elements(
    std::string_view text, std::initializer_list<std::string_view> names) {
  // Length of the byte order mark removed, added back to error offsets so that they count from the
  // start of the caller's text: byte 10 after a 3-byte mark is reported as 13.
  std::size_t skipped = 0;
  if (text.starts_with(support::kUtf8ByteOrderMark)) {
    skipped = support::kUtf8ByteOrderMark.size();
    text.remove_prefix(skipped);
  }
  std::vector<XmlElement> elements;
  support::XmlVisitor visitor;
  visitor.element = [&](std::string_view name, const support::XmlAttributes& attributes,
                        bool) -> std::optional<std::string> {
    if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
    XmlElement element{std::string(name), {}};
    element.attributes.reserve(attributes.items().size());
    for (const auto& [key, value] : attributes.items()) element.attributes.emplace_back(key, value);
    elements.push_back(std::move(element));
    return std::nullopt;
  };
  visitor.end = [](std::string_view) {};
  if (auto stop = support::walk_xml_elements(text, visitor)) {
    // Without the syntax flag the message goes out alone, with no byte offset.
    if (!stop->syntax) return support::fail(ViewerError::read(std::move(stop->message)));
    return support::fail(ViewerError::read(
        support::format("at byte {}: {}", stop->offset + skipped, stop->message)));
  }
  return elements;
}

}  // namespace korvane::viewer
