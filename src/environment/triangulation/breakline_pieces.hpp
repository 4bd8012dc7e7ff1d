// Cutting a constrained breakline into the pieces the TIN follows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "environment/triangulation/breakline.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::environment {

// The runs of consecutive followed segments, as vertex lists of at least two. Segment s joins
// handles s and s + 1 (modulo the handles on a ring). A ring with every segment followed gives
// one run closed by its first handle again; otherwise the walk starts at segment 0 of an open
// line, and on a ring at the segment after its first one not followed, so that a run wrapping
// round the ring's start stays whole.
std::vector<std::vector<std::uint32_t>> followed_runs(std::span<const std::uint32_t> handles,
                                                      const std::vector<bool>& followed, bool ring);

// Appends the pieces of one breakline's runs: each run's vertex positions, less a point within
// 1e-9 m of the one kept before it. A run with a coordinate that is not finite, or with fewer
// than two points, gives no piece. A lone run takes the breakline's name, several "{name}/{i}"
// with i counting every run from 0.
void append_pieces(const BreaklineSpec& breakline,
                   const std::vector<std::vector<std::uint32_t>>& runs,
                   std::span<const support::CdtVertex> vertices, std::vector<BreaklinePiece>& out);

}  // namespace korvane::environment
