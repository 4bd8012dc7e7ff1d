// What a successful read gives: the built map, its finished read warnings, the trace links of
// the read (format "opendrive", imported, no files yet), and the parts of the file's PROJ
// text that the map does not use, for its OpenDRIVE export to write back.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "trace/export_trace.hpp"

namespace korvane::opendrive {

struct ReadMap {
  core::Map network;
  std::vector<std::string> warnings;
  trace::ExportTrace trace;
  std::string unused_proj;  // "+geoidgrids=egm96_15.gtx +vunits=m"; empty when none
};

}  // namespace korvane::opendrive
