/*
 * Moves lane and cross-section arguments, already converted from Python, into the core's
 * descriptions, reusing the strings and vectors of containers taken by value.
 */
#include "module/profile_args.hpp"

namespace korvane::module {

std::vector<core::LaneSpec> lane_specs(std::vector<LaneState> lanes) {
  std::vector<core::LaneSpec> out;
  out.reserve(lanes.size());
  for (LaneState& lane : lanes) out.push_back(std::move(lane.description));
  return out;
}

std::optional<std::vector<core::SectionSpec>> section_specs(
    std::optional<CrossSectionItems> sections) {
  // None stays none, while an empty sequence gives an empty vector.
  if (!sections) return std::nullopt;
  std::vector<core::SectionSpec> out;
  out.reserve(sections->size());
  for (auto& [station, lanes] : *sections) {
    out.push_back(core::SectionSpec{lane_specs(std::move(lanes)), station});
  }
  return out;
}

}  // namespace korvane::module
