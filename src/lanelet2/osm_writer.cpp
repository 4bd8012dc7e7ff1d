#include "lanelet2/osm_writer.hpp"

#include <utility>

#include "support/number.hpp"

namespace korvane::lanelet2 {

namespace {

constexpr int kCoordinateDecimals = 11;
constexpr int kCentimetreDecimals = 2;
// The text is handed on in pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

support::XmlStyle osm_style() {
  return support::XmlStyle{.indent = "  ",
                           .line_breaks = true,
                           .self_close_empty = true,
                           .space_before_self_close = true,
                           .escapes = {.whitespace = true}};
}

// id, then visible and version for ids above 0.
void id_attributes(support::XmlWriter& xml, OsmId id) {
  xml.attribute_int("id", id);
  if (id > 0) {
    xml.attribute("visible", "true");
    xml.attribute("version", "1");
  }
}

void tag(support::XmlWriter& xml, std::string_view key, std::string_view value) {
  xml.start_element("tag");
  xml.attribute("k", key);
  xml.attribute("v", value);
  xml.end_element();
}

void tags(support::XmlWriter& xml, const OsmTags& tags) {
  for (const auto& [key, value] : tags) tag(xml, key, value);
}

std::string_view member_type_word(OsmMemberType type) {
  switch (type) {
    case OsmMemberType::Node: return "node";
    case OsmMemberType::Way: return "way";
    case OsmMemberType::Relation: return "relation";
  }
  return "node";
}

}  // namespace

void append_osm_coordinate(std::string& out, double value, int decimals) {
  const std::size_t start = out.size();
  support::append_fixed(out, value, decimals);
  if (out.find('.', start) == std::string::npos) return;
  while (out.back() == '0') out.pop_back();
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

void OsmXmlText::coordinate(std::string_view name, double value, int decimals) {
  number_.clear();
  append_osm_coordinate(number_, value, decimals);
  xml_.attribute_number(name, number_);
}

void OsmXmlText::node(const OsmNode& node) {
  xml_.start_element("node");
  id_attributes(xml_, node.id);
  coordinate("lat", node.lat, kCoordinateDecimals);
  coordinate("lon", node.lon, kCoordinateDecimals);
  // NaN is written; -0 counts as no elevation.
  if (!(node.ele == 0)) {
    number_.clear();
    append_osm_coordinate(number_, node.ele,
                          elevation_centimetres_ ? kCentimetreDecimals : kCoordinateDecimals);
    tag(xml_, "ele", number_);
  }
  tags(xml_, node.tags);
  xml_.end_element();
}

void OsmXmlText::way(const OsmWay& way) {
  xml_.start_element("way");
  id_attributes(xml_, way.id);
  for (OsmId ref : way.node_refs) {
    xml_.start_element("nd");
    xml_.attribute_int("ref", ref);
    xml_.end_element();
  }
  tags(xml_, way.tags);
  xml_.end_element();
}

void OsmXmlText::relation(const OsmRelation& relation) {
  xml_.start_element("relation");
  id_attributes(xml_, relation.id);
  for (const OsmMember& member : relation.members) {
    xml_.start_element("member");
    xml_.attribute("type", member_type_word(member.member_type));
    xml_.attribute_int("ref", member.ref);
    xml_.attribute("role", member.role);
    xml_.end_element();
  }
  tags(xml_, relation.tags);
  xml_.end_element();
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
  pieces.push_back(std::move(text).finish());
  return pieces;
}

}  // namespace korvane::lanelet2
