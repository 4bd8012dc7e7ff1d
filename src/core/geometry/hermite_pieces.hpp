// A value known along a curve by one measure, as cubic pieces of another: the heights of a
// Bezier, a cubic of its parameter, wanted as cubics of its arc length, or heights given by
// arc length wanted as cubics of a curve's parameter. Each piece is the cubic that meets the
// value and its slope at both of its ends (the Hermite cubic); a stretch is cut in halves of
// the parameter until each piece keeps within the tolerance of the value at seven points
// inside it.
//
//   // z(t) of a Bezier by its arc length σ(t), within 0.01 mm:
//   hermite_pieces([&](double t) { return MeasuredValue{σ(t), σ'(t), z(t), z'(t)}; },
//                  0, 1, 1e-5, 4096)
//     -> pieces {t from, t to, {σ there, a, b, c, d}}: a cubic in ds from that station
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/geometry/poly3_profile.hpp"

namespace korvane::core {

// The measure and the value at one parameter, each with its derivative by the parameter.
struct MeasuredValue {
  double measure = 0;
  double measure_rate = 0;
  double value = 0;
  double value_rate = 0;
};

using MeasuredValueAt = std::function<MeasuredValue(double)>;

// One piece: the parameters it runs between, and its cubic in the measure from its start.
struct HermitePiece {
  double from = 0;
  double to = 0;
  Poly3Piece cubic;  // station: the measure at `from`
};

// The pieces over the parameters `from` to `to` (the measure ascending with the parameter),
// in order, at most `most` of them (past that a piece is kept as it is). Where the measure
// does not advance at an end, the slope there is the piece's chord.
std::vector<HermitePiece> hermite_pieces(const MeasuredValueAt& at, double from, double to,
                                         double tolerance, std::size_t most);

}  // namespace korvane::core
