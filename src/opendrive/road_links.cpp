#include "opendrive/road_links.hpp"

#include <cstdint>
#include <variant>

#include "core/map/queries.hpp"

namespace korvane::opendrive {

namespace {

core::End other_end(core::End end) {
  return end == core::End::Start ? core::End::End : core::End::Start;
}

const std::optional<core::LinkTarget>& own_link(const core::Road& road, core::End end) {
  return end == core::End::Start ? road.link.predecessor : road.link.successor;
}

bool is_road_end(const std::optional<core::LinkTarget>& link) {
  return link && std::holds_alternative<core::RoadEndpoint>(*link);
}

// What the movements through one end of a road join: the one road end, at the section of that
// road the end begins, when there is one; the one junction whose connecting roads they all
// lead to or come from, when there is one.
struct EndJoins {
  std::optional<core::RoadEndpoint> road_end;
  std::optional<core::JunctionId> junction;
};

EndJoins end_joins(const core::Map& map, const ConnectionIndex& connections,
                   const core::Road& road, core::End end) {
  EndJoins joins;
  bool one_end = true;
  bool one_junction = true;
  bool any = false;
  const auto take = [&](const core::LaneEndpoint& other) {
    const core::Lane* lane = map.lanes.get(other.lane);
    const core::Road* other_road = lane != nullptr ? map.roads.get(lane->road) : nullptr;
    if (other_road == nullptr || other_road->id == road.id) {
      one_end = one_junction = false;
      return;
    }
    if (!any) {
      joins.junction = other_road->junction;
      any = true;
    } else if (other_road->junction != joins.junction) {
      one_junction = false;
    }
    const std::uint64_t end_section =
        other.end == core::End::Start || other_road->sections.empty()
            ? 0
            : other_road->sections.size() - 1;
    const core::RoadEndpoint target{other_road->id, other.end};
    if (lane->section != end_section || (joins.road_end && !(*joins.road_end == target))) {
      one_end = false;
    } else {
      joins.road_end = target;
    }
  };
  const std::uint64_t section = end == core::End::Start ? 0 : road.sections.size() - 1;
  for (const core::Lane* lane : core::section_lanes(map, road.id, section)) {
    for (const core::LaneConnection* c : connections.from(*lane)) {
      if (c->from.end == end) take(c->to);
    }
    for (const core::LaneConnection* c : connections.to(*lane)) {
      if (c->to.end == end) take(c->from);
    }
  }
  if (!one_end) joins.road_end.reset();
  if (!one_junction) joins.junction.reset();
  return joins;
}

}  // namespace

std::optional<core::LinkTarget> written_road_link(const core::Map& map,
                                                  const ConnectionIndex& connections,
                                                  const core::Road& road, core::End end) {
  const std::optional<core::LinkTarget>& own = own_link(road, end);
  if (!road.junction || road.sections.empty() || is_road_end(own)) return own;
  const EndJoins joins = end_joins(map, connections, road, end);
  if (joins.road_end) {
    // Both ends on the same end of one road would be a road folded back on itself: neither
    // link is implied then.
    const std::optional<core::LinkTarget>& far = own_link(road, other_end(end));
    const std::optional<core::RoadEndpoint> far_end =
        is_road_end(far) ? std::get<core::RoadEndpoint>(*far)
                         : end_joins(map, connections, road, other_end(end)).road_end;
    if (!(far_end && *far_end == *joins.road_end)) return core::LinkTarget{*joins.road_end};
  }
  // An end that leads on to several connecting roads of one junction enters that junction.
  if (!own && joins.junction && map.junctions.get(*joins.junction) != nullptr) {
    return core::LinkTarget{*joins.junction};
  }
  return own;
}

}  // namespace korvane::opendrive
