// Lane widths along a road: knots joined by a linear or smooth taper.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "support/result.hpp"

namespace korvane::core {

// How a width changes between two knots: straight, or eased in and out (3t² − 2t³).
enum class Taper : std::uint8_t { Linear, Smooth };

struct WidthKnot {
  double station = 0;
  double width = 0;  // finite; positive, or zero where a read map's file says so

  friend bool operator==(const WidthKnot&, const WidthKnot&) = default;
};

struct WidthProfile {
  std::vector<WidthKnot> knots;  // sorted by station, never empty
  Taper taper = Taper::Linear;

  // Sorted stably by station, redundant knots dropped; TooFewPoints without knots,
  // NonFiniteCoordinate for a station that is not finite. Widths are not checked.
  static support::Result<WidthProfile, GeometryError> make(std::vector<WidthKnot> knots,
                                                           Taper taper);
  // The single knot (0, width), Linear.
  static WidthProfile constant(double width);
  // From (start, w0) to (start + length, w1); NonFiniteCoordinate unless the length is
  // positive and finite and both stations are finite.
  static support::Result<WidthProfile, GeometryError> tapered(double start, double length,
                                                              double w0, double w1,
                                                              Taper taper);
  // Clamped to the first and last knot; never extrapolated.
  static double width_at(const WidthProfile& profile, double s);
  // One cubic piece per knot reproducing the widths, stations shifted by -offset.
  static Poly3Profile poly3_pieces(const WidthProfile& profile, double offset);

  friend bool operator==(const WidthProfile&, const WidthProfile&) = default;
};

}  // namespace korvane::core
