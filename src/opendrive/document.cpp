#include "opendrive/document.hpp"

#include <utility>

namespace korvane::opendrive {

namespace {

// Most elements carry a few attributes: room for four at the first saves growth steps on
// every element of a large export without much room to spare on the small ones.
constexpr std::size_t kAttributesAtFirst = 4;

void add_attribute(std::vector<OdrAttribute>& attributes, std::string_view name, OdrValue value) {
  if (attributes.capacity() == 0) attributes.reserve(kAttributesAtFirst);
  attributes.push_back(OdrAttribute{std::string(name), std::move(value)});
}

}  // namespace

OdrElement& OdrElement::real(std::string_view attribute, double value) {
  add_attribute(attributes, attribute, OdrValue(value));
  return *this;
}

OdrElement& OdrElement::integer(std::string_view attribute, std::int64_t value) {
  add_attribute(attributes, attribute, OdrValue(value));
  return *this;
}

OdrElement& OdrElement::text(std::string_view attribute, std::string value) {
  add_attribute(attributes, attribute, OdrValue(std::move(value)));
  return *this;
}

OdrElement& OdrElement::add(OdrElement child) {
  children.push_back(std::move(child));
  return children.back();
}

const OdrValue* OdrElement::find(std::string_view attribute) const {
  for (const OdrAttribute& a : attributes) {
    if (a.name == attribute) return &a.value;
  }
  return nullptr;
}

const OdrElement* OdrElement::child(std::string_view child_name) const {
  for (const OdrElement& c : children) {
    if (c.name == child_name) return &c;
  }
  return nullptr;
}

}  // namespace korvane::opendrive
