// Exact orientation and in-circle tests on doubles. A quick floating-point evaluation with a
// bound on its rounding error decides almost every case; the rest are evaluated exactly on
// expansions. The answers are exact for coordinates that are zero or have a magnitude between
// 2^-142 and 2^201 (see `plan_coordinate_ok`).
#pragma once

namespace korvane::support {

// Whether a coordinate can take part in exact plan predicates: not NaN, a magnitude of at most
// 2^201 (3.2138760885179806e60), and zero or a magnitude of at least 2^-142 (1.793662034335766e-43).
bool plan_coordinate_ok(double v);

// 1 when a, b, c turn anticlockwise, -1 when clockwise, 0 when they lie on one line.
int orient2d(double ax, double ay, double bx, double by, double cx, double cy);

// For a, b, c anticlockwise: 1 when d lies inside their circle, -1 outside, 0 on it.
// (The sign flips when a, b, c turn clockwise.)
int incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx,
             double dy);

}  // namespace korvane::support
