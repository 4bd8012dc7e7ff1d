// A corridor plan put on a map description the plain way, for tests that build and
// validate what the planner made:
//
//   plan_on_map(plan, handedness)    a description holding the plan's roads (polylines with
//                                    their cross-sections), junctions, links, movements, stop
//                                    lines with lights or right-of-way rules, and structures;
//                                    a failed test and an empty description when an edit is
//                                    refused
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/description/map_description.hpp"
#include "environment/corridor/corridor_plan.hpp"

namespace korvane::environment::fixtures {

// Roads are referred to by name throughout the plan, and links, lanes and spans all pass through
// this conversion, so a name must be spelled the same wherever it occurs.
inline core::RoadId plan_road_id(const std::string& name) { return core::RoadId::named(name); }

// Turns the road's points and lanes into cross-sections along a polyline, then adds the plan's own
// sections and attributes on top.
inline core::RoadSpec plan_road_spec(const PlanRoad& road) {
  std::vector<core::Point3> points;
  for (const core::Point3& p : road.points) {
    // Each point is compared with the last one kept, not the last one read, so a run of repeats
    // shrinks to its first point: x = 0, 0, 5 becomes 0, 5. This keeps segments of no length out
    // of the polyline.
    if (points.empty() || core::distance(points.back(), p) > 1e-9) points.push_back(p);
  }
  core::RoadSpec spec =
      core::road_cross_sections(core::Curve{core::Polyline3{std::move(points)}}, road.lanes);
  // These follow the sections road_cross_sections made, in the plan's order.
  for (const core::SectionSpec& section : road.sections) spec.cross_sections.push_back(section);
  spec.name = road.name;
  spec.road_type = road.type;
  spec.form = road.form;
  // From km/h to m/s: 90 becomes 25. A road without a limit keeps whatever the spec starts with.
  if (road.speed_limit_kph) spec.speed_limit = *road.speed_limit_kph / 3.6;
  return spec;
}

// Records a refusal as a test failure and passes the outcome on, so the caller can stop. It uses
// EXPECT because ASSERT returns no value and cannot be used in a function that does. The error is
// read only when there is one.
template <class T, class E>
bool applied(const support::Result<T, E>& done, const std::string& what) {
  EXPECT_TRUE(done.ok()) << what << ": " << (done.ok() ? "" : done.error().message());
  return done.ok();
}

// Works in order of dependence: roads, then junctions, then the links, signals and structures that
// name them. The first checked edit to be refused ends the work with an empty description, so a
// test never goes on with half a plan.
inline core::MapDescription plan_on_map(const CorridorPlanData& plan, core::Handedness handedness) {
  core::MapMetadata metadata;
  metadata.handedness = handedness;
  core::MapDescription d = core::new_map_description(metadata);
  for (const PlanRoad& road : plan.roads) {
    if (!applied(d.add_road(plan_road_spec(road)), road.name)) return {};
  }
  for (const std::string& junction : plan.junctions) d.add_junction(junction);
  // Wrapped in an optional to match the argument for which a direct link passes nullopt.
  const auto junction = [](const std::string& name) {
    return std::optional<core::JunctionId>(core::JunctionId::named(name));
  };
  const auto lane = [](const std::string& road, PlanLane index) {
    return core::LaneRef{plan_road_id(road), index};
  };
  // Each connection is one of three kinds. Movement is the fallback, so a kind added to the
  // variant without its own branch would make std::get throw.
  for (const PlanConnection& c : plan.connections) {
    bool ok = true;
    if (const auto* link = std::get_if<Link>(&c)) {
      ok = applied(d.connect(plan_road_id(link->from_road), link->from_end,
                             plan_road_id(link->to_road), link->to_end, junction(link->junction)),
                   link->from_road + " to " + link->to_road);
    } else if (const auto* direct = std::get_if<DirectLink>(&c)) {
      // A direct link has no ends of its own to choose: it runs from the end of one road to the
      // start of the next, outside any junction.
      ok = applied(d.connect(plan_road_id(direct->from_road), core::End::End,
                             plan_road_id(direct->to_road), core::End::Start, std::nullopt),
                   direct->from_road + " to " + direct->to_road);
    } else {
      const auto& m = std::get<Movement>(c);
      ok = applied(d.connect_lanes(lane(m.from_road, m.from_lane), lane(m.to_road, m.to_lane),
                                   junction(m.junction)),
                   m.from_road + " to " + m.to_road);
    }
    if (!ok) return {};
  }
  // The stop line comes first because both kinds of rule below refer to its identifier.
  for (const PlanSignal& s : plan.signals) {
    const auto stop = d.add_stop_line(lane(s.road, s.lane), s.end, 0);
    if (!applied(stop, "stop line on " + s.road)) return {};
    // A yielding lane gets a right-of-way rule and no light; any other control falls through to
    // the traffic light.
    if (s.control == TerminalControl::Yield) {
      std::vector<core::LaneRef> priority;
      for (const PlanLaneRef& p : s.priority) priority.push_back(lane(p.road, p.lane));
      d.add_right_of_way(std::move(priority), {lane(s.road, s.lane)}, *stop);
      continue;
    }
    const auto light = d.add_traffic_light(lane(s.road, s.lane), s.end, 5.0, 0);
    if (!applied(light, "light on " + s.road)) return {};
    // Ties the stop line, its light and the lane together. The rule is appended directly, so there
    // is no result to check.
    d.rules.push_back(core::TrafficLightRuleSpec{*stop, {*light}, {lane(s.road, s.lane)}});
  }
  for (const PlanStructure& s : plan.structures) {
    core::StructureSpec spec;
    for (const PlanSpan& span : s.spans) {
      spec.spans.push_back({plan_road_id(span.road), span.from, span.to});
    }
    if (const auto* bridge = std::get_if<core::BridgeForm>(&s.form)) {
      // The deck is 1.8 for an overpass and 2.5 for the other bridge forms.
      const double deck = *bridge == core::BridgeForm::Overpass ? 1.8 : 2.5;
      spec.kind = core::BridgeSpec{*bridge, core::BridgeMaterial::Concrete, deck, 40.0, 0.6};
    } else {
      spec.kind = core::TunnelSpec{std::get<core::TunnelForm>(s.form), 5.0, 0.6, 0.75, true};
    }
    if (!applied(core::add_structure(d, std::move(spec)), "structure")) return {};
  }
  return d;
}

}  // namespace korvane::environment::fixtures
