// A corridor's sampled centre line paired with its vertical profile.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vertical_profile.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct CorridorAlignment {
  SampledLine line;
  // Each interior point has the crest or sag radius of the standard, the ends 0.
  core::VerticalProfile profile;

  friend bool operator==(const CorridorAlignment&, const CorridorAlignment&) = default;
};

// Samples the centre line and builds the profile from the corridor's profile pairs, or from
// the centre vertices' heights at their nearest stations when there are none. A profile
// steeper than the standard's max_grade is noted, not refused.
support::Result<CorridorAlignment, CorridorError> corridor_alignment(
    const CorridorSpec& spec, std::vector<std::string>& notes);

}  // namespace korvane::environment
