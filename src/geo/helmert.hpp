// A seven-parameter similarity transformation between two datums' earth-centred coordinates,
// as a PROJ text's "+towgs84" states one: translations in metres, rotations in seconds of
// arc (the position vector convention), the scale change in parts per million; three
// parameters leave the rotations and the scale at 0.
#pragma once

#include "geo/geocentric.hpp"

namespace korvane::geo {

struct Helmert {
  double tx = 0, ty = 0, tz = 0;  // metres
  double rx = 0, ry = 0, rz = 0;  // seconds of arc
  double ds = 0;                  // parts per million

  friend bool operator==(const Helmert&, const Helmert&) = default;
};

// The small-angle rotation: from the datum's coordinates to WGS84's, and back by the
// transposed rotation.
Geocentric helmert_forward(const Helmert& shift, const Geocentric& g);
Geocentric helmert_reverse(const Helmert& shift, const Geocentric& g);

}  // namespace korvane::geo
