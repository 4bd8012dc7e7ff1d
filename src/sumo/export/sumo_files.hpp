// The rendered SUMO export: every file text made from a finished network, in pieces
// (files/sumo_xml.hpp), the export's trace and the SUMO lane id of every written map lane.
//
//   SumoFiles files = write_sumo_files(network, "town");
//   for (const SumoFile& file : sumo_file_list(files)) ...   // town.nod.xml, town.edg.xml, ...
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "export/export_output.hpp"
#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"
#include "trace/export_trace.hpp"

namespace korvane::sumo {

struct SumoFiles {
  std::string prefix;  // every file name starts with it
  FileText nodes;
  FileText edges;
  FileText connections;
  FileText netccfg;
  FileText safe_src;
  FileText safe_dst;
  FileText safe_via;
  trace::ExportTrace trace;           // format "sumo", no files yet
  std::optional<FileText> tl_logics;  // only with a traffic-light program
  // Every written map lane's SUMO lane id "{edge}_{index}", by map lane id.
  std::map<core::LaneId, std::string> lane_ids;
};

// Renders every file, then the trace and the lane ids, from a complete network; does not fail.
SumoFiles write_sumo_files(const SumoNetwork& network, std::string prefix);

// One file of the export: its name ("{prefix}.nod.xml") and its text, borrowed.
struct SumoFile {
  std::string name;
  const FileText* text = nullptr;
};

// In writing order: nod.xml, edg.xml, con.xml, tll.xml (only with programs), netccfg,
// safe.src.xml, safe.dst.xml, safe.via.xml.
std::vector<SumoFile> sumo_file_list(const SumoFiles& files);

// The files of sumo_file_list with the trace as the export's output
// (export/export_output.hpp), paths relative to the directory, the bytes those of
// write_sumo_files(*network, prefix) without holding the large texts: the node, edge,
// connection and traffic-light files are written into their files as they are made, each
// writer sharing the network, which goes with the last of them; the others are made whole.
exports::ExportOutput sumo_export_output(std::shared_ptr<const SumoNetwork> network,
                                         const std::string& prefix);

}  // namespace korvane::sumo
