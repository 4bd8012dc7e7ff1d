#include "core/builder/layout/lane_connections.hpp"

#include <utility>
#include <vector>

#include "core/ids/names.hpp"
#include "core/map/junction.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// The boundary nearer the reference line: the left one of a right lane, the right one of a
// left lane.
const Curve& inner_boundary(const Lane& lane) {
  return lane.side == Side::Right ? lane.left_boundary : lane.right_boundary;
}

// Section ends within the joint tolerance in 3-D continue one another.
bool continues(const Lane& a, const Lane& b) {
  return a.side == b.side && a.direction == b.direction && a.lane_type == b.lane_type &&
         distance(Curve::end(inner_boundary(a)), Curve::start(inner_boundary(b))) <=
             kJointTolerance;
}

// The section's lanes the lane arena holds, in the section's order.
std::vector<const Lane*> section_lanes(const Map& map, const CrossSection& section) {
  std::vector<const Lane*> lanes;
  lanes.reserve(section.lanes.size());
  for (const LaneId& id : section.lanes) {
    if (const Lane* lane = map.lanes.get(id)) lanes.push_back(lane);
  }
  return lanes;
}

}  // namespace

EditResult<ConnectionId> add_lane_connection(MapBuilder& builder,
                                             const std::optional<JunctionId>& junction,
                                             const LaneEndpoint& from, const LaneEndpoint& to) {
  ConnectionId id = connection_id(junction, from.lane, to.lane);
  // The arena keeps a connection it already holds under the identifier: the first one stays.
  builder.map.connections.insert(id, LaneConnection{id, from, to, junction});
  return id;
}

EditResult<void> add_section_links(MapBuilder& builder, const RoadId& road_id) {
  const Road* road = builder.map.roads.get(road_id);
  if (!road) return {};
  // The sections are copied: entering connections leaves the road arena alone, but the
  // links are gathered first so nothing is read while the map changes.
  std::vector<std::pair<LaneEndpoint, LaneEndpoint>> links;
  for (std::size_t i = 0; i + 1 < road->sections.size(); ++i) {
    const auto here = section_lanes(builder.map, road->sections[i]);
    const auto next = section_lanes(builder.map, road->sections[i + 1]);
    for (const Lane* a : here) {
      for (const Lane* b : next) {
        if (!continues(*a, *b)) continue;
        if (a->direction == Direction::Forward) {
          links.emplace_back(LaneEndpoint{a->id, End::End}, LaneEndpoint{b->id, End::Start});
        } else {
          links.emplace_back(LaneEndpoint{b->id, End::Start}, LaneEndpoint{a->id, End::End});
        }
        break;
      }
    }
  }
  for (const auto& [from, to] : links) {
    KORVANE_TRY(add_lane_connection(builder, std::nullopt, from, to));
  }
  return {};
}

}  // namespace korvane::core
