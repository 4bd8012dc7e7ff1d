#include "opendrive/document.hpp"

#include <utility>

namespace korvane::opendrive {

OdrElement& OdrElement::real(std::string_view attribute, double value) {
  attributes.push_back(OdrAttribute{std::string(attribute), OdrValue(value)});
  return *this;
}

OdrElement& OdrElement::integer(std::string_view attribute, std::int64_t value) {
  attributes.push_back(OdrAttribute{std::string(attribute), OdrValue(value)});
  return *this;
}

OdrElement& OdrElement::text(std::string_view attribute, std::string value) {
  attributes.push_back(OdrAttribute{std::string(attribute), OdrValue(std::move(value))});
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
