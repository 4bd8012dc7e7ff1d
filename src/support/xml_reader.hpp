// Walks an XML text element by element, as a reader of start, empty and end tags would: an
// element with content is a start tag, its content, then its end; one without is an empty tag.
// Attribute values come with their references resolved; of repeated attributes the last wins.
// No DTD and no external entity is read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"

namespace korvane::support {

class XmlAttributes {
 public:
  void set(std::string_view name, std::string_view value);
  std::optional<std::string_view> get(std::string_view name) const;
  // Name and value of each, in document order.
  const std::vector<std::pair<std::string_view, std::string_view>>& items() const {
    return values_;
  }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> values_;
};

struct XmlVisitor {
  // A start tag (`empty` false) or an empty tag; an error message ends the walk.
  std::function<std::optional<std::string>(std::string_view name, const XmlAttributes& attributes,
                                           bool empty)>
      element;
  std::function<void(std::string_view name)> end;
};

// Nothing when the whole text was walked; else the visitor's message or the XML reader's,
// "{what} at line {l} column {c}".
std::optional<std::string> walk_xml(std::string_view text, const XmlVisitor& visitor);

// Why a walk stopped early.
struct XmlStop {
  bool syntax = false;      // the XML reader's fault; else the visitor's message
  std::size_t offset = 0;   // a syntax fault's place: bytes from the start of the text
  std::string message;      // the reader's description of the fault, or the visitor's message
};

// walk_xml with the reader's fault given by its place in bytes.
std::optional<XmlStop> walk_xml_elements(std::string_view text, const XmlVisitor& visitor);

// A number written as a finite decimal, the whole text of it.
std::optional<double> xml_number(std::string_view text);

}  // namespace korvane::support
