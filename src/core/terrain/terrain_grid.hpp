// Heights of the land on a TIN surface: a uniform grid over its triangles, the triangle under
// a point with barycentric weights, and the height mixed from its three nodes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/map/tin.hpp"
#include "support/cancellation.hpp"

namespace korvane::core {

// Built from one TIN, which it borrows (the TIN must outlive it); immutable once built.
// Cell (col, row) lists, in ascending order, the triangles whose plan bounding box touches it.
struct TerrainGrid {
  const Tin* tin = nullptr;
  double origin_x = 0;  // smallest x of the nodes
  double origin_y = 0;  // smallest y of the nodes
  double cell = 1;      // edge of the square cells, metres
  std::uint64_t cols = 1;  // 1 to 4096
  std::uint64_t rows = 1;  // 1 to 4096
  // The cells' triangle lists, packed: cell k holds entries[starts[k] .. starts[k + 1]).
  std::vector<std::uint64_t> starts;
  std::vector<std::uint32_t> entries;

  std::span<const std::uint32_t> cell_triangles(std::uint64_t col, std::uint64_t row) const;
};

// The triangle under a point and the weights of its first, second and third node.
struct TinHit {
  std::uint32_t triangle = 0;
  double w0 = 0;
  double w1 = 0;
  double w2 = 0;

  friend bool operator==(const TinHit&, const TinHit&) = default;
};

// About one triangle per cell, at most 4096 cells along each axis. A surface whose triangles'
// boxes would fill the cells with more than 16 entries per triangle and cell (slivers spanning
// the whole surface) gets coarser cells, so memory stays proportional to the surface. With a
// cancellation, asked triangle by triangle: told to stop, it returns a grid that locates
// nothing, for the caller to drop.
TerrainGrid terrain_grid(const Tin& tin, support::Cancellation* cancellation = nullptr);

// The first triangle of the point's cell that holds it (weights no lower than
// −1e−9 × max(cell, 1)); points up to one cell outside the grid are tried at its border.
std::optional<TinHit> tin_locate(const TerrainGrid& grid, double x, double y);

// (z0·w0 + z1·w1) + z2·w2 over the triangle found; none where no triangle lies.
std::optional<double> tin_height_at(const TerrainGrid& grid, double x, double y);

}  // namespace korvane::core
