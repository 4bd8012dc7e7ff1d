// Stage 5 of the Lanelet2 export: one trace link per pair of map element and Lanelet2
// primitive made from it: lanes, then objects (arena order), then rules' regulatory elements
// and speed-limit lanelets (rule order). A lane left out of the map (Lanelet2Builder::left_out)
// links "merged" to the lanelets of the lanes it is written into (role "lanelet").
#pragma once

#include "lanelet2_export/lanelet2_builder.hpp"
#include "trace/export_trace.hpp"

namespace korvane::lanelet2_export {

// Appends the links to `trace`.
void build_trace_links(const Lanelet2Builder& builder, trace::ExportTrace& trace);

}  // namespace korvane::lanelet2_export
