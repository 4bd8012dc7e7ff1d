// A read OpenDRIVE document as records: every element and every attribute a record in one
// array, no tree of objects. Names, values and text point into the document's own text (or
// into texts it keeps), so a record costs a few words however long its values are.
//
//   auto document = read_opendrive_records(std::move(text));   // document_reader.hpp
//   const XmlElement& root = document.value()->root();         // <OpenDRIVE>
//   for (const XmlElement* road : children_named(root, "road")) ...
//
// Elements lie breadth first, so the children of each element are side by side and an
// element's `children` is a span of them. A document is neither copied nor moved: it is
// held where it was made, and its records point into it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/document.hpp"

namespace korvane::opendrive {

// An attribute: its name and text, each ending in a NUL.
struct XmlAttribute {
  const char* name = nullptr;
  const char* value = nullptr;
};

struct XmlElement {
  std::string_view name;
  std::span<const XmlAttribute> attributes;
  std::span<const XmlElement> children;
  // The element's text and CDATA children joined in order; null when it has none.
  const std::string* cdata = nullptr;
  std::size_t line = 0;  // where its start tag stood

  // The text of the first attribute of that name; null when there is none.
  const char* find(std::string_view attribute) const;
  // The first child of that name; null when there is none.
  const XmlElement* child(std::string_view child_name) const;
};

struct XmlDocument {
  XmlDocument() = default;
  // The records of a built tree, its values as attribute_text gives them (for tests, which
  // build trees).
  explicit XmlDocument(const OdrElement& tree);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  const XmlElement& root() const { return elements.front(); }

  std::string text;                      // the file's text, parsed in place
  std::vector<XmlElement> elements;      // breadth first; the root first
  std::vector<XmlAttribute> attributes;  // each element's side by side
  std::deque<std::string> texts;         // joined text, and the names and values of a tree
};

// The root a read holds: a document's, held by the read's caller, or that of the records of
// a tree, which it made and keeps.
class XmlRoot {
 public:
  XmlRoot(const XmlElement& root) : root_(&root) {}  // NOLINT: a view of a document's root
  XmlRoot(const OdrElement& tree)                                     // NOLINT: tests' trees
      : owned_(std::make_shared<const XmlDocument>(tree)), root_(&owned_->root()) {}

  operator const XmlElement&() const { return *root_; }  // NOLINT: read as the root
  const XmlElement& root() const { return *root_; }

 private:
  std::shared_ptr<const XmlDocument> owned_;
  const XmlElement* root_;
};

// The children of that name, in document order.
std::vector<const XmlElement*> children_named(const XmlElement& element, std::string_view name);

}  // namespace korvane::opendrive
