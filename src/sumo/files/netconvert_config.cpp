#include "sumo/files/netconvert_config.hpp"

#include <string>

namespace korvane::sumo {

namespace {

void file_leaf(SumoXmlWriter& xml, std::string_view name, std::string_view prefix,
               std::string_view ending) {
  std::string value(prefix);
  value += ending;
  write_empty_element(xml, name, {{"value", value}});
}

}  // namespace

FileText write_netconvert_config(const SumoNetwork& network, std::string_view prefix) {
  SumoXmlWriter xml = sumo_xml_head("netconvertConfiguration", "netconvertConfiguration.xsd");
  xml.start("input");
  file_leaf(xml, "node-files", prefix, ".nod.xml");
  file_leaf(xml, "edge-files", prefix, ".edg.xml");
  file_leaf(xml, "connection-files", prefix, ".con.xml");
  if (!network.programs.empty()) file_leaf(xml, "tllogic-files", prefix, ".tll.xml");
  xml.end();
  xml.start("output");
  file_leaf(xml, "output-file", prefix, ".net.xml");
  xml.end();
  xml.start("processing");
  write_empty_element(xml, "offset.disable-normalization", {{"value", "true"}});
  if (network.map.metadata.handedness == core::Handedness::LeftHand) {
    write_empty_element(xml, "lefthand", {{"value", "true"}});
  }
  xml.end();
  // SUMO's schema files `no-turnarounds` with the junction options, not the processing ones.
  xml.start("junctions");
  write_empty_element(xml, "no-turnarounds", {{"value", "true"}});
  if (network.curve_lateral_acceleration) {
    xml.start("junctions.limit-turn-speed");
    xml.real("value", *network.curve_lateral_acceleration);
    xml.end();
  }
  xml.end();
  xml.start("pedestrian");
  write_empty_element(xml, "walkingareas", {{"value", "true"}});
  xml.end();
  // Checked against SUMO's schemas, a file of long shapes takes netconvert many times as long
  // to read as to build (seconds for one 9 km road, more than ten minutes for an
  // interchange); the files are written to those schemas, so they are read unchecked.
  // `--xml-validation local` on the command line, which wins over the file, checks them.
  xml.start("report");
  write_empty_element(xml, "xml-validation", {{"value", "never"}});
  xml.end();
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
