// Which map lanes become SUMO lanes, who may use them, and the words of edge ids.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"

namespace korvane::sumo {

// Who may use a lane: SUMO's allow or disallow of one vehicle class, or nobody restricted.
struct LanePermission {
  enum class Kind : std::uint8_t { Allow, Disallow, Unrestricted };

  Kind kind = Kind::Unrestricted;
  std::string_view word;  // "pedestrian", "emergency" or "bicycle"; empty when Unrestricted

  friend bool operator==(const LanePermission&, const LanePermission&) = default;
};

// Allow with exactly "pedestrian": a footway, which no vehicle connection starts or ends on.
bool pedestrian_only(const LanePermission& permission);

// Driving, shoulder, sidewalk and biking lanes are written; border, parking, restricted and
// none lanes are not.
bool written_lane_type(core::LaneType type);

// Driving: disallow "pedestrian"; shoulder: allow "emergency"; sidewalk: allow "pedestrian";
// biking: allow "bicycle"; every other type unrestricted.
LanePermission lane_permission(core::LaneType type);

// The direction of the edge a written lane of a section goes on. A lane goes with its own
// direction, except a sidewalk beside a carriageway: it walks with the traffic of its own side
// of the road (left of the lane-offset line: backward traffic under right-hand rules, forward
// under left-hand), so it is the outermost lane of that side's edge, where SUMO builds
// walking areas from it. `section` is the section's lanes.
core::Direction edge_direction(const core::Lane& lane, std::span<const core::Lane* const> section,
                               core::Handedness handedness);

// "fwd" or "bwd".
std::string_view direction_word(core::Direction direction);

// What follows a road's SUMO name in the id of its edge for section k in one direction:
// ".fwd" on a road of fewer than two sections, ".{k}.fwd" otherwise.
std::string edge_suffix(std::uint64_t section_count, std::uint64_t k, core::Direction direction);

}  // namespace korvane::sumo
