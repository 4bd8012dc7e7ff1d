// Corridors built in code for the planner's tests:
//
//   straight_corridor(length, kmh)   "m1": a flat straight centre line along +x from the
//                                    origin, so that centre-line station s lies at x = s
//   planned(corridor, handedness)    the plan, or an empty one after a test failure
//   refusal(corridor, handedness)    the refusal's text, or "" after a test failure
//   road_named(plan, name)           the road, or nullptr
//   plan_on_map(plan, handedness)    a new description with the plan applied to it, or an
//                                    empty one after a test failure
//   interchange(name, kind, at)      an interchange at station `at` of a straight corridor,
//                                    on a two-way crossroad across it at right angles from
//                                    y = -600 to y = 600 at ground level 0
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "corridors/planner/apply_corridor_plan.hpp"
#include "corridors/planner/corridor_planner.hpp"

namespace korvane::environment::fixtures {

inline CorridorSpec straight_corridor(double length, double kmh = 100) {
  CorridorSpec spec;
  spec.name = "m1";
  spec.centre = {{0, 0, 0}, {length, 0, 0}};
  spec.standard = DesignStandard::for_speed(kmh).value();
  return spec;
}

inline RampSpec lone_ramp(std::string name, double at, core::Side side, bool on,
                          core::Point3 end = {0, 0, 0}) {
  RampSpec ramp;
  ramp.name = std::move(name);
  ramp.at = at;
  ramp.end = end;
  ramp.on = on;
  ramp.side = side;
  return ramp;
}

inline core::LaneSpec crossroad_lane(core::Direction direction,
                                     core::LaneType type = core::LaneType::Driving) {
  core::LaneSpec lane;
  lane.width = core::WidthProfile::constant(3.5);
  lane.direction = direction;
  lane.lane_type = type;
  return lane;
}

inline InterchangeSpec interchange(std::string name, InterchangeKind kind, double at) {
  InterchangeSpec spec;
  spec.name = std::move(name);
  spec.kind = kind;
  spec.at = at;
  spec.crossroad = {{at, -600, 0}, {at, 600, 0}};
  spec.crossroad_lanes = {crossroad_lane(core::Direction::Backward),
                          crossroad_lane(core::Direction::Forward)};
  return spec;
}

inline CorridorPlanData planned(const CorridorSpec& spec, core::Handedness handedness,
                                std::span<const FlyoverNose> noses = {}) {
  auto plan = corridor_planner(spec, handedness, noses);
  EXPECT_TRUE(plan.ok()) << (plan.ok() ? "" : plan.error().message());
  return plan.ok() ? std::move(plan).value() : CorridorPlanData{};
}

inline std::string refusal(const CorridorSpec& spec, core::Handedness handedness,
                           std::span<const FlyoverNose> noses = {}) {
  auto plan = corridor_planner(spec, handedness, noses);
  EXPECT_FALSE(plan.ok());
  return plan.ok() ? std::string() : plan.error().message();
}

inline const PlanRoad* road_named(const CorridorPlanData& plan, const std::string& name) {
  const auto found = std::find_if(plan.roads.begin(), plan.roads.end(),
                                  [&](const PlanRoad& r) { return r.name == name; });
  return found == plan.roads.end() ? nullptr : &*found;
}

inline std::vector<std::string> road_names(const CorridorPlanData& plan) {
  std::vector<std::string> names;
  for (const PlanRoad& road : plan.roads) names.push_back(road.name);
  return names;
}

inline core::MapDescription plan_on_map(const CorridorPlanData& plan,
                                        core::Handedness handedness) {
  core::MapMetadata metadata;
  metadata.handedness = handedness;
  core::MapDescription description = core::new_map_description(metadata);
  EnvironmentSpec environment;
  const auto applied = apply_corridor_plan(plan, description, environment);
  EXPECT_TRUE(applied.ok()) << (applied.ok() ? "" : applied.error().message());
  return applied.ok() ? description : core::MapDescription{};
}

}  // namespace korvane::environment::fixtures
