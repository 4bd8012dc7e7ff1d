// The OpenDRIVE document model: a small element tree whose attributes carry the type the 1.7
// schema gives them (real, integer or text). Writers fill it in any attribute order; the
// serialiser (document_writer.hpp) decides the order, the escaping and the number forms.
// A reader (document_reader.hpp) fills it from a file: every attribute a text, the element's
// character data in `cdata`, and the line it stood on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::opendrive {

// A real, an integer or a text, as the schema types the attribute.
using OdrValue = std::variant<double, std::int64_t, std::string>;

struct OdrAttribute {
  std::string name;
  OdrValue value;

  friend bool operator==(const OdrAttribute&, const OdrAttribute&) = default;
};

struct OdrElement {
  std::string name;
  std::vector<OdrAttribute> attributes;
  std::vector<OdrElement> children;
  std::optional<std::string> cdata;  // character data, written as a CDATA section
  std::size_t line = 0;              // where a reader found the element; 0 when built

  OdrElement() = default;
  explicit OdrElement(std::string element_name) : name(std::move(element_name)) {}

  OdrElement& real(std::string_view attribute, double value);
  OdrElement& integer(std::string_view attribute, std::int64_t value);
  OdrElement& text(std::string_view attribute, std::string value);
  // Appends the child and hands it back for filling.
  OdrElement& add(OdrElement child);
  OdrElement& add(std::string child_name) { return add(OdrElement(std::move(child_name))); }

  // The first attribute or child of that name; nothing when there is none.
  const OdrValue* find(std::string_view attribute) const;
  const OdrElement* child(std::string_view child_name) const;

  friend bool operator==(const OdrElement&, const OdrElement&) = default;
};

}  // namespace korvane::opendrive
