// The settings the surface meshes of a road read together: kerb, gutter and marking sizes, the
// verge and the ground around the roads. Metres throughout.
#pragma once

namespace korvane::core {

struct SurfaceOptions {
  double kerb_height = 0.15;    // how high a sidewalk without height knots of its own stands
  double gutter_width = 0.3;    // the widest gutter strip beside a lane
  double marking_width = 0.15;  // width of a painted line
  double marking_lift = 0.01;   // height of paint above the surface it lies on
  double dash_length = 3.0;     // a dash of a broken line
  double dash_gap = 6.0;        // the gap between two dashes
  double verge_width = 8.0;     // the verge beside a road's outer edge
  double ground_extent = 150.0;  // the ground grid's margin (none unless positive)
  double ground_cell = 10.0;     // the ground grid's cell

  friend bool operator==(const SurfaceOptions&, const SurfaceOptions&) = default;
};

}  // namespace korvane::core
