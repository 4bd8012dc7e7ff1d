// A structure of a corridor plan: stretches of plan roads it carries, and its form.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/map/structure.hpp"

namespace korvane::environment {

// A stretch of a plan road, in plan distances along the road's own points from its first.
struct PlanSpan {
  std::string road;
  double from = 0;
  double to = 0;

  friend bool operator==(const PlanSpan&, const PlanSpan&) = default;
};

struct PlanStructure {
  std::vector<PlanSpan> spans;
  std::variant<core::BridgeForm, core::TunnelForm> form;

  friend bool operator==(const PlanStructure&, const PlanStructure&) = default;
};

}  // namespace korvane::environment
