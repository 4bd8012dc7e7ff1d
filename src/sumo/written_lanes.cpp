/*
 * Decides which map lanes become SUMO lanes and, for such a lane, who may use it, which
 * direction's edge it joins and how that edge's id ends. The functions keep no state and can be
 * called in any order. edge_direction asks written_lane_type whether a sidewalk has a carriageway
 * beside it, so a change to the written types can also move sidewalks to another edge.
 */
#include "sumo/written_lanes.hpp"

#include <algorithm>

#include "support/format.hpp"

namespace korvane::sumo {

bool pedestrian_only(const LanePermission& permission) {
  return permission.kind == LanePermission::Kind::Allow && permission.word == "pedestrian";
}

bool written_lane_type(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving:
    case core::LaneType::Shoulder:
    case core::LaneType::Sidewalk:
    case core::LaneType::Biking:
      return true;
    case core::LaneType::Border:
    case core::LaneType::Parking:
    case core::LaneType::Restricted:
    case core::LaneType::None:
      return false;
  }
  return false;
}

LanePermission lane_permission(core::LaneType type) {
  using Kind = LanePermission::Kind;
  switch (type) {
    case core::LaneType::Driving:
      return {Kind::Disallow, "pedestrian"};
    case core::LaneType::Shoulder:
      return {Kind::Allow, "emergency"};
    case core::LaneType::Sidewalk:
      return {Kind::Allow, "pedestrian"};
    case core::LaneType::Biking:
      return {Kind::Allow, "bicycle"};
    case core::LaneType::Border:
    case core::LaneType::Parking:
    case core::LaneType::Restricted:
    case core::LaneType::None:
      break;
  }
  return {Kind::Unrestricted, {}};
}

core::Direction edge_direction(const core::Lane& lane, std::span<const core::Lane* const> section,
                               core::Handedness handedness) {
  if (lane.lane_type != core::LaneType::Sidewalk) return lane.direction;
  // Parking and border lanes are not written, so a sidewalk with nothing else beside it keeps its
  // own direction.
  const bool carriageway = std::any_of(section.begin(), section.end(), [](const core::Lane* other) {
    return other->lane_type != core::LaneType::Sidewalk && written_lane_type(other->lane_type);
  });
  if (!carriageway) return lane.direction;
  const bool left = lane.side == core::Side::Left;
  const bool right_hand = handedness == core::Handedness::RightHand;
  // Under right-hand rules a left sidewalk gives true == true, backward, and a right one false ==
  // true, forward; left-hand rules swap the two.
  return left == right_hand ? core::Direction::Backward : core::Direction::Forward;
}

std::string_view direction_word(core::Direction direction) {
  return direction == core::Direction::Forward ? "fwd" : "bwd";
}

// With one section k is dropped; 3 sections, k = 2 and backward give ".2.bwd".
std::string edge_suffix(std::uint64_t section_count, std::uint64_t k, core::Direction direction) {
  return section_count < 2 ? support::format(".{}", direction_word(direction))
                           : support::format(".{}.{}", k, direction_word(direction));
}

}  // namespace korvane::sumo
