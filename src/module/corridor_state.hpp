// What the Corridor and CorridorPlan objects hold: their own copies, and no reference to
// the map.
#pragma once

#include "corridors/plan/corridor_plan.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::module {

// The corridor as described, with the town and the traffic side it took from the map when
// it was added.
struct CorridorState {
  environment::CorridorSpec spec;
};

// The corridor as it was when the plan was drawn, and the plan.
struct CorridorPlanState {
  environment::CorridorSpec spec;
  environment::CorridorPlanData plan;
};

}  // namespace korvane::module
