// Triangulated surfaces (TINs) and their breaklines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/id.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Why a set of nodes and triangles is no TIN.
struct TinError {
  enum class Kind : std::uint8_t {
    NodeNotFinite,  // node
    NodeMissing,    // triangle, node
    NoArea,         // triangle
    TooManyNodes,   // node: the most nodes a TIN can be built with
  };

  Kind kind = Kind::NodeNotFinite;
  std::uint64_t node = 0;      // NodeNotFinite, NodeMissing: the node's index
  std::uint64_t triangle = 0;  // NodeMissing, NoArea: the triangle's index

  static TinError node_not_finite(std::uint64_t node) { return {Kind::NodeNotFinite, node, 0}; }
  static TinError node_missing(std::uint64_t triangle, std::uint32_t node) {
    return {Kind::NodeMissing, node, triangle};
  }
  static TinError no_area(std::uint64_t triangle) { return {Kind::NoArea, 0, triangle}; }
  static TinError too_many_nodes(std::uint64_t limit) { return {Kind::TooManyNodes, limit, 0}; }

  std::string message() const;

  friend bool operator==(const TinError&, const TinError&) = default;
};

using TinTriangle = std::array<std::uint32_t, 3>;
using TinEdge = std::pair<std::uint32_t, std::uint32_t>;  // (lower index, higher index)

// Every node is finite, every index names a node, and every triangle has a plan area of at
// least 1e-9 m² and runs anticlockwise seen from above.
struct Tin {
  std::vector<Point3> nodes;
  std::vector<TinTriangle> triangles;

  // Checks the nodes first, then the triangles in order; turns clockwise triangles round.
  static support::Result<Tin, TinError> make(std::vector<Point3> nodes,
                                             std::vector<TinTriangle> triangles);

  // The undirected edges of the triangles, each once, in ascending order.
  static std::vector<TinEdge> edges(const Tin& tin);

  friend bool operator==(const Tin&, const Tin&) = default;
};

struct TinSurface {
  TinSurfaceId id;
  std::optional<SiteId> site;
  std::vector<TinBreaklineId> breaklines;
  Tin tin;

  friend bool operator==(const TinSurface&, const TinSurface&) = default;
};

struct TinBreakline {
  TinBreaklineId id;
  TinSurfaceId surface;
  std::string kind;
  Polyline3 line;

  friend bool operator==(const TinBreakline&, const TinBreakline&) = default;
};

}  // namespace korvane::core
