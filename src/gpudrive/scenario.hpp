// The resolved GPUDrive scenario: what scene to make of a map. default_scenario_document is
// the base every scenario starts from; gpudrive/scenario_document.hpp lays a YAML file over a
// base.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "gpudrive/scene.hpp"

namespace korvane::gpudrive {

// Where an agent drives: nothing given (the scene builder finds a route), a start lane whose
// successors it follows, or the lanes themselves in driving order.
struct RouteStart {
  core::LaneId lane;
  friend bool operator==(const RouteStart&, const RouteStart&) = default;
};
using AgentRoute = std::variant<std::monostate, RouteStart, std::vector<core::LaneId>>;

struct ScenarioAgent {
  AgentRoute route;
  double speed = 10.0;  // metres per second
  double length = 4.6;
  double width = 2.0;
  double height = 1.6;
  std::int32_t difficulty = 0;
  bool mark_as_expert = false;
  bool track_to_predict = true;
  bool of_interest = false;
  AgentType type = AgentType::Vehicle;

  friend bool operator==(const ScenarioAgent&, const ScenarioAgent&) = default;
};

struct Scenario {
  std::string name;
  std::string scenario_id;
  std::vector<ScenarioAgent> agents;
  double time_step = 0.1;  // seconds
  std::uint64_t steps = 91;

  friend bool operator==(const Scenario&, const Scenario&) = default;
};

// A type's box: length, width, height in metres.
struct AgentSize {
  double length = 0;
  double width = 0;
  double height = 0;
};
AgentSize default_agent_size(AgentType type);

// A vehicle of 4.6 x 2.0 x 1.6 m at 10 m/s on a route found for it, a track to predict of
// difficulty 0.
ScenarioAgent default_scenario_agent();

// "korvane" named, 91 steps of 0.1 s, one default agent.
Scenario default_scenario_document();

}  // namespace korvane::gpudrive
