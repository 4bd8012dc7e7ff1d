// What one road's reference line may cost: the points the map samples it into at step h,
// counted over the whole road as its pieces are made (every piece's own points, its heights'
// cuts included), stay below the core's limit of points on a curve, so that neither the
// read nor any export of the map samples a curve past it. A count the document's numbers
// make is held to the limit before anything is made of it.
//
//   PointBudget budget;
//   KORVANE_TRY(budget.check(n));           // n more points would still be within the limit
//   KORVANE_TRY(budget.take(piece, h));     // the piece made: its points counted
#pragma once

#include <cstdint>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

class PointBudget {
 public:
  // Refuses (TooManyPoints, with the count the road would come to) when `more` points on
  // top of those taken would reach the limit; `more` need not be whole or finite.
  support::Result<void, core::GeometryError> check(double more) const;
  // Counts the points a piece samples into beyond its first (a line 1, an arc or spiral one
  // per step of at most h, a Bezier its segments, a polyline its vertices but one), refusing
  // as `check` does.
  support::Result<void, core::GeometryError> take(const core::Curve& piece, double step);
  // The points still to be had.
  std::uint64_t left() const;

 private:
  std::uint64_t used_ = 0;  // points beyond the road's first
};

}  // namespace korvane::opendrive
