// The elevation records of a road whose reference line is one cubic Bezier. Its stations
// are the map's, the length along the curve (as the file's paramPoly3 is read: a station s
// lies where the curve is s metres long), while its heights are a cubic of the Bezier's
// parameter, which no cubic of the length is: they are written as cubic pieces of the
// length, each cut until it keeps within 0.01 mm of the Bezier's heights.
#pragma once

#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/poly3_profile.hpp"

namespace korvane::opendrive {

// How far a written height may stray from the Bezier's, in metres.
inline constexpr double kBezierHeightTolerance = 1e-5;

// The pieces, the first at station 0, each holding to the next one's station, the last to
// the Bezier's length (Bezier3::length).
std::vector<core::Poly3Piece> bezier_elevation(const core::Bezier3& bezier);

}  // namespace korvane::opendrive
