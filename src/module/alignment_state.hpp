// What an Alignment object holds: the pieces appended so far and where the chain has
// reached, with its heading and curvature there.
#pragma once

#include "core/geometry/alignment.hpp"

namespace korvane::module {

struct AlignmentState {
  core::Alignment alignment;
};

}  // namespace korvane::module
