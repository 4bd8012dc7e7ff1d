// A regular grid of ground heights over the plan: built from height samples, spread to the
// nodes no sample reaches, and read anywhere by planar interpolation on the cells' triangles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Most nodes a grid may have; a larger one is refused rather than allocated.
inline constexpr std::uint64_t kMaxHeightGridNodes = 16'777'216;

struct HeightGrid {
  // Row-major: node (i, j) is at index i + j·(nx + 1); (nx + 1)·(ny + 1) entries.
  std::vector<double> heights;
  double origin_x = 0;  // plan position of node (0, 0)
  double origin_y = 0;
  double cell = 1;      // node spacing along x and y, positive
  std::uint32_t nx = 1;  // cells along x, at least 1
  std::uint32_t ny = 1;  // cells along y, at least 1

  std::size_t node_count() const { return heights.size(); }
  // Node k of the row-major order as (x, y, height); k below node_count().
  Point3 node(std::size_t k) const;
  // The height at (x, y): planar on the two triangles of each cell, split along the diagonal
  // from (i + 1, j) to (i, j + 1). A position outside the grid takes the nearest edge; one
  // that is not a number is taken at the origin's side.
  static double height_at(const HeightGrid& grid, double x, double y);

  friend bool operator==(const HeightGrid&, const HeightGrid&) = default;
};

// Every node of a grid in row-major order (rows of constant y from j = 0, then i = 0 … nx),
// one at a time; `advance` skips nodes. The grid must outlive it.
class HeightGridNodes {
 public:
  explicit HeightGridNodes(const HeightGrid& grid) : grid_(&grid) {}

  std::optional<Point3> next() {
    if (k_ >= grid_->node_count()) return std::nullopt;
    return grid_->node(k_++);
  }
  void advance(std::size_t count) {
    const std::size_t left = grid_->node_count() - std::min(k_, grid_->node_count());
    k_ += std::min(count, left);
  }

 private:
  const HeightGrid* grid_;
  std::size_t k_ = 0;
};

// A grid that would need more than kMaxHeightGridNodes nodes.
struct HeightGridError {
  double nodes = 0;  // how many it would need (each axis saturated at 2^64)

  // "the ground grid would need {} nodes, more than the limit of 16777216; use a larger cell
  // or a smaller margin"
  std::string message() const;

  friend bool operator==(const HeightGridError&, const HeightGridError&) = default;
};

// The grid over the plan box of the samples and the extent points (coordinates that are not
// numbers skipped) widened by `margin` on every side, with nodes `cell` apart. Each node takes
// the lowest sample height within one cell diagonal of it; the nodes no sample reaches take the
// height of the nearest reached node in grid steps (breadth first, neighbours -x, +x, -y, +y,
// ties to the node queued first); then every node is lowered by 0.05 m. Nodes stay +infinity
// when no sample has a height that is a number. None when `cell` is not positive or there is
// no sample; an error when the grid would need more than kMaxHeightGridNodes nodes.
support::Result<std::optional<HeightGrid>, HeightGridError> build_height_grid(
    std::vector<Point3> samples, std::span<const Point3> extent, double margin, double cell);

}  // namespace korvane::core
