// The cross-sections of one piece of carriageway, with its acceleration lane after an on
// nose and its deceleration lane before an off nose.
#pragma once

#include <cstdint>
#include <vector>

#include "core/description/road_desc.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/design_standard.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct PieceSections {
  std::vector<core::LaneSpec> lanes;         // from the piece's start
  std::vector<core::SectionSpec> sections;   // further ones, by plan length along the piece

  friend bool operator==(const PieceSections&, const PieceSections&) = default;
};

struct PieceLanes {
  const DesignStandard& standard;
  std::uint64_t lanes = 0;
  bool inner_on_right = false;
};

// For a piece of plan length `length`: an acceleration lane, `lane_width` wide, ends at
// min(acceleration + taper, length - 1), narrowing to 0.5 m over its last taper; a
// deceleration lane starts 0.5 m wide at max(length - deceleration - taper, 1) and widens to
// `lane_width` over a taper. When the two meet or overlap one lane runs the whole piece.
support::Result<PieceSections, CorridorError> piece_sections(const PieceLanes& lanes,
                                                             double length, bool after_on,
                                                             bool before_off);

}  // namespace korvane::environment
