/*
 * Builds triangulated surfaces from raw nodes and triangles, lists their edges and words the
 * errors. Tin::make stops at the first fault it meets and hands back no partial surface. Its
 * checks run in a fixed order because the area test reads nodes through indices that must already
 * be known to exist.
 */
#include "core/map/tin.hpp"

#include <algorithm>
#include <cmath>

#include "support/format.hpp"

namespace korvane::core {

std::string TinError::message() const {
  switch (kind) {
    case Kind::NodeNotFinite:
      return support::format("node {} is not finite", node);
    case Kind::NodeMissing:
      return support::format("triangle {} names node {}, which is not there", triangle, node);
    case Kind::NoArea:
      return support::format("triangle {} has no area in plan", triangle);
    case Kind::TooManyNodes:
      return support::format("a TIN can be built with at most {} nodes", node);
  }
  return {};
}

support::Result<Tin, TinError> Tin::make(std::vector<Point3> nodes,
                                         std::vector<TinTriangle> triangles) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Point3& p = nodes[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      return support::fail(TinError::node_not_finite(i));
    }
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    TinTriangle& t = triangles[i];
    for (const std::uint32_t node : t) {
      if (node >= nodes.size()) return support::fail(TinError::node_missing(i, node));
    }
    const Point3& a = nodes[t[0]];
    const Point3& b = nodes[t[1]];
    const Point3& c = nodes[t[2]];
    // Twice the signed plan area: (0,0), (1,0), (0,1) gives 1, so area 0.5, anticlockwise. Listed
    // as (0,0), (0,1), (1,0) it gives -1, and swapping the last two indices turns it round.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(cross) * 0.5 < 1e-9) return support::fail(TinError::no_area(i));
    if (!(cross > 0)) std::swap(t[1], t[2]);
  }
  return Tin{std::move(nodes), std::move(triangles)};
}

std::vector<TinEdge> Tin::edges(const Tin& tin) {
  std::vector<TinEdge> edges;
  edges.reserve(tin.triangles.size() * 3);
  // The lower index goes first so that an edge shared by two triangles, met in opposite
  // directions, gives equal pairs. Triangles {0,1,2} and {0,2,3} add six pairs with (0,2) twice;
  // sorting puts the two side by side for unique, which leaves five.
  const auto add = [&](std::uint32_t a, std::uint32_t b) {
    edges.emplace_back(std::min(a, b), std::max(a, b));
  };
  for (const TinTriangle& t : tin.triangles) {
    add(t[0], t[1]);
    add(t[1], t[2]);
    add(t[2], t[0]);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

}  // namespace korvane::core
