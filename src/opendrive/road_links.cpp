#include "opendrive/road_links.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

#include "core/geometry/poly3_profile.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/opendrive_ids.hpp"

namespace korvane::opendrive {

namespace {

using Link = std::optional<core::LinkTarget>;

// The farthest apart a reader joins two lane ends by a movement (korvane's own reader, and the
// corpus checks, keep none farther).
constexpr double kFarthestMovement = 10.0;
// How much farther apart than the map's own lanes a written lane link may join two lane ends
// (a lane's width sampled where it begins, a reference line's bend over a laneless stretch).
constexpr double kJoinedAsNear = 0.01;

std::size_t slot(core::End end) { return end == core::End::Start ? 0 : 1; }

core::End other_end(core::End end) {
  return end == core::End::Start ? core::End::End : core::End::Start;
}

const Link& own_link(const core::Road& road, core::End end) {
  return end == core::End::Start ? road.link.predecessor : road.link.successor;
}

std::uint64_t end_section(const core::Road& road, core::End end) {
  return end == core::End::Start || road.sections.empty() ? 0 : road.sections.size() - 1;
}

const core::RoadEndpoint* named_road_end(const Link& link) {
  return link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
}

const core::JunctionId* named_junction(const Link& link) {
  return link ? std::get_if<core::JunctionId>(&*link) : nullptr;
}

void add_once(std::vector<core::RoadEndpoint>& list, const core::RoadEndpoint& end) {
  if (std::find(list.begin(), list.end(), end) == list.end()) list.push_back(end);
}

// The position of `end` in `list`, added at the back where it is not there yet.
std::size_t place_of(std::vector<core::RoadEndpoint>& list, const core::RoadEndpoint& end) {
  const auto k = static_cast<std::size_t>(std::find(list.begin(), list.end(), end) - list.begin());
  if (k == list.size()) list.push_back(end);
  return k;
}

bool holds(const std::vector<core::RoadEndpoint>& list, const core::RoadEndpoint& end) {
  return std::find(list.begin(), list.end(), end) != list.end();
}

// The other road ends that the movements through one end of a road join, each once in the
// order met (the end section's lanes in road order, each lane's movements out, then in): all
// of them, those the movements leaving the road there enter (with those movements), and those
// the movements entering it leave. A movement into a lane that does not begin or end its road
// there, or into the same road, is one no road link can say (a road link naming its own road
// leads a reader round in it, unless it joins the road's other end: a ring), and is not
// counted.
struct EndTouches {
  std::vector<core::RoadEndpoint> all;
  // Whether a movement through the end joins the road's own other end (a ring).
  bool round = false;
  std::vector<core::RoadEndpoint> out;
  std::vector<core::RoadEndpoint> in;
  // By position in `out`, the movements into that road end.
  std::vector<std::vector<const core::LaneConnection*>> out_movements;
  // By position in `out` and in `in`, how near the lanes of the movements there meet: the
  // smallest gap between a movement's lane ends.
  std::vector<double> out_nearest;
  std::vector<double> in_nearest;
};

// How far apart the lane ends a movement joins lie; infinity where a lane is not on the map.
double movement_gap(const core::Map& map, const core::LaneConnection& c) {
  return core::lane_end_gap(map, c.from, c.to).value_or(std::numeric_limits<double>::infinity());
}

// Keeps the smaller gap at position k of `nearest`, where k is at most one past its end.
void keep_nearest(std::vector<double>& nearest, std::size_t k, double gap) {
  if (k == nearest.size()) {
    nearest.push_back(gap);
  } else {
    nearest[k] = std::min(nearest[k], gap);
  }
}

EndTouches end_touches(const core::Map& map, const ConnectionIndex& connections,
                       const core::Road& road, core::End end) {
  EndTouches touches;
  if (road.sections.empty()) return touches;
  const auto take = [&](const core::LaneConnection& c, const core::LaneEndpoint& other,
                        bool out) {
    const core::Lane* lane = map.lanes.get(other.lane);
    const core::Road* other_road = lane != nullptr ? map.roads.get(lane->road) : nullptr;
    if (other_road == nullptr || lane->section != end_section(*other_road, other.end)) return;
    if (other_road->id == road.id) {
      touches.round = touches.round || other.end != end;
      return;
    }
    const core::RoadEndpoint target{other_road->id, other.end};
    add_once(touches.all, target);
    const double gap = movement_gap(map, c);
    if (!out) {
      keep_nearest(touches.in_nearest, place_of(touches.in, target), gap);
      return;
    }
    const std::size_t k = place_of(touches.out, target);
    if (k == touches.out_movements.size()) touches.out_movements.emplace_back();
    touches.out_movements[k].push_back(&c);
    keep_nearest(touches.out_nearest, k, gap);
  };
  for (const core::Lane* lane : core::section_lanes(map, road.id, end_section(road, end))) {
    for (const core::LaneConnection* c : connections.from(*lane)) {
      if (c->from.end == end) take(*c, c->to, true);
    }
    for (const core::LaneConnection* c : connections.to(*lane)) {
      if (c->to.end == end) take(*c, c->from, false);
    }
  }
  return touches;
}

// Whether the road has lanes at its end: its section there holds one.
bool lanes_at(const core::Road& road, core::End end) {
  return !road.sections.empty() && !road.sections[end_section(road, end)].lanes.empty();
}

// The junction whose connecting roads the listed road ends belong to, when any of them is a
// connecting road of a junction on the map other than `from`'s own: `preferred` when it is one
// of those junctions, else the one most of them belong to (the first met of equals). A road of
// a junction does not lead into that junction.
std::optional<core::JunctionId> junction_entered(const core::Map& map, const core::Road& from,
                                                 const std::vector<core::RoadEndpoint>& ends,
                                                 const core::JunctionId* preferred) {
  std::vector<std::pair<core::JunctionId, std::size_t>> counts;
  for (const core::RoadEndpoint& end : ends) {
    const core::Road* road = map.roads.get(end.road);
    if (road == nullptr || !road->junction || map.junctions.get(*road->junction) == nullptr ||
        road->junction == from.junction) {
      continue;
    }
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& c) { return c.first == *road->junction; });
    if (found == counts.end()) {
      counts.emplace_back(*road->junction, 1);
    } else {
      ++found->second;
    }
  }
  if (counts.empty()) return std::nullopt;
  if (preferred != nullptr) {
    for (const auto& [junction, n] : counts) {
      if (junction == *preferred) return junction;
    }
  }
  const auto most = std::max_element(
      counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return most->first;
}

// The end of road `named` that the movements join, those leaving the road first: the one end
// they join of it, when they join only one.
std::optional<core::End> joined_end_of(const EndTouches& touches, const core::RoadId& named) {
  for (const auto* list : {&touches.out, &touches.in}) {
    std::optional<core::End> found;
    bool one = true;
    for (const core::RoadEndpoint& end : *list) {
      if (end.road != named) continue;
      if (found && *found != end.end) one = false;
      found = end.end;
    }
    if (found) return one ? found : std::nullopt;
  }
  return std::nullopt;
}

bool outside_junctions(const core::Map& map, const core::RoadEndpoint& end) {
  const core::Road* road = map.roads.get(end.road);
  return road != nullptr && !road->junction;
}

// Of the road ends outside junctions that the movements leaving a road end enter, the one most
// of them enter (the first met of equals), by its place in `touches.out`; nothing where none
// lies outside junctions.
std::optional<std::size_t> most_entered(const core::Map& map, const EndTouches& touches) {
  std::optional<std::size_t> most;
  for (std::size_t k = 0; k < touches.out.size(); ++k) {
    if (!outside_junctions(map, touches.out[k])) continue;
    if (!most || touches.out_movements[k].size() > touches.out_movements[*most].size()) most = k;
  }
  return most;
}

// Where a road end outside junctions whose map link names `junction` has movements straight
// into or from roads outside junctions (a direct junction, which the export does not write),
// the road end its link names so that a reader following it finds them: the one most of the
// movements leaving it enter (the first met of equals), else, with none leaving, the one they
// come from when there is one. Records the junction as joining roads directly, and, where the
// movements leaving enter several road ends, the split.
std::optional<core::RoadEndpoint> direct_target(const core::Map& map, const core::Road& road,
                                                core::End end, const EndTouches& touches,
                                                const core::JunctionId& junction,
                                                RoadLinks::Direct& direct) {
  std::vector<std::size_t> leaving;
  for (std::size_t k = 0; k < touches.out.size(); ++k) {
    if (outside_junctions(map, touches.out[k])) leaving.push_back(k);
  }
  if (leaving.empty()) {
    std::vector<core::RoadEndpoint> entering;
    for (const core::RoadEndpoint& from : touches.in) {
      if (outside_junctions(map, from)) entering.push_back(from);
    }
    if (!entering.empty()) direct.junctions.insert(junction);
    if (entering.size() != 1) return std::nullopt;
    return entering.front();
  }
  direct.junctions.insert(junction);
  const std::size_t most = *most_entered(map, touches);
  if (leaving.size() >= 2) {
    RoadLinks::Split split{{road.id, end}, junction, touches.out[most], {}, {}};
    for (const std::size_t k : leaving) {
      split.entered.push_back(touches.out[k]);
      if (k == most) continue;
      const auto& movements = touches.out_movements[k];
      split.unfollowed.insert(split.unfollowed.end(), movements.begin(), movements.end());
    }
    direct.splits.push_back(std::move(split));
  }
  return touches.out[most];
}

// The road end outside junctions that the movements through a road end join straight, where
// the map's link there carries none of them: the one most of those leaving it enter (the first
// met of equals), else, with none leaving, the first they come from.
std::optional<core::RoadEndpoint> straight_target(const core::Map& map,
                                                  const EndTouches& touches) {
  if (const auto most = most_entered(map, touches)) return touches.out[*most];
  for (const core::RoadEndpoint& from : touches.in) {
    if (outside_junctions(map, from)) return from;
  }
  return std::nullopt;
}

// The road end outside junctions that more of the movements leaving a road end enter than
// enter the connecting roads of `junction` (the first met of the most); nothing where none does.
std::optional<core::RoadEndpoint> straight_over(const core::Map& map, const EndTouches& touches,
                                                const core::JunctionId& junction) {
  std::size_t into_junction = 0;
  for (std::size_t k = 0; k < touches.out.size(); ++k) {
    const core::Road* entered = map.roads.get(touches.out[k].road);
    if (entered != nullptr && entered->junction == junction) {
      into_junction += touches.out_movements[k].size();
    }
  }
  const std::optional<std::size_t> most = most_entered(map, touches);
  if (!most || touches.out_movements[*most].size() <= into_junction) return std::nullopt;
  return touches.out[*most];
}

// A road outside junctions: the map's link, at the end its movements join of the road it
// names; where it names no such road and its movements enter connecting roads, the junction
// they belong to (the map's own where that is one of them), unless more of them go straight
// into one road end outside junctions (straight_over), named then; where it names a junction
// and its movements join roads outside junctions straight, the road end direct_target gives, and
// where they only come from connecting roads, the junction those belong to (the map's own
// where that is one of them). A link that carries no movement through the end names the road
// end the movements join straight (straight_target), or nothing: a reader following it would
// find no way on there, and one building ways from the links alone would make some; an end
// with no lane keeps the map's link, which leads no lane anywhere.
Link ordinary_link(const core::Map& map, const core::Road& road, core::End end,
                   const EndTouches& touches, RoadLinks::Direct& direct) {
  const Link& own = own_link(road, end);
  // A ring: its movements there lead only round into its own other end, which a reader
  // follows as it follows a link to another road.
  if (touches.all.empty() && touches.round) {
    return core::LinkTarget{core::RoadEndpoint{road.id, other_end(end)}};
  }
  if (const core::RoadEndpoint* named = named_road_end(own)) {
    if (const auto joined = joined_end_of(touches, named->road)) {
      return core::LinkTarget{core::RoadEndpoint{named->road, *joined}};
    }
  }
  if (const auto junction = junction_entered(map, road, touches.out, named_junction(own))) {
    // More of them leaving straight into one road end outside junctions than into the
    // junction's connecting roads: a reader following the junction would miss more than it
    // finds, so that road end is named.
    if (const auto straight = straight_over(map, touches, *junction)) {
      return core::LinkTarget{*straight};
    }
    return core::LinkTarget{*junction};
  }
  if (const core::JunctionId* junction = named_junction(own)) {
    if (const auto target = direct_target(map, road, end, touches, *junction, direct)) {
      return core::LinkTarget{*target};
    }
    if (const auto through = junction_entered(map, road, touches.in, junction)) {
      return core::LinkTarget{*through};
    }
    // Entered straight from several roads outside junctions (a direct junction).
    if (std::any_of(touches.in.begin(), touches.in.end(),
                    [&](const core::RoadEndpoint& from) { return outside_junctions(map, from); })) {
      return own;
    }
  }
  if (const auto target = straight_target(map, touches)) return core::LinkTarget{*target};
  return lanes_at(road, end) ? std::nullopt : own;
}

// Where a lane of the road's first section begins when it is written from the road's start at
// the width it begins with (lane_sections.hpp): as far aside of the reference line at the
// road's start as it is where it begins, beyond the lane offset there.
std::optional<core::Point3> begins_at_road_start(const core::Map& map, const core::Road& road,
                                                 const core::Lane& lane) {
  const double step = map.metadata.sampling.max_segment_length;
  const auto at_start = core::road_frame_at(road, 0, step);
  const auto where = core::road_frame_at(road, lane.station_range.first, step);
  const std::optional<core::Point3> begins =
      core::lane_end_point(map, core::LaneEndpoint{lane.id, core::End::Start});
  if (!at_start || !where || !begins) return std::nullopt;
  const double aside = core::dot(*begins - where->origin, where->left) -
                       core::Poly3Profile::value_at(road.lane_offset, lane.station_range.first) +
                       core::Poly3Profile::value_at(road.lane_offset, 0);
  return at_start->origin + at_start->left * aside;
}

// Whether the road, whose lanes begin past its start, can be written with them from its start
// at the width they begin with (lane_sections.hpp): every lane end a movement through its start
// joins then lies no farther, in plan, from where that lane begins for a reader than from where
// it begins on the map (kJoinedAsNear more), and within kFarthestMovement of it, the farthest
// apart a reader joins two lanes. A movement the map joins across the laneless stretch is then
// joined as near, or nearer, where the reference line there runs on to the lane end it joins;
// where it does not (the lanes it joins end where these begin, the stretch lying behind them),
// the lanes are written where they are.
bool lanes_written_from_start(const core::Map& map, const ConnectionIndex& connections,
                              const core::Road& road) {
  if (!core::starts_without_lanes(road)) return false;
  for (const core::Lane* lane : core::section_lanes(map, road.id, 0)) {
    const std::optional<core::Point3> written = begins_at_road_start(map, road, *lane);
    const std::optional<core::Point3> own =
        core::lane_end_point(map, core::LaneEndpoint{lane->id, core::End::Start});
    if (!written || !own) return false;
    const auto near = [&](const core::LaneEndpoint& other) {
      const std::optional<core::Point3> end = core::lane_end_point(map, other);
      if (!end) return true;  // no lane: no movement to keep
      const double gap = core::plan_distance(*written, *end);
      return gap <= kFarthestMovement && gap <= core::plan_distance(*own, *end) + kJoinedAsNear;
    };
    for (const core::LaneConnection* c : connections.from(*lane)) {
      if (c->from.end == core::End::Start && !near(c->to)) return false;
    }
    for (const core::LaneConnection* c : connections.to(*lane)) {
      if (c->to.end == core::End::Start && !near(c->from)) return false;
    }
  }
  return true;
}

// The link as written: never naming its own road at the same end, nor, from a connecting road,
// its own road at all (a reader would go round in it) or its own junction (a road of a junction
// does not lead into it); such a link is left out. A road outside junctions whose end names its
// own other end is a ring, which a reader follows round.
Link sound(const core::Road& road, core::End end, const Link& link) {
  const core::RoadEndpoint* named = named_road_end(link);
  const core::JunctionId* junction = named_junction(link);
  if ((named != nullptr && named->road == road.id &&
       (road.junction || named->end == end)) ||
      (junction != nullptr && road.junction == *junction)) {
    return std::nullopt;
  }
  return link;
}

// The road pairs (from, to) the map's movements join, each with the pairs of road ends they
// join them at.
using EndPairs = std::map<std::pair<core::RoadId, core::RoadId>,
                          std::set<std::pair<core::End, core::End>>>;

EndPairs end_pairs(const core::Map& map) {
  EndPairs pairs;
  for (const core::LaneConnection& c : map.connections) {
    const core::Lane* from = map.lanes.get(c.from.lane);
    const core::Lane* to = map.lanes.get(c.to.lane);
    if (from == nullptr || to == nullptr || from->road == to->road) continue;
    pairs[{from->road, to->road}].emplace(c.from.end, c.to.end);
  }
  return pairs;
}

// The position of the smallest gap (the first of equals); `gaps` is not empty.
std::size_t nearest_of(const std::vector<double>& gaps) {
  return static_cast<std::size_t>(std::min_element(gaps.begin(), gaps.end()) - gaps.begin());
}

// How near the lanes of the movements from `from` into the end `touches` describes meet;
// infinity where none comes from there.
double nearest_in(const EndTouches& touches, const core::RoadEndpoint& from) {
  const auto at = std::find(touches.in.begin(), touches.in.end(), from);
  if (at == touches.in.end()) return std::numeric_limits<double>::infinity();
  return touches.in_nearest[static_cast<std::size_t>(at - touches.in.begin())];
}

// Whether the map joins road `from` to road `to` at some pair of ends other than these.
bool joined_elsewhere(const EndPairs& pairs, const core::RoadEndpoint& from,
                      const core::RoadEndpoint& to) {
  const auto found = pairs.find({from.road, to.road});
  if (found == pairs.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](const auto& ends) {
    return ends != std::make_pair(from.end, to.end);
  });
}

}  // namespace

