#include "core/structure/linked_road.hpp"

#include <cmath>
#include <variant>

#include "core/geometry/point.hpp"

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

}  // namespace korvane::core
