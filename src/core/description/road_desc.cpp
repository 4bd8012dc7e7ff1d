/*
 * Builds the default road and answers small questions about lanes, without checking any input.
 */
#include "core/description/road_desc.hpp"

namespace korvane::core {

RoadSpec road_cross_sections(Curve reference_line, std::vector<LaneSpec> lanes) {
  RoadSpec spec;
  spec.reference_line = std::move(reference_line);
  spec.cross_sections.push_back(SectionSpec{std::move(lanes), 0.0});
  // A road without banking keeps this single zero piece; road_request replaces the whole list when
  // banking is given.
  spec.superelevation.push_back(Poly3Piece{});
  return spec;
}

std::uint64_t lane_count(const RoadSpec& road) {
  std::uint64_t n = 0;
  for (const SectionSpec& section : road.cross_sections) n += section.lanes.size();
  return n;
}

Side resolved_side(const LaneSpec& lane, Handedness handedness) {
  if (lane.side) return *lane.side;
  const bool forward = lane.direction == Direction::Forward;
  const bool right_hand = handedness == Handedness::RightHand;
  // Equal flags mean right: a forward lane under left-hand traffic compares true with false and
  // goes left.
  return forward == right_hand ? Side::Right : Side::Left;
}

}  // namespace korvane::core
