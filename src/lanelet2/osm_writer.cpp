#include "lanelet2/osm_writer.hpp"

#include "support/number.hpp"
#include "support/xml_writer.hpp"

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

std::vector<std::string> write_osm_xml(const OsmDocument& document, bool upload,
                                       bool elevation_centimetres, std::string_view generator,
                                       support::Cancellation* cancellation) {
  support::XmlWriter xml(osm_style(), 65536);
  std::vector<std::string> pieces;
  // A piece full is where the caller's stop is asked.
  bool stopped = false;
  const auto piece_full = [&] {
    if (xml.written_bytes() < kPieceBytes) return;
    pieces.push_back(xml.take_written());
    stopped = cancellation != nullptr && cancellation->stop_requested_now();
  };
  std::string number;
  const auto coordinate = [&](std::string_view name, double value, int decimals) {
    number.clear();
    append_osm_coordinate(number, value, decimals);
    xml.attribute(name, number);
  };

  xml.declaration();
  xml.start_element("osm");
  xml.attribute("version", "0.6");
  xml.attribute("upload", upload ? "true" : "false");
  xml.attribute("generator", generator);

  for (const auto& [id, node] : document.nodes) {
    if (stopped) return {};
    xml.start_element("node");
    id_attributes(xml, node.id);
    coordinate("lat", node.lat, kCoordinateDecimals);
    coordinate("lon", node.lon, kCoordinateDecimals);
    // NaN is written; -0 counts as no elevation.
    if (!(node.ele == 0)) {
      number.clear();
      append_osm_coordinate(number, node.ele,
                            elevation_centimetres ? kCentimetreDecimals : kCoordinateDecimals);
      tag(xml, "ele", number);
    }
    tags(xml, node.tags);
    xml.end_element();
    piece_full();
  }

  for (const auto& [id, way] : document.ways) {
    if (stopped) return {};
    xml.start_element("way");
    id_attributes(xml, way.id);
    for (OsmId ref : way.node_refs) {
      xml.start_element("nd");
      xml.attribute_int("ref", ref);
      xml.end_element();
    }
    tags(xml, way.tags);
    xml.end_element();
    piece_full();
  }

  for (const auto& [id, relation] : document.relations) {
    if (stopped) return {};
    xml.start_element("relation");
    id_attributes(xml, relation.id);
    for (const OsmMember& member : relation.members) {
      xml.start_element("member");
      xml.attribute("type", member_type_word(member.member_type));
      xml.attribute_int("ref", member.ref);
      xml.attribute("role", member.role);
      xml.end_element();
    }
    tags(xml, relation.tags);
    xml.end_element();
    piece_full();
  }

  xml.end_element_with_end_tag();
  pieces.push_back(std::move(xml).finish());
  return pieces;
}

}  // namespace korvane::lanelet2
