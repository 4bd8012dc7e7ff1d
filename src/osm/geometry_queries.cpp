/*
 * Answers geometric and link questions about roads, map objects and the nodes of a way, changing
 * nothing. Midpoints are taken on the straight chord between a curve's ends, not along the curve,
 * so they can lie off a bent line.
 */
#include "osm/geometry_queries.hpp"

#include <variant>

#include "core/geometry/overload.hpp"
#include "support/fault.hpp"

namespace korvane::osm {

namespace {

bool names_junction(const std::optional<core::LinkTarget>& target,
                    const core::JunctionId& junction) {
  if (!target) return false;
  // A link to a road holds the other alternative, so get_if gives null and the answer is no.
  const auto* id = std::get_if<core::JunctionId>(&*target);
  return id != nullptr && *id == junction;
}

core::Point3 chord_midpoint(const core::Curve& curve) {
  const core::Point3 first = core::Curve::start(curve);
  return first + 0.5 * (core::Curve::end(curve) - first);
}

}  // namespace

std::optional<core::End> road_end_at_junction(const core::Road& road,
                                              const core::JunctionId& junction) {
  // The predecessor is asked first, so a road that leaves and returns to the same junction counts
  // as Start.
  if (names_junction(road.link.predecessor, junction)) return core::End::Start;
  if (names_junction(road.link.successor, junction)) return core::End::End;
  return std::nullopt;
}

core::Point3 object_anchor(const core::MapObject& object) {
  return std::visit(core::Overload{
                        [](const core::PointGeometry& g) { return g.point; },
                        [](const core::LineGeometry& g) { return chord_midpoint(g.line); },
                        [](const core::BandGeometry& g) {
                          const core::Point3 left = chord_midpoint(g.left);
                          return left + 0.5 * (chord_midpoint(g.right) - left);
                        },
                    },
                    object.geometry);
}

std::size_t count_nodes_before(std::span<const OsmId> nodes, const NodePositions& positions,
                               const core::Point3& a, const core::Point3& b, double limit) {
  std::size_t count = 0;
  for (const OsmId node : nodes) {
    const auto found = positions.find(node);
    KORVANE_ASSERT(found != positions.end(), "every node of a way has its position");
    const core::Point3& p = found->second;
    // This is the distance along a to b times the length of ab, so `limit` must be scaled by that
    // length too. With a = (0, 0), b = (10, 0) and a limit of 50, nodes at x = 0, 3 and 7 give 0,
    // 30 and 70, and the count is 2.
    const double product = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    if (!(product < limit)) break;
    ++count;
  }
  return count;
}

}  // namespace korvane::osm
