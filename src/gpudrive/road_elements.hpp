// The map as GPUDrive road elements, in four passes:
//
//   1 lanes       every driving or biking lane's centre line in its direction of travel, junction
//                 connectors' included: "lane" 1 (motorway), 2 (other driving), 3 (biking),
//                 0 (a lane whose road the map lacks); never running back where the plan
//                 view turns, nor turning back where the line folds round behind tight joints
//                 or loops round a bend tighter than it is wide (export/lane_line.hpp,
//                 export/shape_folds.hpp)
//   2 lines/edges per road outside junctions, per section, per boundary number ascending: the
//                 line between two drivable lanes by its marking ("road_line" 5 to 13, a curb
//                 "road_edge" 16, "none" nothing), the edge of the drivable surface "road_edge"
//                 15; edges are cut where another road crosses at a grade separation
//   3 crosswalks  a band's outline: its left line forward, its right line back ("crosswalk" 18)
//   4 stop signs  one point per stop sign ("stop_sign" 17)
//
// Each element's id is its position in the list; each source of an element becomes a trace
// link "road:{id}".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/feature_ref.hpp"
#include "core/map/map.hpp"
#include "export/short_lanes.hpp"
#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scene.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::gpudrive {

// A map element an element came from, as its trace link says.
struct RoadElementSource {
  core::FeatureRef element;
  std::optional<std::string> role;
  trace::LinkRel relation = trace::LinkRel::Exact;
};

// The road elements of the map; their links are appended to `trace`. With a cancellation,
// asked on the caller's thread lane by lane and road by road: told to stop, it ends as Stopped.
// `unfolded`, where given, takes the lanes written more than 3 m and 5 % short of their line
// by the steps back and the folds taken out of it.
support::Result<std::vector<Road>, GpuDriveError> build_road_elements(
    const core::Map& map, trace::ExportTrace& trace,
    support::Cancellation* cancellation = nullptr, exports::ShortLanes* unfolded = nullptr);

// Appends an element and one link per source, unless the geometry has no points.
void push_road_element(std::vector<Road>& roads, trace::ExportTrace& trace,
                       RoadElementType type, std::int32_t code, std::vector<Vector2> geometry,
                       std::span<const RoadElementSource> sources);

// The curve's polyline at `step` (Curve::to_polyline), x and y.
support::Result<std::vector<Vector2>, core::GeometryError> sample_plan_curve(
    const core::Curve& curve, double step);

// The pieces of `line` outside every outline (closed polygons), in order along it; a piece
// has two points or more.
std::vector<std::vector<Vector2>> cut_at_outlines(std::span<const Vector2> line,
                                                  std::span<const std::vector<Vector2>> outlines);

// Trimmed, A to Z folded, blanks and "_" as "-": begins "stop", or is "r1-1" or "206".
bool is_stop_sign_code(std::string_view code);

}  // namespace korvane::gpudrive
