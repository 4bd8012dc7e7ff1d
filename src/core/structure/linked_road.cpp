/*
 * Answers whether a junction road is joined at both ends to roads on structures, and whether
 * another deck lies beside a given span. The first goes from a link to a road end, turns that end
 * into a station and looks it up among the road's structure spans. The second measures other
 * decks' edges in one fixed frame at the middle of the span. Both only read the map.
 */
#include "core/structure/linked_road.hpp"

#include <cmath>
#include <variant>

#include "core/geometry/point.hpp"
#include "core/map/road_frame.hpp"
#include "core/structure/span_frames.hpp"

namespace korvane::core {

const StructureSpan* structure_span_at(const Road& road, double s) {
  for (const StructureSpan& span : road.structure.spans) {
    if (span.from - kPointEpsilon <= s && s <= span.to + kPointEpsilon) return &span;
  }
  return nullptr;
}

namespace {

// Whether the link is a road end on the map whose road lies on a structure at that end.
bool end_on_structure(const Map& map, const std::optional<LinkTarget>& link) {
  if (!link) return false;
  const auto* end = std::get_if<RoadEndpoint>(&*link);
  if (!end) return false;
  const Road* other = map.roads.get(end->road);
  if (!other) return false;
  double station = 0;
  if (end->end == End::End) {
    const double length = Curve::length(other->reference_line);
    // A length that is not finite falls back to station 0, so the start of the road is tested
    // instead.
    station = std::isfinite(length) ? length : 0.0;
  }
  return structure_span_at(*other, station) != nullptr;
}

}  // namespace

bool linked_road_on_structure(const Map& map, const RoadId& road) {
  const Road* found = map.roads.get(road);
  if (!found || !found->junction) return false;
  if (!end_on_structure(map, found->link.predecessor)) return false;
  return end_on_structure(map, found->link.successor);
}

DeckNeighbours deck_neighbour_sides(const Map& map, std::span<const RoadSpan> carries,
                                    std::size_t index) {
  DeckNeighbours sides;
  if (index >= carries.size()) return sides;
  const RoadSpan& span = carries[index];
  const Road* road = map.roads.get(span.road);
  if (!road) return sides;
  const double middle = (span.from + span.to) / 2;
  const auto frame = road_frame_at(*road, middle, map.metadata.sampling.max_segment_length);
  const auto edges = road_edge_offsets_at(map, span.road, middle);
  if (!frame || !edges) return sides;
  for (std::size_t k = 0; k < carries.size(); ++k) {
    if (k == index || carries[k].road == span.road) continue;
    const auto frames = sample_road_span(map, carries[k]);
    if (!frames || frames->empty()) continue;
    const SpanFrame& near = (*frames)[nearest_frame(*frames, frame->origin)];
    for (const double offset : {near.left_edge, near.right_edge}) {
      const double t = lateral_offset(*frame, edge_point(near.frame, offset));
      // Offsets grow to the left. With edges at 5 and -5 and another deck's edges at 18 and 8,
      // beyond_left is 13 and 3, which sets left; beyond_right is 23 and 13, which leaves right
      // alone.
      const double beyond_left = t - edges->left;
      const double beyond_right = t - edges->right;
      if (beyond_left > -1e-6 && beyond_left <= kDeckNeighbourReach) sides.left = true;
      if (beyond_right >= -kDeckNeighbourReach && beyond_right < 1e-6) sides.right = true;
    }
  }
  return sides;
}

}  // namespace korvane::core
