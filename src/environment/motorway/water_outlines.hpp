// The plan outlines of the water among the stage's land areas.
#pragma once

#include <concepts>
#include <string_view>
#include <vector>

#include "environment/records/site_output.hpp"

namespace korvane::environment {

inline constexpr std::string_view kWaterKind = "water";

// The outline, in plan, of every area whose kind is exactly "water", in order. An area is any
// record with a `kind` text and an `outline` of Point3 (the stage's site parts).
template <class Areas>
  requires requires(const Areas& areas) {
    { areas.begin()->kind == kWaterKind } -> std::convertible_to<bool>;
    { plan_ring(areas.begin()->outline) } -> std::same_as<PlanRing>;
  }
std::vector<PlanRing> collect_water_outlines(const Areas& areas) {
  std::vector<PlanRing> out;
  for (const auto& area : areas) {
    if (area.kind == kWaterKind) out.push_back(plan_ring(area.outline));
  }
  return out;
}

}  // namespace korvane::environment
