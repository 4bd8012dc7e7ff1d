/*
 * Writes the network's location and nodes as SUMO node XML, with optional attributes left out
 * where the network has no value for them.
 */
#include "sumo/files/node_file.hpp"

namespace korvane::sumo {

FileText write_node_file(const SumoNetwork& network, support::TextSink* out) {
  SumoXmlWriter xml = sumo_xml_head("nodes", "nodes_file.xsd", out);
  xml.start("location");
  for (const auto& [name, value] : network.location) xml.attribute(name, value);
  xml.end();
  for (const auto& [id, node] : network.nodes) {
    xml.start("node");
    xml.attribute("id", id);
    xml.real("x", node.position.x);
    xml.real("y", node.position.y);
    xml.real("z", node.position.z);
    if (node.kind == SumoNode::Kind::DeadEnd) xml.attribute("type", "dead_end");
    if (node.kind == SumoNode::Kind::TrafficLight) xml.attribute("type", "traffic_light");
    if (node.edge_priority) xml.attribute("rightOfWay", "edgePriority");
    // Programs are looked up by node, but the attribute carries the program's own id, so nodes
    // that share one program all name the same traffic light.
    if (const auto program = network.programs.find(id); program != network.programs.end()) {
      xml.attribute("tl", program->second.id);
    }
    if (!node.shape.points.empty()) xml.shape("shape", node.shape);
    xml.end();
  }
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
