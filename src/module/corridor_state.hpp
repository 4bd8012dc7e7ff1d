// What the Corridor and CorridorPlan objects hold.
#pragma once

namespace korvane::module {

struct CorridorState {};

struct CorridorPlanState {};

}  // namespace korvane::module
