/*
 * Collects the extra stations that gradual changes along a road call for. The width and banking
 * functions each pick out the stretches where their profile changes and pass them to
 * append_stretch_stations, which cuts a stretch into equal steps and appends those near the road
 * to the caller's list. That list is shared between calls, and its size counts towards the cap.
 */
#include "core/geometry/frame_stations.hpp"

#include <cmath>
#include <cstdint>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

// A width that differs from the first knot's by this much or more makes the width vary.
constexpr double kWidthChange = 1e-12;

bool width_varies(const WidthProfile& width) {
  KORVANE_ASSERT(!width.knots.empty(), "every lane description has at least one width knot");
  const double first = width.knots.front().width;
  for (const WidthKnot& knot : width.knots) {
    // Written as a negation so that a NaN width counts as a change.
    if (!(std::fabs(knot.width - first) < kWidthChange)) return true;
  }
  return false;
}

// The constant term is left out, as it sets the value but does not make it change along the piece.
bool varies(const Poly3Piece& piece) { return piece.b != 0 || piece.c != 0 || piece.d != 0; }

}  // namespace

support::Result<void, GeometryError> append_stretch_stations(double s0, double s1, double step,
                                                             double length,
                                                             std::vector<double>& stations) {
  if (!std::isfinite(s0) || !std::isfinite(s1)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  const double run = s1 - s0;
  if (!(run > 0)) return {};
  const double m = std::fmax(1.0, std::ceil(run / step));
  const double spacing = run / m;
  double first = 0;
  double last = m;
  if (std::isfinite(length)) {
    // For s0 = -95, s1 = 105, step 10 and length 50, m is 20 and the spacing 10; first becomes
    // floor(9.5) = 9 and last ceil(14.5) = 15, so stations run from -5 to 55.
    first = std::fmax(first, std::floor(-s0 / spacing));
    last = std::fmin(last, std::ceil((length - s0) / spacing));
  }
  // The cap holds for the road's whole station list, not one stretch at a time.
  const double held = static_cast<double>(stations.size());
  // The stretch adds last - first + 1 stations, hence the strict comparison: the list may reach
  // the cap exactly.
  if (!(held + (last - first) < static_cast<double>(kMaxCurvePoints))) {
    const double asked = held + last - first + 1;
    return support::fail(GeometryError::too_many_points(
        asked < 1.8e19 ? static_cast<std::uint64_t>(asked) : UINT64_MAX));
  }
  // A stretch wholly off the road ends here: from 60 to 80 with step 10 and length 50, last is -1
  // and first is 0.
  if (!(first <= last)) return {};
  // Counted with integers: past 2^53 a floating-point counter would stop advancing.
  const std::uint64_t from = to_count(first);
  const std::uint64_t to = to_count(last);
  for (std::uint64_t k = from;; ++k) {
    stations.push_back(s0 + static_cast<double>(k) * run / m);
    // Leaving after the push makes both ends inclusive.
    if (k == to) break;
  }
  return {};
}

support::Result<void, GeometryError> append_width_stations(const WidthProfile& width,
                                                           double step, double length,
                                                           std::vector<double>& stations) {
  if (!width_varies(width)) return {};
  for (std::size_t i = 1; i < width.knots.size(); ++i) {
    auto added = append_stretch_stations(width.knots[i - 1].station, width.knots[i].station, step,
                                         length, stations);
    // Stations from earlier stretches stay in the list when a later one fails.
    if (!added) return added;
  }
  return {};
}

support::Result<void, GeometryError> append_banking_stations(const Poly3Profile& banking,
                                                             double step, double length,
                                                             std::vector<double>& stations) {
  const auto& pieces = banking.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const double from = pieces[i].station;
    // The first piece's value holds before it, so a constant first piece starts nothing.
    if (!varies(pieces[i])) {
      // A constant piece may still begin with a jump in value, so the station where it starts is
      // sampled.
      if (i > 0) stations.push_back(from);
      continue;
    }
    const double to = i + 1 < pieces.size() ? pieces[i + 1].station : length;
    auto added = append_stretch_stations(from, to, step, length, stations);
    if (!added) return added;
  }
  return {};
}

}  // namespace korvane::core
