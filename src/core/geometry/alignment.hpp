// A reference line built one piece at a time: lines, arcs and spirals, each starting where
// the last one ended with its heading and curvature.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Why a piece was refused, and which of its numbers it was refused for.
struct PieceError {
  enum class Kind : std::uint8_t {
    NoExtent,        // too short to have an extent in the horizontal plane (the length)
    NotFinite,       // a number that is not finite, or a heading it turns to that is not
    BeyondMapRange,  // the piece would reach past what a map holds (core/errors/map_range.hpp)
  };
  enum class Argument : std::uint8_t { Length, Curvature, Rise };

  Kind kind = Kind::NoExtent;
  Argument argument = Argument::Length;

  friend bool operator==(const PieceError&, const PieceError&) = default;
};

struct Alignment {
  std::vector<Curve> pieces;  // in the order appended
  Point3 position;            // where the alignment ends now
  double heading = 0;         // at that end
  double curvature = 0;       // at that end

  // No pieces, at `start` with `heading`, curvature 0.
  static Alignment at(const Point3& start, double heading);

  // Each appends one piece and moves the end; on an error nothing changes. The piece stays
  // within what a map holds: a line's end, and every point an arc or a spiral can reach (no
  // farther in plan than its length, nor an arc than its circle's diameter, from its start),
  // its height climbing to the end's. A piece reaching past it is refused for its rise when
  // its end is too high or low, otherwise for its length.
  static support::Result<void, PieceError> line(Alignment& alignment, double length,
                                                double rise);
  static support::Result<void, PieceError> arc(Alignment& alignment, double length,
                                               double curvature, double rise);
  static support::Result<void, PieceError> spiral(Alignment& alignment, double length,
                                                  double curvature_end, double rise);

  friend bool operator==(const Alignment&, const Alignment&) = default;
};

}  // namespace korvane::core
