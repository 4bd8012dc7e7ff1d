// What a successful read gives: the built map, its finished read warnings, the trace links of
// the read (format "opendrive", imported, no files yet).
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
};

}  // namespace korvane::opendrive
