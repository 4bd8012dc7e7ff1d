// The ClipGT viewer: a clip directory (what export_clipgt writes) drawn from its Parquet layers
// (viewer/clipgt_layers.hpp): intersection areas, lane surfaces between their two rails with a
// centre line computed midway, painted lane lines in their colour and dash, road boundaries,
// crosswalks, wait lines, traffic lights and signs at their centres, and the ego vehicle's
// route through its poses. The batches come from a ParquetSource (viewer/parquet_source.hpp).
//
//   auto drawing = clipgt_drawing("out/clip", source);   // Drawing titled "ClipGT", or an error
#pragma once

#include <string_view>

#include "support/result.hpp"
#include "viewer/clipgt_layers.hpp"
#include "viewer/drawing.hpp"
#include "viewer/parquet_source.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// The drawing of the layers: "intersection_area", "lane", "lane_line", "road_boundary",
// "crosswalk", "wait_line", "traffic_light", "traffic_sign" in that order, then the route of
// "egomotion_estimate"; a layer without a file is passed over, other layers are not read. The
// notes: the rows of each layer that has some and the route's poses ("2 lane, 300 ego poses"),
// or "no layer of this clip holds anything to draw"; then what a lane's centre line is. The
// first error of a layer's reading ends the drawing.
support::Result<Drawing, ViewerError> draw_clip_layers(const ClipLayerFiles& layers,
                                                       ParquetSource& source);

// read_clip_layers, then draw_clip_layers.
support::Result<Drawing, ViewerError> clipgt_drawing(std::string_view directory,
                                                     ParquetSource& source);

}  // namespace korvane::viewer