RoadLinks::RoadLinks(const core::Map& map, const ConnectionIndex& connections,
                     const Settled& settled)
    : map_(&map) {
  const std::size_t n = map.roads.size();
  links_.resize(n);
  leave_by_laneless_start_.resize(n, false);
  joins_one_.resize(n);
  const auto flagged = [](const EndFlags& flags, std::size_t q, core::End end) {
    return q < flags.size() && flags[q][slot(end)];
  };
  std::vector<std::array<EndTouches, 2>> touched(n);
  // Ends of connecting roads that several road ends join, decided once the rest are.
  std::vector<std::pair<std::size_t, core::End>> several;
  std::size_t p = 0;
  for (const core::Road& road : map.roads) {
    for (const core::End end : {core::End::Start, core::End::End}) {
      touched[p][slot(end)] = end_touches(map, connections, road, end);
    }
    leave_by_laneless_start_[p] = !touched[p][slot(core::End::Start)].out.empty() &&
                                  lanes_written_from_start(map, connections, road);
    for (const core::End end : {core::End::Start, core::End::End}) {
      const EndTouches& touches = touched[p][slot(end)];
      if (touches.all.size() == 1) joins_one_[p][slot(end)] = touches.all.front();
    }
    for (const core::End end : {core::End::Start, core::End::End}) {
      const EndTouches& touches = touched[p][slot(end)];
      Link& link = links_[p][slot(end)];
      if (!road.junction) {
        link = sound(road, end, ordinary_link(map, road, end, touches, direct_));
        // Joining one end of one connecting road alone, named where its junction should not
        // list that road for this end.
        if (named_junction(link) != nullptr && flagged(settled.single, p, end) &&
            touches.all.size() == 1) {
          link = sound(road, end, Link(core::LinkTarget{touches.all.front()}));
        }
      } else if (touches.all.size() == 1) {
        // A connecting road whose end joins one end of one road names it, unless its other
        // end joins that same road end alone too (a road folded back on itself).
        const EndTouches& far = touched[p][slot(other_end(end))];
        const core::RoadEndpoint* far_named = named_road_end(own_link(road, other_end(end)));
        const bool folded = far.all.size() == 1 ? far.all.front() == touches.all.front()
                                                : far_named != nullptr &&
                                                      *far_named == touches.all.front();
        link = sound(road, end, folded ? own_link(road, end)
                                       : Link(core::LinkTarget{touches.all.front()}));
      } else if (touches.all.empty()) {
        // No movement leaves or enters it there: a link would lead a reader nowhere, and one
        // building ways from links alone would make some (an end with no lane keeps the map's
        // link, which leads no lane anywhere).
        link = lanes_at(road, end) ? std::nullopt : sound(road, end, own_link(road, end));
      } else {
        several.emplace_back(p, end);
      }
    }
    ++p;
  }
  // A reader following a road's link into a junction takes every connecting road of the
  // junction whose own links join the lane it leaves by, at whichever end of the road they join
  // it (CARLA's parser reads no more of a connection than its connecting road). So a road
  // outside junctions whose link at one end names a junction whose connecting roads join it at
  // its other end (a loop between two arms of one junction, or a short piece between two of its
  // connecting roads) may be led from the lanes leaving by that end into connecting roads that
  // join those lanes far behind it: the ends where it would (`settled.loops`, written_links.hpp)
  // name instead the road end their movements leave into, the one most of them enter (the first
  // met of equals: the others are not found, loops() below), or, with none leaving, the one
  // they come from whose lanes meet it nearest.
  p = 0;
  for (const core::Road& road : map.roads) {
    for (const core::End end : {core::End::Start, core::End::End}) {
      const core::JunctionId* named = named_junction(links_[p][slot(end)]);
      if (road.junction || named == nullptr || !flagged(settled.loops, p, end)) continue;
      const core::JunctionId junction = *named;  // the link is written over below
      const EndTouches& touches = touched[p][slot(end)];
      Link& link = links_[p][slot(end)];
      if (touches.out.empty()) {
        link = touches.in.empty()
                   ? std::nullopt
                   : Link(core::LinkTarget{touches.in[nearest_of(touches.in_nearest)]});
        continue;
      }
      std::size_t most = 0;
      for (std::size_t k = 1; k < touches.out.size(); ++k) {
        if (touches.out_movements[k].size() > touches.out_movements[most].size()) most = k;
      }
      link = core::LinkTarget{touches.out[most]};
      if (touches.out.size() < 2) continue;
      Split loop{{road.id, end}, junction, touches.out[most], touches.out, {}};
      for (std::size_t k = 0; k < touches.out.size(); ++k) {
        if (k == most) continue;
        const auto& movements = touches.out_movements[k];
        loop.unfollowed.insert(loop.unfollowed.end(), movements.begin(), movements.end());
      }
      loops_.push_back(std::move(loop));
    }
    ++p;
  }
  if (several.empty()) return;

  // Such an end can name one of the road ends it joins. A road entering it whose own link
  // names a junction is found by a reader only when this end names it back; a movement out
  // of it only when this end names the road entered, or, where it leads on into several
  // connecting roads of another junction, a junction (which those roads name back). An end of
  // these not decided yet is taken to name a junction where it will.
  const auto leads_on = [&](const core::Road& road, const EndTouches& touches) {
    return touches.out.size() >= 2 &&
           junction_entered(map, road, touches.out, nullptr).has_value();
  };
  std::vector<std::array<bool, 2>> undecided(n, {false, false});
  for (const auto& [q, end] : several) undecided[q][slot(end)] = true;
  const auto names_a_junction = [&](const core::RoadEndpoint& end) {
    const auto q = map.roads.position_of(end.road);
    if (!q) return false;
    if (undecided[*q][slot(end.end)]) return leads_on(map.roads[*q], touched[*q][slot(end.end)]);
    return named_junction(links_[*q][slot(end.end)]) != nullptr;
  };
  const EndPairs pairs = end_pairs(map);
  for (const auto& [q, end] : several) {
    const core::Road& road = map.roads[q];
    const EndTouches& touches = touched[q][slot(end)];
    const Link own = sound(road, end, own_link(road, end));
    const core::RoadEndpoint here{road.id, end};
    // The roads entering here through a junction, which need this end to name them.
    std::vector<core::RoadEndpoint> needing;
    for (const core::RoadEndpoint& source : touches.in) {
      if (names_a_junction(source)) needing.push_back(source);
    }
    Link& link = links_[q][slot(end)];
    if (touches.out.size() >= 2) {
      // Leading on into connecting roads: the junction its end names, else the one those
      // roads belong to. Into roads outside junctions, which name a junction of their own,
      // no reader follows them through a junction: the map's link where it names one of
      // them, else the one whose lanes meet it nearest, so that a reader follows that way.
      const core::RoadEndpoint* named = named_road_end(own);
      if (leads_on(road, touches)) {
        link = named_junction(own) != nullptr
                   ? core::LinkTarget{*named_junction(own)}
                   : core::LinkTarget{*junction_entered(map, road, touches.out, nullptr)};
      } else if (named != nullptr && holds(touches.out, *named)) {
        link = own;
      } else {
        link = core::LinkTarget{touches.out[nearest_of(touches.out_nearest)]};
      }
    } else if (touches.out.size() == 1) {
      const core::RoadEndpoint& target = touches.out.front();
      const auto through = junction_entered(map, road, touches.out, named_junction(own));
      if (needing.empty() || holds(needing, target)) {
        link = core::LinkTarget{target};
      } else if (joined_elsewhere(pairs, needing.front(), here) &&
                 !joined_elsewhere(pairs, here, target) && through) {
        // The road entering here is joined to this one at other ends too, the one it leaves
        // into only here: the way on is kept, through a junction.
        link = core::LinkTarget{*through};
      } else if (touches.out_nearest.front() < nearest_in(touches, needing.front())) {
        // The way on meets nearer than the way in: the lanes that meet are the ones a reader
        // is led along.
        link = core::LinkTarget{target};
      } else {
        link = core::LinkTarget{needing.front()};
      }
    } else if (!needing.empty()) {
      link = core::LinkTarget{needing.front()};
    } else {
      // Entered only from road ends that name it (none leaving, so some entering): the map's
      // link where it names one of them, else the one whose lanes meet it nearest, so that both
      // roads name each other.
      const core::RoadEndpoint* named = named_road_end(own);
      link = named != nullptr && holds(touches.in, *named)
                 ? own
                 : Link(core::LinkTarget{touches.in[nearest_of(touches.in_nearest)]});
    }
    undecided[q][slot(end)] = false;
  }
  // An end leading on into connecting roads through their junction is followed into those of
  // them that name it back; where none does (each names the way on beyond it, nearer), it names
  // the one whose lanes meet it nearest instead.
  for (const auto& [q, end] : several) {
    const core::Road& road = map.roads[q];
    const EndTouches& touches = touched[q][slot(end)];
    Link& link = links_[q][slot(end)];
    if (touches.out.size() < 2 || named_junction(link) == nullptr) continue;
    const core::RoadEndpoint here{road.id, end};
    bool named_back = false;
    for (const core::RoadEndpoint& target : touches.out) {
      const auto p = map.roads.position_of(target.road);
      const core::RoadEndpoint* back = p ? named_road_end(links_[*p][slot(target.end)]) : nullptr;
      named_back = named_back || (back != nullptr && *back == here);
    }
    if (named_back) continue;
    link = core::LinkTarget{touches.out[nearest_of(touches.out_nearest)]};
  }
}

bool RoadLinks::joins_roads_directly(const core::JunctionId& junction) const {
  return direct_.junctions.contains(junction);
}

std::optional<std::size_t> RoadLinks::position(const core::Road& road) const {
  auto position = held_position(map_->roads, road);
  if (!position) position = map_->roads.position_of(road.id);
  if (!position || *position >= links_.size() || !(map_->roads[*position].id == road.id)) {
    return std::nullopt;
  }
  return position;
}

bool RoadLinks::leaves_by_laneless_start(const core::Road& road) const {
  const auto p = position(road);
  return p && leave_by_laneless_start_[*p];
}

std::optional<core::RoadEndpoint> RoadLinks::joins_one(const core::Road& road,
                                                       core::End end) const {
  const auto p = position(road);
  return p ? joins_one_[*p][slot(end)] : std::nullopt;
}

const std::optional<core::LinkTarget>& RoadLinks::at(const core::Road& road,
                                                     core::End end) const {
  const auto p = position(road);
  return p ? links_[*p][slot(end)] : own_link(road, end);
}

}  // namespace korvane::opendrive
