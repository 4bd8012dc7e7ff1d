// The rendered SUMO export: every file text made from a finished network, in pieces
// (files/sumo_xml.hpp).
#pragma once

#include <optional>
#include <string>

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"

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
  std::optional<FileText> tl_logics;  // only with a traffic-light program
};

// Renders every file of the export from a complete network; does not fail.
SumoFiles write_sumo_files(const SumoNetwork& network, std::string prefix);

}  // namespace korvane::sumo
