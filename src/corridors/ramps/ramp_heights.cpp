/*
 * Works out the grades up to and down from a deck first, and only when both are finite builds a
 * vertical profile and reads a height from it at each station.
 */
#include "corridors/ramps/ramp_heights.hpp"

#include <cmath>
#include <limits>

#include "core/geometry/vertical_profile.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// A climb or descent shorter than this has no grade worth the name.
constexpr double kShortestClimb = 1.0;

}  // namespace

support::Result<RampHeights, CorridorError> ramp_heights(std::span<const double> stations,
                                                         double z0, double z_deck, double s_up,
                                                         double s_down, double z1,
                                                         double radius) {
  KORVANE_ASSERT(!stations.empty(), "a ramp's heights are asked at its stations");
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  const double length = stations.back();
  RampHeights out;
  out.grade_up = s_up > kShortestClimb ? (z_deck - z0) / s_up : kInfinite;
  // Deck minus end height makes a descent positive: from 6 m down to 2 m over 200 m gives 0.02.
  out.grade_down =
      length - s_down > kShortestClimb ? (z_deck - z1) / (length - s_down) : kInfinite;
  // This is a success with empty heights, not an error, so a caller has to check the grades before
  // reading a height per station.
  if (!std::isfinite(out.grade_up) || !std::isfinite(out.grade_down)) return out;

  auto profile = core::VerticalProfile::make(
      {{0, z0}, {s_up, z_deck}, {s_down, z_deck}, {length, z1}}, radius);
  if (!profile) return support::fail(CorridorError::from(profile.error()));
  out.heights.reserve(stations.size());
  for (const double s : stations) {
    out.heights.push_back(core::VerticalProfile::evaluate(*profile, s));
  }
  return out;
}

}  // namespace korvane::environment
