/*
 * Supplies the defaults that a scenario and its agents start from, including the box an agent gets
 * by type.
 */
#include "gpudrive/scenario.hpp"

namespace korvane::gpudrive {

AgentSize default_agent_size(AgentType type) {
  switch (type) {
    case AgentType::Vehicle:
      break;
    case AgentType::Pedestrian:
      return {0.6, 0.6, 1.8};
    case AgentType::Cyclist:
      return {1.8, 0.7, 1.7};
  }
  // Vehicle breaks out to here, so a value outside the enumerators also gets this box.
  return {4.6, 2.0, 1.6};
}

ScenarioAgent default_scenario_agent() { return ScenarioAgent{}; }

Scenario default_scenario_document() {
  Scenario scenario;
  scenario.name = "korvane";
  scenario.scenario_id = "korvane";
  scenario.agents.push_back(default_scenario_agent());
  return scenario;
}

}  // namespace korvane::gpudrive
