// The ten layer tables of a clip, in the order they are written:
//
//   calibration_estimate  {rig_json}                                one row: the camera rig
//   egomotion_estimate    key {timestamp_micros}, egomotion_estimate {location, orientation}
//   lane, lane_line, road_boundary                                  clipgt/lane_layers.hpp
//   crosswalk, wait_line, traffic_light, traffic_sign               clipgt/furniture_layers.hpp
//   intersection_area                                               clipgt/intersection_areas.hpp
//
// Every row made from a map element links it to the row's key ("lane:0") in the trace, layer
// by layer and row by row. The first failure ends the build and no table is returned. With a
// cancellation, asked on the caller's thread between the layers: told to stop, the build ends
// as Stopped.
#pragma once

#include <string_view>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/layer_table.hpp"
#include "clipgt/scenario.hpp"
#include "core/map/map.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

// The layers' names, in writing order: each names a file "{clip_id}.{layer}.parquet".
inline constexpr std::string_view kLayerNames[] = {
    "calibration_estimate", "egomotion_estimate", "lane",          "lane_line",
    "road_boundary",        "crosswalk",          "wait_line",     "traffic_light",
    "traffic_sign",         "intersection_area"};

support::Result<std::vector<LayerTable>, ClipGtError> build_layer_tables(
    const core::Map& map, const ClipScenario& scenario, trace::ExportTrace& trace,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::clipgt
