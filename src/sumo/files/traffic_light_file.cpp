/*
 * Writes the signal programs in two passes over the same map, first the phases and then the
 * controlled links, skipping in both the entries filed under a node other than the program's own.
 */
#include "sumo/files/traffic_light_file.hpp"

#include "sumo/network_queries.hpp"

namespace korvane::sumo {

std::optional<FileText> write_traffic_light_file(const SumoNetwork& network, support::TextSink* out) {
  // Returning before the head is written leaves `out` untouched when there is no program.
  if (network.programs.empty()) return std::nullopt;
  SumoXmlWriter xml = sumo_xml_head("tlLogics", "tllogic_file.xsd", out);
  // A program controlling several nodes is filed under each; it is written once, under its own.
  for (const auto& [node, program] : network.programs) {
    if (node != program.id) continue;
    xml.start("tlLogic");
    xml.attribute("id", program.id);
    xml.attribute("type", "static");
    xml.attribute("programID", "0");
    xml.attribute("offset", "0");
    for (const SignalPhase& phase : program.phases) {
      xml.start("phase");
      xml.whole("duration", phase.duration);
      xml.attribute("state", phase.state);
      xml.end();
    }
    xml.end_container();
  }
  for (const auto& [node, program] : network.programs) {
    if (node != program.id) continue;
    for (std::size_t j = 0; j < program.links.size(); ++j) {
      xml.start("connection");
      for (const auto& [name, value] : connection_attributes(network.edges, program.links[j])) {
        xml.attribute(name, value);
      }
      xml.attribute("tl", program.id);
      // SUMO matches linkIndex to a character of the phase state, so the order of links must agree
      // with the state strings: links[2] follows the third character.
      xml.whole("linkIndex", static_cast<std::int64_t>(j));
      xml.end();
    }
  }
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
