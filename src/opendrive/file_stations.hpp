// The stations a road's records are written at. A plan-view paramPoly3 runs over
// p = s / length, so on a road whose reference line is a cubic Bezier the point at the map's
// station (its arc length) σ lies at s = t(σ) · length in the file, t being the Bezier's
// parameter there. Every other road is written on the map's own stations.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/map/road.hpp"

namespace korvane::opendrive {

// `p` rewritten about ds = u: the same cubic, its station moved on by u.
core::Poly3Piece shifted_piece(const core::Poly3Piece& p, double u);

class FileStations {
 public:
  static FileStations of(const core::Road& road);

  // True when the file's stations are the map's.
  bool same() const { return !bezier_; }
  // The file's station of the map's station `s` (clamped to the road).
  double operator()(double s) const;
  // The pieces of a profile that ends at the map's station `end`, each moved to the file's
  // station of its start with its cubic stretched to reach the same value at its end.
  std::vector<core::Poly3Piece> pieces(std::vector<core::Poly3Piece> pieces, double end) const;
  // The heights of the reference line as the one cubic the Bezier's heights are; nothing on
  // a road written on the map's stations.
  std::optional<core::Poly3Piece> bezier_heights() const;

 private:
  std::optional<core::Bezier3> bezier_;
  std::vector<double> starts_;  // the map's station of every Bezier segment's start, then the end
};

}  // namespace korvane::opendrive
