// The layers of the drivable surface: `lane` (the rails of every driving or biking lane along
// its travel), `lane_line` (each painted boundary once, with its colour and style) and
// `road_boundary` (the two outer lines of every lane section). Each row links the lanes it was
// made from to its row key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/layer_table.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

support::Result<LayerTable, ClipGtError> build_lane_layer(const core::Map& map, double step,
                                                          trace::ExportTrace& trace);
support::Result<LayerTable, ClipGtError> build_lane_line_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace);
support::Result<LayerTable, ClipGtError> build_road_boundary_layer(const core::Map& map,
                                                                   double step,
                                                                   trace::ExportTrace& trace);

// Links every lane of the section whose left edge (role "left_boundary") or else right edge
// (role "right_boundary") is `edge` to `key`: exact when one lane matches, merged when more do.
void edge_links(trace::ExportTrace& trace, std::span<const core::Lane* const> section,
                std::int32_t edge, const std::string& key);

}  // namespace korvane::clipgt
