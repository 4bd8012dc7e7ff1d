/*
 * Each element is built by hand in one reused string: start clears it and opens the tag, end
 * closes it and hands the result to the XML writer as finished markup. Only the declaration and
 * the root go through the writer's own element calls. In between, a method adds the '>' itself
 * when the element will have children, and must tell end the same. write_osm_xml runs a whole
 * document through this and cuts the text into pieces between elements.
 */
#include "lanelet2/osm_writer.hpp"

#include <cmath>
#include <utility>

#include "support/number.hpp"

namespace korvane::lanelet2 {

namespace {

constexpr int kCoordinateDecimals = 11;
constexpr int kCentimetreDecimals = 2;
// The text is handed on in pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Shared by the writer's style and the values escaped by hand below, so that the root's attributes
// and the elements' follow the same rules.
constexpr support::XmlAttributeEscapes kEscapes{.whitespace = true};

// The layout the elements are made in by hand below follows this style: two spaces a level.
support::XmlStyle osm_style() {
  return support::XmlStyle{.indent = "  ",
                           .line_breaks = true,
                           .self_close_empty = true,
                           .space_before_self_close = true,
                           .escapes = kEscapes};
}

std::string_view member_type_word(OsmMemberType type) {
  switch (type) {
    case OsmMemberType::Node: return "node";
    case OsmMemberType::Way: return "way";
    case OsmMemberType::Relation: return "relation";
  }
  // Reached only by a value that no case names.
  return "node";
}

}  // namespace

// With 11 decimals 48.1375 is first "48.13750000000" and loses seven zeros. Without the early
// return, 100 at 0 decimals would shrink to "1", having no point to stop the loop.
void append_osm_coordinate(std::string& out, double value, int decimals) {
  support::append_fixed(out, value, decimals);
  // Fixed decimals of a finite value hold a point; NaN, inf and -inf none.
  if (decimals == 0 || !std::isfinite(value)) return;
  while (out.back() == '0') out.pop_back();
  // The point ends the loop above, so 10 goes from "10.00000000000" to "10." to "10" and keeps the
  // zero of its whole part.
  if (out.back() == '.') out.pop_back();
}

OsmXmlText::OsmXmlText(bool upload, bool elevation_centimetres, std::string_view generator)
    : xml_(osm_style(), 65536), elevation_centimetres_(elevation_centimetres) {
  xml_.declaration();
  xml_.start_element("osm");
  xml_.attribute("version", "0.6");
  xml_.attribute("upload", upload ? "true" : "false");
  xml_.attribute("generator", generator);
}

// Each element sits under the root: its start tag at depth 1, its children at depth 2.
void OsmXmlText::start(std::string_view name, OsmId id) {
  element_.clear();
  element_ += '<';
  element_ += name;
  element_ += " id=\"";
  support::append_int(element_, id);
  element_ += '"';
  // Ids of 0 and below go without these; by OSM convention a negative id marks an object the
  // server does not have yet.
  if (id > 0) element_ += " visible=\"true\" version=\"1\"";
}

// The line break comes before the child, not after it, so end supplies the one before the end tag.
void OsmXmlText::child_tag(std::string_view key, std::string_view value) {
  element_ += "\n    <tag k=\"";
  support::append_xml_attribute_value(element_, key, kEscapes);
  element_ += "\" v=\"";
  support::append_xml_attribute_value(element_, value, kEscapes);
  element_ += "\" />";
}

// The flag must agree with whether the caller has added '>': the start tag is still open here
// without children, and already closed with them.
void OsmXmlText::end(std::string_view name, bool has_children) {
  if (!has_children) {
    element_ += " />";
  } else {
    element_ += "\n  </";
    element_ += name;
    element_ += '>';
  }
  xml_.markup(element_);
}

void OsmXmlText::node(const OsmNode& node) {
  this->node(node.id, node.lat, node.lon, node.ele, node.tags);
}

void OsmXmlText::node(OsmId id, double lat, double lon, double ele, const OsmTags& tags) {
  node_with(id, lat, lon, ele, tags);
}

void OsmXmlText::node(OsmId id, double lat, double lon, double ele, OsmTagView tags) {
  node_with(id, lat, lon, ele, tags);
}

template <class Tags>
void OsmXmlText::node_with(OsmId id, double lat, double lon, double ele, const Tags& tags) {
  start("node", id);
  element_ += " lat=\"";
  append_osm_coordinate(element_, lat, kCoordinateDecimals);
  element_ += "\" lon=\"";
  append_osm_coordinate(element_, lon, kCoordinateDecimals);
  element_ += '"';
  // NaN is written; -0 counts as no elevation.
  const bool elevation = !(ele == 0);
  if (elevation || !tags.empty()) element_ += '>';
  if (elevation) {
    number_.clear();
    // The precision does not decide whether the tag is written: 0.001 in centimetres is not 0, so
    // it still gets an "ele" tag, with the value "0".
    append_osm_coordinate(number_, ele,
                          elevation_centimetres_ ? kCentimetreDecimals : kCoordinateDecimals);
    child_tag("ele", number_);
  }
  for (const auto& [key, value] : tags) child_tag(key, value);
  end("node", elevation || !tags.empty());
}

void OsmXmlText::way(const OsmWay& way) {
  start("way", way.id);
  const bool children = !way.node_refs.empty() || !way.tags.empty();
  if (children) element_ += '>';
  for (OsmId ref : way.node_refs) {
    element_ += "\n    <nd ref=\"";
    support::append_int(element_, ref);
    element_ += "\" />";
  }
  for (const auto& [key, value] : way.tags) child_tag(key, value);
  end("way", children);
}

void OsmXmlText::relation(const OsmRelation& relation) {
  start("relation", relation.id);
  const bool children = !relation.members.empty() || !relation.tags.empty();
  if (children) element_ += '>';
  for (const OsmMember& member : relation.members) {
    element_ += "\n    <member type=\"";
    element_ += member_type_word(member.member_type);
    element_ += "\" ref=\"";
    support::append_int(element_, member.ref);
    element_ += "\" role=\"";
    support::append_xml_attribute_value(element_, member.role, kEscapes);
    element_ += "\" />";
  }
  for (const auto& [key, value] : relation.tags) child_tag(key, value);
  end("relation", children);
}

std::string OsmXmlText::finish() && {
  xml_.end_element_with_end_tag();
  return std::move(xml_).finish();
}

std::vector<std::string> write_osm_xml(const OsmDocument& document, bool upload,
                                       bool elevation_centimetres, std::string_view generator,
                                       support::Cancellation* cancellation) {
  OsmXmlText text(upload, elevation_centimetres, generator);
  std::vector<std::string> pieces;
  // A piece full is where the caller's stop is asked.
  bool stopped = false;
  // Asked after each element, so a piece ends on a whole element and may exceed the limit by part
  // of the last one. A stop is acted on at the top of the loops, where the pieces gathered so far
  // are dropped.
  const auto piece_full = [&] {
    if (text.written_bytes() < kPieceBytes) return;
    pieces.push_back(text.take_written());
    stopped = cancellation != nullptr && cancellation->stop_requested_now();
  };
  for (const auto& [id, node] : document.nodes) {
    if (stopped) return {};
    text.node(node);
    piece_full();
  }
  for (const auto& [id, way] : document.ways) {
    if (stopped) return {};
    text.way(way);
    piece_full();
  }
  for (const auto& [id, relation] : document.relations) {
    if (stopped) return {};
    text.relation(relation);
    piece_full();
  }
  // What was written since the last full piece, with the root's end; a document without elements
  // gives just this one piece.
  pieces.push_back(std::move(text).finish());
  return pieces;
}

}  // namespace korvane::lanelet2
