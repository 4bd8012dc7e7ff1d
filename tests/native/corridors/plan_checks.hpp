// Checks that a corridor plan holds together, for tests of whole plans:
//
//   expect_consistent(plan)   road names unique; every connection, signal, structure,
//                             crossroad and interchange names roads the plan holds and
//                             junctions it lists; lane indices within their road's lanes
//                             over all its cross-sections; spans within their road
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_map>
#include <variant>

#include "corridors/plan/corridor_plan.hpp"
#include "corridors/ramps/plan_crossing.hpp"

namespace korvane::environment::fixtures {

// The checks are non-fatal, so one run can report several broken references. The helpers record a
// failure for an unknown name, and code that needs the road itself then skips its check instead of
// following a null pointer.
inline void expect_consistent(const CorridorPlanData& plan) {
  std::unordered_map<std::string, const PlanRoad*> roads;
  // The map points into plan.roads, which must stay unchanged while the checks run. Of two roads
  // with one name the first stays in the map, so later lookups are checked against that one.
  for (const PlanRoad& road : plan.roads) {
    EXPECT_TRUE(roads.emplace(road.name, &road).second) << "two roads named " << road.name;
  }
  const std::set<std::string> junctions(plan.junctions.begin(), plan.junctions.end());
  const auto road = [&](const std::string& name) -> const PlanRoad* {
    const auto found = roads.find(name);
    EXPECT_NE(found, roads.end()) << "no road " << name;
    return found == roads.end() ? nullptr : found->second;
  };
  const auto lane = [&](const std::string& name, PlanLane index) {
    const PlanRoad* r = road(name);
    if (r == nullptr) return;
    // Indices count on from the road's own lanes through those of its sections: 2 lanes and one
    // section of 3 allow 0 to 4.
    std::size_t lanes = r->lanes.size();
    for (const core::SectionSpec& s : r->sections) lanes += s.lanes.size();
    EXPECT_LT(index, lanes) << "lane " << index << " of " << name;
  };
  const auto junction = [&](const std::string& name) {
    EXPECT_TRUE(junctions.count(name)) << "no junction " << name;
  };
  for (const PlanConnection& c : plan.connections) {
    if (const auto* link = std::get_if<Link>(&c)) {
      road(link->from_road);
      road(link->to_road);
      junction(link->junction);
    } else if (const auto* direct = std::get_if<DirectLink>(&c)) {
      road(direct->from_road);
      road(direct->to_road);
    } else {
      // Movement is the alternative left after the two links; std::get would throw for a further
      // one.
      const auto& m = std::get<Movement>(c);
      lane(m.from_road, m.from_lane);
      lane(m.to_road, m.to_lane);
      junction(m.junction);
    }
  }
  for (const PlanSignal& s : plan.signals) {
    lane(s.road, s.lane);
    for (const PlanLaneRef& p : s.priority) lane(p.road, p.lane);
  }
  for (const PlanStructure& s : plan.structures) {
    for (const PlanSpan& span : s.spans) {
      const PlanRoad* r = road(span.road);
      if (r == nullptr) continue;
      // A span needs a positive length. Its end may pass the road's last station by 1e-9, which
      // absorbs rounding in the computed stations.
      EXPECT_LE(0, span.from) << span.road;
      EXPECT_LT(span.from, span.to) << span.road;
      EXPECT_LE(span.to, plan_stations(r->points).back() + 1e-9) << span.road;
    }
  }
  for (const std::string& name : plan.crossroads) road(name);
  for (const PlanInterchange& i : plan.interchanges) {
    for (const std::string& name : i.roads) road(name);
    for (const std::string& name : i.junctions) junction(name);
  }
}

}  // namespace korvane::environment::fixtures
