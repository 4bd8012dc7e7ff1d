// Cubic pieces by station: the lane offset and the superelevation of a road.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// a + b·ds + c·ds² + d·ds³ with ds measured from `station`.
struct Poly3Piece {
  double station = 0;
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;

  // The cubic at station s (taken on past either end).
  double at(double s) const {
    const double ds = s - station;
    return a + ds * (b + ds * (c + ds * d));
  }

  friend bool operator==(const Poly3Piece&, const Poly3Piece&) = default;
};

struct Poly3Profile {
  std::vector<Poly3Piece> pieces;  // sorted by station, never empty

  // No pieces give one all-zero piece; NonFiniteCoordinate for a field that is not finite.
  static support::Result<Poly3Profile, GeometryError> make(std::vector<Poly3Piece> pieces);
  static Poly3Profile constant(double value);
  static Poly3Profile zero();
  // Held at the first piece's value before it; the last piece's cubic extrapolates.
  static double value_at(const Poly3Profile& profile, double s);

  friend bool operator==(const Poly3Profile&, const Poly3Profile&) = default;
};

}  // namespace korvane::core
