// Which lots of a map one call of the generator may build on: inside the caller's regions,
// clear of its keep-outs, on its roads.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "buildings/lots.hpp"
#include "buildings/plan_ring.hpp"
#include "core/ids/id.hpp"

namespace korvane::buildings {

struct LotPlacement {
  // When not empty, a lot is kept only when one ring holds all four of its corners
  // (crossing-number rule; a ring of fewer than two points holds nothing).
  std::vector<PlanRing> regions;
  // A lot whose rectangle meets one of these (a point of either inside the other, or two
  // edges properly crossing) is dropped.
  std::vector<PlanRing> keep_outs;
  // When present, only the lots of these roads are kept.
  std::optional<std::vector<core::RoadId>> roads;
};

// O, O + w·u, O + w·u + d·v, O + d·v in plan.
std::array<core::PlanPoint, 4> lot_rectangle(const BuildingLot& lot);

// The lots the placement allows, in their order.
std::vector<BuildingLot> place_lots(std::vector<BuildingLot> lots, const LotPlacement& placement);

}  // namespace korvane::buildings
