/*
 * Turns the heights of a Bezier into cubic pieces over the map's stations. It first adds up the
 * segment lengths, then gives the piece fitter a function that measures station, height and both
 * derivatives at a parameter t from 0 to 1. The fitter chooses the cuts, and its cubics are
 * returned in its order.
 */
#include "opendrive/bezier_elevation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/geometry/bezier_derivative.hpp"
#include "core/geometry/hermite_pieces.hpp"

namespace korvane::opendrive {

namespace {

// The most pieces one Bezier's heights are cut into.
constexpr std::size_t kMostPieces = 4096;

}  // namespace

std::vector<core::Poly3Piece> bezier_elevation(const core::Bezier3& bezier) {
  const std::uint32_t segments = bezier.segments();
  // The map's station of every segment's start, as its samples add them up.
  std::vector<double> starts{0};
  starts.reserve(segments + 1);
  for (const double length : core::Bezier3::segment_lengths(bezier)) {
    starts.push_back(starts.back() + length);
  }
  const double count = static_cast<double>(segments);
  const auto at = [&](double t) {
    // With 4 segments, t = 0.6 gives i = 2, so only the length from 0.5 to 0.6 is added to
    // starts[2]. At t = 1 the clamp keeps i at 3, the last segment.
    const std::size_t i =
        std::min(static_cast<std::size_t>(std::fmax(t * count, 0.0)), std::size_t{segments} - 1);
    const double station =
        starts[i] + core::Bezier3::plan_length(bezier, static_cast<double>(i) / count, t);
    const core::Point3 d = core::bezier_derivative(bezier.control(), t);
    return core::MeasuredValue{station, std::hypot(d.x, d.y),
                               core::Bezier3::point_at(bezier, t).z, d.z};
  };
  std::vector<core::Poly3Piece> out;
  for (const core::HermitePiece& piece :
       core::hermite_pieces(at, 0, 1, kBezierHeightTolerance, kMostPieces)) {
    out.push_back(piece.cubic);
  }
  return out;
}

}  // namespace korvane::opendrive
