/*
 * Writes each piece of an edge as a SUMO edge of its own. write_edge_file walks the edges and
 * their pieces, and write_piece takes the shared values from the edge and the id, end nodes and
 * shapes from the piece. An edge without pieces gets no row.
 */
#include "sumo/files/edge_file.hpp"

#include <algorithm>

namespace korvane::sumo {

namespace {

void write_permission(SumoXmlWriter& xml, const LanePermission& permission) {
  switch (permission.kind) {
    case LanePermission::Kind::Allow:
      xml.attribute("allow", permission.word);
      break;
    case LanePermission::Kind::Disallow:
      xml.attribute("disallow", permission.word);
      break;
    case LanePermission::Kind::Unrestricted:
      break;
  }
}

void write_piece(SumoXmlWriter& xml, const SumoNetwork& network, std::uint64_t e,
                 const SumoEdge& edge, const EdgePiece& piece, bool last) {
  xml.start("edge");
  xml.attribute("id", piece.id);
  xml.attribute("from", piece.from);
  xml.attribute("to", piece.to);
  xml.whole("priority", edge.priority);
  xml.whole("numLanes", static_cast<std::int64_t>(edge.lanes.size()));
  xml.real("speed", edge.speed);
  xml.attribute("spreadType", "center");
  xml.shape("shape", piece.shape);
  if (edge.name) xml.attribute("name", *edge.name);
  // The smallest of the three lengths keeps index i valid in the lanes, the lane shapes and the
  // lane limits alike.
  const std::size_t count =
      std::min({edge.lanes.size(), piece.lane_shapes.size(), piece.lane_limits.size()});
  for (std::size_t i = 0; i < count; ++i) {
    const SumoLane& lane = edge.lanes[i];
    xml.start("lane");
    xml.whole("index", static_cast<std::int64_t>(i));
    xml.real("width", lane.width);
    xml.shape("shape", piece.lane_shapes[i]);
    if (piece.lane_limits[i].slowed) {
      xml.real("speed", piece.lane_limits[i].speed);
    } else if (lane.speed) {
      xml.real("speed", *lane.speed);
    }
    write_permission(xml, lane.permission);
    // SUMO reads this as the list of vehicle classes that may change lanes, so naming only
    // emergency bars the others.
    if (lane.block_change_left) xml.attribute("changeLeft", "emergency");
    if (lane.block_change_right) xml.attribute("changeRight", "emergency");
    // Stop offsets are keyed by edge and lane, not by piece. Without this test a cut edge would
    // repeat its offset at every cut instead of only at its real end.
    if (last) {
      if (const auto offset = network.stop_offsets.find(LaneSlot{e, i});
          offset != network.stop_offsets.end()) {
        xml.start("stopOffset");
        xml.real("value", offset->second.offset);
        xml.end();
      }
    }
    xml.end();
  }
  xml.end_container();
}

}  // namespace

FileText write_edge_file(const SumoNetwork& network, support::TextSink* out) {
  SumoXmlWriter xml = sumo_xml_head("edges", "edges_file.xsd", out);
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    for (std::size_t k = 0; k < edge.pieces.size(); ++k) {
      write_piece(xml, network, e, edge, edge.pieces[k], k + 1 == edge.pieces.size());
    }
  }
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
