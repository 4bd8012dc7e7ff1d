// How far a bridge deck reaches to either side at a station of its road.
#pragma once

#include <optional>
#include <utility>

#include "core/geometry/spatial_grid.hpp"
#include "core/map/values.hpp"
#include "core/structure/span_frames.hpp"

namespace korvane::core {

// The lowest and highest lateral offset of the outline's vertices within 60 m of the frame's
// origin and 3 m of it along the road; (right edge − curb, left edge + curb) when none is.
std::pair<double, double> deck_lateral_extent(const Footprint& outline, const SpanFrame& frame,
                                              double curb);

// deck_lateral_extent at many frames of one outline, with the same answers: the outline's
// vertices are kept by place once, and each frame meets only those near it. The outline must
// outlive the index.
class DeckExtentIndex {
 public:
  explicit DeckExtentIndex(const Footprint& outline);

  std::pair<double, double> lateral_extent(const SpanFrame& frame, double curb) const;

 private:
  const Footprint* outline_;
  std::optional<CellGrid<std::size_t>> grid_;  // none when coordinates are too large to bin
};

}  // namespace korvane::core
