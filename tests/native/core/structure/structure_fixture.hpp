// Small built maps made in code for the structure tests: straight roads with lanes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/description/structure_desc.hpp"
#include "core/ids/names.hpp"
#include "core/map/map.hpp"

namespace korvane::core::testing {

struct LaneDraft {
  Side side = Side::Left;
  double width = 3.5;
  LaneType type = LaneType::Driving;
};

// A straight road from `from` to `to` with the given lanes in its sections (one section at 0
// unless stations are given; every section holds the same lanes).
inline RoadId add_road(Map& map, const std::string& name, Point3 from, Point3 to,
                       std::vector<LaneDraft> drafts = {{Side::Left}, {Side::Right}},
                       std::vector<double> sections = {0.0}) {
  const RoadId id = RoadId::named(name);
  Road road;
  road.id = id;
  road.reference_line = Curve{Line3{from, to}};
  road.lane_offset = Poly3Profile::zero();
  road.superelevation = Poly3Profile::zero();
  // The index runs on through the sections, so lane ids stay unique on the road: with three drafts
  // and two sections the second section holds lanes 3, 4 and 5.
  std::uint64_t index = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    CrossSection section{sections[k], {}};
    // The ordinals start again in each section and count each side separately from 1, in the order
    // of the drafts. Two left drafts and a right one get 1, 2 and 1.
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    for (const LaneDraft& draft : drafts) {
      Lane lane;
      lane.id = lane_id(id, index);
      lane.road = id;
      lane.index = index++;
      lane.side = draft.side;
      lane.ordinal = draft.side == Side::Left ? ++left : ++right;
      lane.lane_type = draft.type;
      lane.width = WidthProfile::constant(draft.width);
      // This is the section's place in the list, not its station.
      lane.section = k;
      section.lanes.push_back(lane.id);
      road.lanes.push_back(lane.id);
      // The id is copied first because the lane is moved from in the same call, and the order in
      // which arguments are evaluated is not fixed.
      const LaneId lane_key = lane.id;
      (void)map.lanes.insert(lane_key, std::move(lane));
    }
    // The section is moved in after its lanes are listed, as nothing can be added to this copy
    // later.
    road.sections.push_back(std::move(section));
  }
  (void)map.roads.insert(id, std::move(road));
  return id;
}

// The road starts at x = 0 and runs along x, so a station on it equals x, and its left side is at
// positive y.
inline RoadId add_main(Map& map) { return add_road(map, "main", {0, 0, 10}, {120, 0, 10}); }

inline BridgeSpec bridge_params(double deck_depth = 1.0, double pier_spacing = 40.0,
                                double curb = 0.5) {
  BridgeSpec b;
  b.deck_depth = deck_depth;
  b.pier_spacing = pier_spacing;
  b.curb = curb;
  return b;
}

inline TunnelSpec tunnel_params(double clear_height = 5.0, double lining = 0.5,
                                double walkway = 1.0) {
  TunnelSpec t;
  t.clear_height = clear_height;
  t.lining = lining;
  t.walkway = walkway;
  return t;
}

inline StructureSpec bridge_over(std::vector<RoadSpan> spans, BridgeSpec params = bridge_params(),
                                 std::optional<std::string> name = {}) {
  // An empty name stays empty in the spec, and the type of the parameters is what makes the
  // structure a bridge.
  StructureSpec spec;
  spec.spans = std::move(spans);
  spec.name = std::move(name);
  spec.kind = params;
  return spec;
}

inline StructureSpec tunnel_under(std::vector<RoadSpan> spans,
                                  TunnelSpec params = tunnel_params()) {
  StructureSpec spec;
  spec.spans = std::move(spans);
  spec.kind = params;
  return spec;
}

}  // namespace korvane::core::testing
