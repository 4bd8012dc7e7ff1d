/*
 * Converts stations measured along a Bezier reference line into its parameter scaled by the road's
 * length, and refits cubic profiles to match. of() stores the curve and the running sums of its
 * segment lengths, which the call operator searches and pieces() relies on for both ends of a
 * piece.
 */
#include "opendrive/file_stations.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace korvane::opendrive {

namespace {

// Halvings of a segment's parameter range: far below a micrometre on any segment.
constexpr int kHalvings = 60;

}  // namespace

// The new coefficients are the cubic's value, slope and half its second derivative at u. With a=1,
// b=2, c=3, d=0 and u=2 they are 17, 14, 3 and 0.
core::Poly3Piece shifted_piece(const core::Poly3Piece& p, double u) {
  return core::Poly3Piece{
      p.station + u,
      p.a + u * (p.b + u * (p.c + u * p.d)),
      p.b + u * (2 * p.c + 3 * u * p.d),
      p.c + 3 * u * p.d,
      p.d,
  };
}

FileStations FileStations::of(const core::Road& road) {
  FileStations out;
  const auto* bezier = std::get_if<core::Bezier3>(&road.reference_line.shape);
  if (bezier == nullptr) return out;
  out.bezier_ = *bezier;
  out.starts_.reserve(bezier->segments() + 1);
  double station = 0;
  out.starts_.push_back(station);
  for (const double length : core::Bezier3::segment_lengths(*bezier)) {
    station += length;
    out.starts_.push_back(station);
  }
  return out;
}

double FileStations::operator()(double s) const {
  if (!bezier_) return s;
  const double length = starts_.back();
  // Written as a negation so that NaN also gives 0.
  if (!(s > 0)) return 0;
  if (s >= length) return length;
  // Finds the segment holding s: with starts 0, 10, 40 and s = 10 it points at 40, so i is 1. The
  // clamps above ensure a start on either side.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), s);
  const auto i = static_cast<std::size_t>(after - starts_.begin()) - 1;
  const double count = static_cast<double>(bezier_->segments());
  const double first = static_cast<double>(i) / count;
  const double wanted = s - starts_[i];
  double lo = first;
  double hi = static_cast<double>(i + 1) / count;
  for (int k = 0; k < kHalvings && lo < hi; ++k) {
    const double mid = lo + (hi - lo) / 2;
    // Stops once no double lies strictly between the bounds.
    if (mid <= lo || mid >= hi) break;
    (core::Bezier3::plan_length(*bezier_, first, mid) < wanted ? lo : hi) = mid;
  }
  return (lo + (hi - lo) / 2) * length;
}

std::vector<core::Poly3Piece> FileStations::pieces(std::vector<core::Poly3Piece> pieces,
                                                   double end) const {
  if (!bezier_) return pieces;
  std::vector<core::Poly3Piece> out;
  out.reserve(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    core::Poly3Piece piece = pieces[k];
    // A negative station would be clamped to 0 while the coefficients still described the earlier
    // point.
    if (piece.station < 0) piece = shifted_piece(piece, -piece.station);
    const double to = k + 1 < pieces.size() ? pieces[k + 1].station : end;
    const double from_file = (*this)(piece.station);
    const double to_file = (*this)(to);
    // Map length per file length. A piece 10 long on the map and 20 in the file has r = 0.5, so a
    // slope of 0.2 becomes 0.1 and still rises 2.
    const double r =
        to > piece.station && to_file > from_file ? (to - piece.station) / (to_file - from_file)
                                                  : 1.0;
    out.push_back({from_file, piece.a, piece.b * r, piece.c * r * r, piece.d * r * r * r});
  }
  return out;
}

std::optional<core::Poly3Piece> FileStations::bezier_heights() const {
  if (!bezier_) return std::nullopt;
  const auto& p = bezier_->control();
  const double length = starts_.back();
  const double d1 = p[1].z - p[0].z;
  const double d2 = p[2].z - p[1].z;
  const double d3 = p[3].z - p[2].z;
  if (!(length > 0)) return core::Poly3Piece{0, p[0].z, 0, 0, 0};
  // The Bezier's power form with t = s / length: heights 0, 1, 2, 3 over a length of 30 give a
  // slope of 0.1 and no higher terms.
  return core::Poly3Piece{0, p[0].z, 3 * d1 / length, 3 * (d2 - d1) / (length * length),
                          (d3 - 2 * d2 + d1) / (length * length * length)};
}

}  // namespace korvane::opendrive
