/*
 * Parses the whole text into a pugixml tree and then walks that tree, so a syntax error anywhere
 * is found before the first visitor call. walk_xml_elements does both steps; walk_xml calls it and
 * turns the byte offset of a syntax error into a line and column. The names and values handed to
 * the visitor are views into the tree, which is gone when the walk returns, so a visitor must copy
 * what it keeps.
 */
#include "support/xml_reader.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "support/format.hpp"

namespace korvane::support {

namespace {

std::string position_text(std::string_view text, std::ptrdiff_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  const auto end = static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0));
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return support::format("line {} column {}", line, end - line_start + 1);
}

// In document order without recursion, so that deep nesting cannot exhaust the stack.
std::optional<std::string> visit(const pugi::xml_document& document, const XmlVisitor& visitor) {
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      XmlAttributes attributes;
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
           attribute = attribute.next_attribute()) {
        attributes.set(attribute.name(), attribute.value());
      }
      const bool empty = !node.first_child();
      if (auto stop = visitor.element(node.name(), attributes, empty)) return stop;
      if (!empty) {
        node = node.first_child();
        continue;
      }
    }
    // Reached from a node that was not descended into: climbs until a node has a next sibling,
    // reporting the end of each element it leaves. An empty element gets no end call.
    while (!node.next_sibling()) {
      node = node.parent();
      if (!node || node == document) return std::nullopt;
      visitor.end(node.name());
    }
    node = node.next_sibling();
  }
  return std::nullopt;
}

}  // namespace

void XmlAttributes::set(std::string_view name, std::string_view value) {
  for (auto& [held, held_value] : values_) {
    // Overwrites in place, so a repeated name keeps its first position with its last value.
    if (held == name) {
      held_value = value;
      return;
    }
  }
  values_.emplace_back(name, value);
}

std::optional<std::string_view> XmlAttributes::get(std::string_view name) const {
  for (const auto& [held, value] : values_) {
    if (held == name) return value;
  }
  return std::nullopt;
}

std::optional<XmlStop> walk_xml_elements(std::string_view text, const XmlVisitor& visitor) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    return XmlStop{true, static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)),
                   parsed.description()};
  }
  if (auto message = visit(document, visitor)) return XmlStop{false, 0, std::move(*message)};
  return std::nullopt;
}

std::optional<std::string> walk_xml(std::string_view text, const XmlVisitor& visitor) {
  auto stop = walk_xml_elements(text, visitor);
  if (!stop) return std::nullopt;
  if (!stop->syntax) return std::move(stop->message);
  return support::format("{} at {}", stop->message,
                         position_text(text, static_cast<std::ptrdiff_t>(stop->offset)));
}

std::optional<double> xml_number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", hence the finite check; the end check refuses trailing
  // text such as "12px".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace korvane::support
