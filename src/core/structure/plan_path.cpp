/*
 * Draws one outline round all spans of a structure, using the frames of span 0 as its backbone.
 * Each edge point of the other spans is assigned to its nearest backbone frame and can only push
 * that frame's left or right offset outwards. The ring therefore has two points per frame of span
 * 0, however many spans there are.
 */
#include "core/structure/plan_path.hpp"

#include <cmath>

#include "core/structure/span_frames.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::fail;

support::Result<std::vector<Point3>, RoadPlacementError> structure_plan_path(
    const Map& map, std::span<const RoadSpan> spans, double margin) {
  KORVANE_ASSERT(!spans.empty(), "a plan path is drawn round some span");
  auto first = sample_road_span(map, spans[0]);
  if (!first) return fail(first.error());
  const std::vector<SpanFrame>& f0 = *first;
  std::vector<double> lefts;
  std::vector<double> rights;
  lefts.reserve(f0.size());
  rights.reserve(f0.size());
  for (const SpanFrame& f : f0) {
    lefts.push_back(f.left_edge);
    rights.push_back(f.right_edge);
  }
  for (std::size_t e = 1; e < spans.size(); ++e) {
    auto frames = sample_road_span(map, spans[e]);
    if (!frames) return fail(frames.error());
    for (const SpanFrame& f : *frames) {
      for (const double offset : {f.left_edge, f.right_edge}) {
        const Point3 p = edge_point(f.frame, offset);
        const std::size_t j = nearest_frame(f0, p);
        const double lat = lateral_offset(f0[j].frame, p);
        if (std::isnan(lat)) continue;
        // With offsets 4 and -4 here, another road's edges at 12 and 6 move the left to 12 and
        // leave the right. The margin is added later, so it counts from the outermost edge.
        if (lat > lefts[j]) lefts[j] = lat;
        if (lat < rights[j]) rights[j] = lat;
      }
    }
  }
  std::vector<Point3> ring;
  ring.reserve(2 * f0.size());
  for (std::size_t j = 0; j < f0.size(); ++j) {
    ring.push_back(f0[j].frame.origin + f0[j].frame.left * (lefts[j] + margin));
  }
  // Going back along the right side keeps the ring running round the outline instead of jumping
  // across it.
  for (std::size_t j = f0.size(); j-- > 0;) {
    ring.push_back(f0[j].frame.origin + f0[j].frame.left * (rights[j] - margin));
  }
  return ring;
}

support::Result<std::vector<Point3>, RoadPlacementError> structure_plan_path_or_empty(
    const Map& map, std::span<const RoadSpan> spans, double margin) {
  if (spans.empty()) return fail(RoadPlacementError::invalid_span("an outline of nothing"));
  return structure_plan_path(map, spans, margin);
}

}  // namespace korvane::core
