/*
 * Flattens a built OdrElement tree into element and attribute records, and looks records up by
 * name. The constructor walks the tree twice in the same breadth-first order, once to count and
 * once to fill. Records point at one another and into `texts`, so nothing may shift once filling
 * starts. Lookups scan from the front and return pointers that last as long as the document.
 */
#include "opendrive/xml_records.hpp"

#include <cstdint>
#include <utility>
#include <variant>

#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

// A value as a read finds it: a number as its shortest decimal.
std::string value_text(const OdrValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* real = std::get_if<double>(&value)) return support::shortest(*real);
  std::string out;
  support::append_int(out, std::get<std::int64_t>(value));
  return out;
}

// Whether the NUL-ended name is that text, read no further than where the two part.
bool named(const char* name, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && name[i] == text[i]) ++i;
  // Both must end together: "id" against "i" stops at i = 1 with 'd' left over, so it is no match.
  return i == text.size() && name[i] == '\0';
}

}  // namespace

const char* XmlElement::find(std::string_view attribute) const {
  for (const XmlAttribute& a : attributes) {
    if (named(a.name, attribute)) return a.value;
  }
  return nullptr;
}

const XmlElement* XmlElement::child(std::string_view child_name) const {
  for (const XmlElement& c : children) {
    if (c.name == child_name) return &c;
  }
  return nullptr;
}

std::vector<const XmlElement*> children_named(const XmlElement& element, std::string_view name) {
  std::vector<const XmlElement*> out;
  for (const XmlElement& child : element.children) {
    if (child.name == name) out.push_back(&child);
  }
  return out;
}

XmlDocument::XmlDocument(const OdrElement& tree) {
  // Counted first, so that the records never move once made.
  std::size_t element_count = 0;
  std::size_t attribute_count = 0;
  // The list grows while it is walked, so the loop goes by index; an iterator would break when
  // push_back reallocates.
  std::vector<const OdrElement*> sources{&tree};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    ++element_count;
    attribute_count += sources[i]->attributes.size();
    for (const OdrElement& child : sources[i]->children) sources.push_back(&child);
  }
  elements.reserve(element_count);
  attributes.reserve(attribute_count);
  // A deque leaves earlier strings in place as it grows, so the pointers handed out stay good,
  // even for short strings held inside the string object.
  const auto kept = [this](std::string value) { return texts.emplace_back(std::move(value)).c_str(); };
  elements.emplace_back();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const OdrElement& source = *sources[i];
    XmlElement& element = elements[i];
    element.name = kept(source.name);
    element.line = source.line;
    const std::size_t first = attributes.size();
    for (const OdrAttribute& a : source.attributes) {
      attributes.push_back(XmlAttribute{kept(a.name), kept(value_text(a.value))});
    }
    element.attributes = std::span<const XmlAttribute>(attributes.data() + first,
                                                       source.attributes.size());
    if (source.cdata) element.cdata = &texts.emplace_back(*source.cdata);
    // Slots for the children are taken now and filled when i reaches them. A root with children A
    // and B takes 1 and 2, so A's children start at 3, just as in `sources`.
    const std::size_t children = elements.size();
    for (std::size_t n = 0; n < source.children.size(); ++n) elements.emplace_back();
    element.children =
        std::span<const XmlElement>(elements.data() + children, source.children.size());
  }
}

}  // namespace korvane::opendrive
