// The local form of a georeference ("+proj=tmerc" tangent at (lat_0, lon_0), scale 1, no false
// origin, on WGS84) names a transverse Mercator, and the map is read at its origin on the
// east/north/up plane there only while that plane places every point of the map where the
// transverse Mercator does, within kLocalFrameTolerance, heights included: near its origin.
// A map reaching further is kept on the transverse Mercator as its grid, where every export
// then places it, as PROJ does.
#pragma once

#include "opendrive/read/context/read_context.hpp"

namespace korvane::opendrive {

// Metres.
inline constexpr double kLocalFrameTolerance = 0.005;

// Run once the map's roads, lanes and objects are read. Changes nothing for a map placed by
// the caller's origin, by a grid or by any other form.
void settle_local_frame(ReadContext& context);

}  // namespace korvane::opendrive
