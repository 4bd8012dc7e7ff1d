// The step a read road's lanes are sampled at: a hair below the sampling step h, so that a
// lane line as long as its station step stays within h however its length rounds, and no
// vertex is ever put on a chord between two others.
#pragma once

namespace korvane::opendrive {

inline double lane_step(double sampling) { return sampling * (1 - 1e-6); }

}  // namespace korvane::opendrive
