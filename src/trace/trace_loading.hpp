// Adding files to a trace index by what they are: a SUMO network, an IR dump or a trace file.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/result.hpp"
#include "trace/trace_error.hpp"
#include "trace/trace_index.hpp"

namespace korvane::trace {

struct SumoNetCounts {
  std::uint64_t traced = 0;  // internal lanes tied to the links of what they carry
  std::uint64_t added = 0;   // connections netconvert made of its own

  friend bool operator==(const SumoNetCounts&, const SumoNetCounts&) = default;
};

// A path ending in ".net.xml" (exactly) is a SUMO network; any other file is an IR dump when
// it is one JSON object whose "schema" is a string beginning "korvane-ir/", else a trace file.
// Nothing is added when it fails.
support::Result<void, TraceError> add_path(Trace& trace, std::string_view path);

// Reads the network (Io, Json), finds the loaded SUMO trace (NotLoaded), checks the network
// against it (NotFromExport), then adds to that trace a link "lane:{id}" of relation "part"
// and role "internal" for each link of the connection an internal lane carries (or of the
// internal lane it continues), and a link of role "crossing" for each link of a crossing,
// on each of its lanes.
support::Result<SumoNetCounts, TraceError> add_sumo_net_file(Trace& trace, std::string_view path);

}  // namespace korvane::trace
