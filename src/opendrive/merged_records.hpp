// Records that say nothing new, left out as they are written: a cubic piece that continues the
// one before it, and a `line` that runs on along the line before it. What a reader finds is the
// same within a micrometre.
#pragma once

#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/document.hpp"

namespace korvane::opendrive {

// How far a merged record may stray from the records it replaces, in metres (radians for a
// superelevation).
inline constexpr double kMergeTolerance = 1e-6;

// The pieces of one profile (each running to the next one's station, the last to `end`) less
// every piece that the last piece kept already describes: its value at the piece's start, end
// and two points between lies within kMergeTolerance of the piece's own.
std::vector<core::Poly3Piece> without_continuations(std::vector<core::Poly3Piece> pieces,
                                                    double end);

// Plan-view geometry records with every `line` that runs on along the `line` before it (its
// start and end within kMergeTolerance of that line's extension, its station where that line
// ends) folded into it.
std::vector<OdrElement> with_lines_joined(std::vector<OdrElement> geometries);

}  // namespace korvane::opendrive
