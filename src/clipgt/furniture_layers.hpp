// The layers of the road objects: `crosswalk` (bands as outlines), `wait_line` (stop lines as
// points), `traffic_light` and `traffic_sign` (boxes of a fixed size, centred on the object's
// line and facing the traffic it serves). Objects of these kinds with another geometry, and
// every other object, give no row.
#pragma once

#include "clipgt/clipgt_error.hpp"
#include "clipgt/layer_table.hpp"
#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

support::Result<LayerTable, ClipGtError> build_crosswalk_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace);
support::Result<LayerTable, ClipGtError> build_wait_line_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace);
support::Result<LayerTable, ClipGtError> build_traffic_light_layer(const core::Map& map,
                                                                   double step,
                                                                   trace::ExportTrace& trace);
support::Result<LayerTable, ClipGtError> build_traffic_sign_layer(const core::Map& map,
                                                                  double step,
                                                                  trace::ExportTrace& trace);

// The unit direction an object at `point` faces: against the travel of its first lane (when
// the map has it), taken at that lane's end nearer the point; otherwise its line's start
// direction turned a quarter turn clockwise in plan.
support::Result<core::Point3, ClipGtError> facing_direction(const core::Map& map,
                                                            const core::MapObject& object,
                                                            const core::Point3& point,
                                                            double step);

}  // namespace korvane::clipgt
