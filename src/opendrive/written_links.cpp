#include "opendrive/written_links.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "opendrive/junction_writer.hpp"
#include "opendrive/lane_sections.hpp"

namespace korvane::opendrive {

namespace {

std::size_t slot(core::End end) { return end == core::End::Start ? 0 : 1; }

core::End other_end(core::End end) {
  return end == core::End::Start ? core::End::End : core::End::Start;
}

std::uint64_t end_section(const core::Road& road, core::End end) {
  return end == core::End::Start || road.sections.empty() ? 0 : road.sections.size() - 1;
}

// The side whose lanes a reader takes to leave a road by `end`: it numbers the lanes of a
// right-hand-traffic road's right side below 0 and has them run along the road.
core::Side leaving_side(const core::Map& map, core::End end) {
  const bool right_hand = map.metadata.handedness == core::Handedness::RightHand;
  return (end == core::End::End) == right_hand ? core::Side::Right : core::Side::Left;
}

// Whether a reader following the road's link at `end` into a junction listing the connecting
// road, whose link at `at` names the road's other end, is led from a lane leaving by `end` into
// a lane of the connecting road the map does not lead it into: one whose lane link there names
// a lane numbered as one leaving by `end`.
bool leads_astray(const core::Map& map, const ConnectionIndex& connections,
                  const RoadLinks& links, const core::Road& connecting, core::End at,
                  const core::Road& road, core::End end) {
  const core::Side side = leaving_side(map, end);
  const std::vector<const core::Lane*> leaving =
      core::section_lanes(map, road.id, end_section(road, end));
  // The road's lane at `end` numbered as `named` is.
  const auto numbered_as = [&](const core::Lane& named) -> const core::Lane* {
    for (const core::Lane* lane : leaving) {
      if (lane->side == named.side && lane->ordinal == named.ordinal) return lane;
    }
    return nullptr;
  };
  const auto joins = [&](const core::Lane& from, const core::Lane& to) {
    for (const core::LaneConnection* c : connections.from(from)) {
      if (c->from.end == end && c->to.lane == to.id) return true;
    }
    return false;
  };
  const std::uint64_t section = end_section(connecting, at);
  for (const core::Lane* lane : core::section_lanes(map, connecting.id, section)) {
    const auto astray = [&](const core::LaneConnection& c, const core::LaneEndpoint& far) {
      const core::Lane* other = map.lanes.get(far.lane);
      if (other == nullptr || other->road != road.id || other->side != side ||
          !writes_lane_link(map, links, connecting, *lane, c, at, *other)) {
        return false;
      }
      const core::Lane* taken = numbered_as(*other);
      return taken != nullptr && !joins(*taken, *lane);
    };
    for (const core::LaneConnection* c : connections.from(*lane)) {
      if (c->from.end == at && astray(*c, c->to)) return true;
    }
    for (const core::LaneConnection* c : connections.to(*lane)) {
      if (c->to.end == at && astray(*c, c->from)) return true;
    }
  }
  return false;
}

}  // namespace

RoadLinks::Settled ends_led_astray(const core::Map& map, const ConnectionIndex& connections,
                                  const RoadLinks& links) {
  const std::size_t n = map.roads.size();
  RoadLinks::Settled out{RoadLinks::EndFlags(n, {false, false}),
                         RoadLinks::EndFlags(n, {false, false})};
  const auto names = [&](const core::Road& road, core::End end, const core::JunctionId& junction) {
    const auto& link = links.at(road, end);
    const auto* named = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
    return named != nullptr && *named == junction;
  };
  const JunctionConnections listed = junction_connections(map, connections, links);
  for (const auto& [junction, list] : listed) {
    std::vector<const core::Road*> seen;
    for (const JunctionConnection& connection : list) {
      const core::Road& connecting = *connection.connecting;
      if (std::find(seen.begin(), seen.end(), &connecting) != seen.end()) continue;
      seen.push_back(&connecting);
      for (const core::End at : {core::End::Start, core::End::End}) {
        const auto& link = links.at(connecting, at);
        const auto* named = link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
        const auto p = named != nullptr ? map.roads.position_of(named->road) : std::nullopt;
        if (!p) continue;
        const core::Road& road = map.roads[*p];
        const core::End end = other_end(named->end);
        if (road.junction || !names(road, end, junction) ||
            !leads_astray(map, connections, links, connecting, at, road, end)) {
          continue;
        }
        // Where every connection listing the connecting road comes from a road end whose link
        // names the junction and which joins that road's end alone, those ends name it instead
        // and nothing is lost; else this end names a road end instead of the junction.
        std::vector<std::pair<std::size_t, core::End>> single;
        bool all_single = true;
        for (const JunctionConnection& other : list) {
          if (other.connecting != &connecting) continue;
          const auto q = map.roads.position_of(other.group.incoming);
          const core::Road* incoming = q ? &map.roads[*q] : nullptr;
          const auto joined = incoming ? links.joins_one(*incoming, other.group.leaves)
                                       : std::nullopt;
          if (incoming == nullptr || incoming->junction ||
              !names(*incoming, other.group.leaves, junction) || !joined ||
              !(joined->road == connecting.id)) {
            all_single = false;
            break;
          }
          single.emplace_back(*q, other.group.leaves);
        }
        if (all_single && !single.empty()) {
          for (const auto& [q, leaves] : single) out.single[q][slot(leaves)] = true;
        } else {
          out.loops[*p][slot(end)] = true;
        }
      }
    }
  }
  return out;
}

RoadLinks written_road_links(const core::Map& map, const ConnectionIndex& connections) {
  const std::size_t n = map.roads.size();
  RoadLinks::Settled settled{RoadLinks::EndFlags(n, {false, false}),
                             RoadLinks::EndFlags(n, {false, false})};
  RoadLinks links(map, connections, settled);
  // Each round settles at least one more end: it ends within four rounds a road.
  for (;;) {
    const RoadLinks::Settled found = ends_led_astray(map, connections, links);
    bool more = false;
    for (const auto& [from, to] : {std::pair{&found.loops, &settled.loops},
                                   std::pair{&found.single, &settled.single}}) {
      for (std::size_t p = 0; p < n; ++p) {
        for (const std::size_t k : {std::size_t{0}, std::size_t{1}}) {
          if ((*from)[p][k] && !(*to)[p][k]) {
            (*to)[p][k] = true;
            more = true;
          }
        }
      }
    }
    if (!more) return links;
    links = RoadLinks(map, connections, settled);
  }
}

std::unordered_set<core::JunctionId> unwritten_junctions(const core::Map& map,
                                                         const ConnectionIndex& connections) {
  return unwritten_junctions(map, connections, written_road_links(map, connections));
}

}  // namespace korvane::opendrive
