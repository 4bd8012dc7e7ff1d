#include "opendrive/read/links/lane_links.hpp"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "opendrive/read/links/link_readings.hpp"
#include "opendrive/read/links/station_links.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

constexpr const char* kPastRoadEnd =
    "{n} lane {link points|links point} past a road end that leads to a junction or to "
    "nothing, and {is|are} dropped: a movement into a junction is the junction's to state";
constexpr const char* kOneWay =
    "{n} lane {link joins|links join} two lanes that both leave, or both enter, at the ends "
    "they meet, and {is|are} dropped: a movement runs one way";
constexpr const char* kNoRoads =
    "{n} junction {connection names|connections name} no incoming or connecting road and "
    "{is|are} dropped";
constexpr const char* kNoLane =
    "{n} lane {link names|links name} a lane the document does not describe, and {is|are} "
    "dropped";
constexpr const char* kNoRoad =
    "{n} junction {connection names|connections name} a road the document does not describe, "
    "and {is|are} dropped";
constexpr const char* kLeftOut =
    "{n} junction {connection leads|connections lead} from or to a road that is left out, and "
    "{is|are} dropped";
constexpr const char* kNearerEnd =
    "{n} junction {connection comes|connections come} from a road whose links do not name the "
    "junction; the end nearer the connecting road is taken";
constexpr const char* kRoadLinkElsewhere =
    "{n} road {link names|links name} an end of a road where {its lanes lie|their lanes lie} "
    "apart, and {is|are} read at that road's other end, where they meet";
constexpr const char* kConnectionElsewhere =
    "{n} junction {connection names|connections name} road ends where {its lanes lie|their "
    "lanes lie} apart, and {is|are} read at the ends where they meet";
constexpr const char* kIntoItself =
    "{n} lane {link leads|links lead} a lane into itself where it does not go round (its road "
    "is linked to itself), and {is|are} dropped: a lane follows itself only round a ring";
constexpr const char* kMeetsNeither =
    "{n} lane {link meets|links meet} neither at the ends {its link names|their links name} "
    "nor where the rest of {its link is|their links are} read, and {is|are} dropped";
constexpr const char* kFarApart =
    "{n} lane {link joins|links join} lane ends more than 10 m apart, which no reading of the "
    "file joins, and {is|are} left out";

std::optional<core::JunctionId> junction_of_lane(const core::Map& map, const core::Lane& lane) {
  const core::Road* road = map.roads.get(lane.road);
  return road != nullptr ? road->junction : std::nullopt;
}

bool names_junction(const std::optional<core::LinkTarget>& link, const core::JunctionId& id) {
  if (!link) return false;
  const auto* junction = std::get_if<core::JunctionId>(&*link);
  return junction != nullptr && *junction == id;
}

core::End other_end(core::End end) {
  return end == core::End::Start ? core::End::End : core::End::Start;
}

// The road end the road's link at `end` names; none where it names a junction or nothing.
const core::RoadEndpoint* named_end(const core::Road& road, core::End end) {
  const std::optional<core::LinkTarget>& link =
      end == core::End::Start ? road.link.predecessor : road.link.successor;
  return link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
}

// The <predecessor> (at `end` Start) or <successor> of a <road>'s <link>, where it has one.
const XmlElement* road_link_element(const XmlElement& road, core::End end) {
  const XmlElement* link = road.child("link");
  return link ? link->child(end == core::End::Start ? "predecessor" : "successor") : nullptr;
}

std::vector<const XmlElement*> section_lanes_of(const XmlElement& section) {
  std::vector<const XmlElement*> out;
  for (const char* side : {"left", "right"}) {
    const XmlElement* group = section.child(side);
    if (group == nullptr) continue;
    for (const XmlElement* lane : children_named(*group, "lane")) out.push_back(lane);
  }
  return out;
}

// The section and end a lane's links reach in one direction (predecessors: its Start), or
// nothing when they point past a road end into a junction or nowhere.
struct LinkTargetSection {
  core::RoadId road;
  std::uint64_t section = 0;
  core::End end = core::End::Start;
};

// A link to a road that was not read leads nowhere (the road reader has counted it).
std::optional<LinkTargetSection> link_target(const ReadContext& context, const core::Road& road,
                                             std::uint64_t s, std::uint64_t last,
                                             bool predecessors) {
  if (predecessors && s > 0) return LinkTargetSection{road.id, s - 1, core::End::End};
  if (!predecessors && s < last) return LinkTargetSection{road.id, s + 1, core::End::Start};
  const core::RoadEndpoint* end =
      named_end(road, predecessors ? core::End::Start : core::End::End);
  if (end == nullptr) return std::nullopt;
  const core::Road* target = context.map.roads.get(end->road);
  if (target == nullptr) return std::nullopt;
  return LinkTargetSection{end->road, section_at(*target, end->end), end->end};
}

// The other end's reading of a link read elsewhere than it names: the end it names, for the
// lane links that meet there rather than where the link is read.
struct MovedEnd {
  core::End stated = core::End::Start;
};

// A road link at the road's end `end` whose lanes lie apart at the end of the other road it
// names, where more of them meet at that road's other end, is read there (the road's link with
// it), and said; the end it named is given back. A road linked to itself is never read at the
// very end that links.
std::optional<MovedEnd> settle_road_end(ReadContext& context, const XmlElement& element,
                                        std::string_view id, const core::RoadId& road_id,
                                        core::End end, const EndLinks& links) {
  core::Road* road = context.map.roads.get_mut(road_id);
  if (links.empty() || road == nullptr) return std::nullopt;
  const core::RoadEndpoint* named = named_end(*road, end);
  const core::Road* target = named ? context.map.roads.get(named->road) : nullptr;
  if (target == nullptr) return std::nullopt;
  const core::End stated = named->end;
  const core::End other = other_end(stated);
  if (target->id == road_id && other == end) return std::nullopt;
  std::optional<LaneEndPairs> as_stated = pairs_at(context, links, *target, stated);
  std::optional<LaneEndPairs> elsewhere = pairs_at(context, links, *target, other);
  if (!as_stated || !elsewhere) return std::nullopt;
  const LaneEndPairs readings[] = {*as_stated, *elsewhere};
  if (meeting_reading(context.map, readings) == 0) return std::nullopt;
  const XmlElement* said = road_link_element(element, end);
  const std::string target_doc =
      said ? attribute_text(*said, "elementId").value_or("") : target->id.str();
  context.warnings.note(
      kRoadLinkElsewhere,
      FilePlace{said ? said->line : element.line,
                support::format("road {} to {}: its {} ({}) read as its {} ({:.1} m)", id,
                                target_doc, core::end_word(stated),
                                lanes_apart(context.map, *as_stated), core::end_word(other),
                                meeting_gap(context.map, *elsewhere).value_or(0.0))});
  road->link.set_end(end, core::LinkTarget(core::RoadEndpoint{target->id, other}));
  return MovedEnd{stated};
}

// One lane link of a link read at other ends than it names (`read` the pair there, `named` the
// pair at the ends named; nothing where a lane is not there): made where its lanes meet, there
// or else at the ends named, and dropped and said where they meet at neither.
void connect_moved(ReadContext& context, SeenMovements& seen,
                   const std::optional<LaneEndPair>& read,
                   const std::optional<LaneEndPair>& named, const FilePlace& place) {
  for (const std::optional<LaneEndPair>* pair : {&read, &named}) {
    if (*pair && lane_ends_meet(context.map, **pair)) {
      connect_lane_ends(context, seen, (*pair)->first, (*pair)->second);
      return;
    }
  }
  const auto apart = [&](const std::optional<LaneEndPair>& pair) {
    const auto gap = pair ? core::lane_end_gap(context.map, pair->first, pair->second)
                          : std::nullopt;
    return gap ? support::format("{:.1} m apart", *gap) : std::string("no such lane");
  };
  context.warnings.note(kMeetsNeither,
                        FilePlace{place.line, support::format("{}: {} where read, {} as named",
                                                              place.element, apart(read),
                                                              apart(named))});
}

support::Result<void, OpenDriveReadError> read_road_lane_links(ReadContext& context,
                                                               SeenMovements& seen,
                                                               const XmlElement& element) {
  KORVANE_TRY_ASSIGN(const std::string id, required_text(element, "id"));
  const core::RoadId road_id = core::RoadId::named(id);
  const XmlElement* lanes = own_lanes(element);
  const auto sections =
      lanes ? sections_by_station(*lanes) : std::vector<const XmlElement*>{};
  const core::Road* road = context.map.roads.get(road_id);
  if (sections.empty() || road == nullptr || road->sections.empty()) {
    settle_station_links(context, road_id, id, {}, {});
    return {};
  }
  // The map's section of each <laneSection>, the one starting where it does: a section of
  // no length has none, and the links into it are read into the section beyond it.
  std::map<double, std::uint64_t> by_station;
  for (std::uint64_t m = 0; m < road->sections.size(); ++m) {
    by_station.emplace(road->sections[m].station, m);
  }
  const std::uint64_t last = road->sections.size() - 1;
  std::vector<double> starts;
  starts.reserve(sections.size());
  for (const XmlElement* section : sections) {
    KORVANE_TRY_ASSIGN(const double start, number(*section, "s"));
    starts.push_back(map_station(context, road_id, start));
  }
  // A section starting before the road's first is read from where that one starts
  // (lane_sections.hpp), when it runs on past it; one that ends there or before holds nothing.
  const double first = road->sections.front().station;
  const auto in_map_at = [&](std::uint64_t s) {
    const bool runs_on = s + 1 == starts.size() || starts[s + 1] > first + kNoSectionLength;
    return starts[s] < first && runs_on ? first : starts[s];
  };
  // Each <laneSection>'s section of the map, and the links of its lanes that pass the road's
  // ends, gathered first: a road link is read where those lanes meet.
  std::vector<std::optional<std::uint64_t>> in_map(sections.size());
  EndLinks at_start, at_end;
  // A road of one section: each of its lanes by its number, which a link of the road to itself
  // that no lane link says leads round into itself.
  EndLinks own_lanes_at_start, own_lanes_at_end;
  for (std::uint64_t s = 0; s < sections.size(); ++s) {
    const auto found = by_station.find(in_map_at(s));
    if (found == by_station.end()) continue;
    const std::uint64_t m = in_map[s].emplace(found->second);
    if (m != 0 && m != last) continue;
    for (const XmlElement* lane : section_lanes_of(*sections[s])) {
      KORVANE_TRY_ASSIGN(const std::int64_t number, integer(*lane, "id"));
      const auto own = context.lane_ids.find(DocumentLane{road_id, m, number});
      if (own == context.lane_ids.end()) continue;
      if (last == 0) {
        own_lanes_at_start.emplace_back(core::LaneEndpoint{own->second, core::End::Start},
                                        number);
        own_lanes_at_end.emplace_back(core::LaneEndpoint{own->second, core::End::End}, number);
      }
      const XmlElement* link = lane->child("link");
      if (link == nullptr) continue;
      for (const bool predecessors : {true, false}) {
        if (m != (predecessors ? 0 : last)) continue;
        for (const XmlElement* entry :
             children_named(*link, predecessors ? "predecessor" : "successor")) {
          KORVANE_TRY_ASSIGN(const std::int64_t other, integer(*entry, "id"));
          const core::End own_end = predecessors ? core::End::Start : core::End::End;
          (predecessors ? at_start : at_end).emplace_back(core::LaneEndpoint{own->second, own_end},
                                                          other);
        }
      }
    }
  }
  settle_station_links(context, road_id, id, at_start, at_end);
  // A road linked to itself whose lanes say nothing past that end: each lane leads round into
  // itself, where it goes round (the last loop below).
  const auto round_links = [&](core::End end, EndLinks& stated, EndLinks& own) {
    const core::RoadEndpoint* named = named_end(*road, end);
    const bool round = stated.empty() && named != nullptr && named->road == road_id;
    if (!round) own.clear();
    return round ? own : stated;
  };
  const EndLinks& past_start = round_links(core::End::Start, at_start, own_lanes_at_start);
  const EndLinks& past_end = round_links(core::End::End, at_end, own_lanes_at_end);
  const std::optional<MovedEnd> moved[] = {
      settle_road_end(context, element, id, road_id, core::End::Start, past_start),
      settle_road_end(context, element, id, road_id, core::End::End, past_end)};
  const auto moved_at = [&](bool predecessors) { return moved[predecessors ? 0 : 1]; };
  for (std::uint64_t s = 0; s < sections.size(); ++s) {
    if (!in_map[s]) continue;
    const std::uint64_t m = *in_map[s];
    for (const XmlElement* lane : section_lanes_of(*sections[s])) {
      const XmlElement* link = lane->child("link");
      if (link == nullptr) continue;
      KORVANE_TRY_ASSIGN(const std::int64_t number, integer(*lane, "id"));
      const ReadWarnings::Scope at(
          context.warnings,
          FilePlace{link->line, support::format("road {}, lane {} of section {}", id, number, s)});
      const auto own = context.lane_ids.find(DocumentLane{road_id, m, number});
      if (own == context.lane_ids.end()) {
        context.warnings.note(kNoLane);
        continue;
      }
      const core::LaneId own_lane = own->second;
      for (const bool predecessors : {true, false}) {
        const auto listed = children_named(*link, predecessors ? "predecessor" : "successor");
        if (listed.empty()) continue;
        const std::optional<LinkTargetSection> target =
            link_target(context, *road, m, last, predecessors);
        if (!target) {
          context.warnings.note(kPastRoadEnd);
          continue;
        }
        const core::End own_end = predecessors ? core::End::Start : core::End::End;
        // Past a road end whose link is read at the other end of the road it names.
        const std::optional<MovedEnd> was =
            m == (predecessors ? 0 : last) ? moved_at(predecessors) : std::nullopt;
        for (const XmlElement* entry : listed) {
          KORVANE_TRY_ASSIGN(const std::int64_t other, integer(*entry, "id"));
          const auto entry_place = [&] {
            return FilePlace{entry->line, support::format("road {}, lane {} to lane {} of {}",
                                                          id, number, other, target->road)};
          };
          const auto found =
              context.lane_ids.find(DocumentLane{target->road, target->section, other});
          if (found == context.lane_ids.end()) {
            context.warnings.note(kNoLane, entry_place());
            continue;
          }
          const core::LaneEndpoint from{own_lane, own_end};
          const core::LaneEndpoint linked{found->second, target->end};
          if (!was) {
            connect_lane_ends(context, seen, from, linked);
            continue;
          }
          const core::Road* named_road = context.map.roads.get(target->road);
          const std::optional<core::LaneId> as_named =
              named_road ? connection_lane(context, target->road,
                                           section_at(*named_road, was->stated), other)
                         : std::nullopt;
          std::optional<LaneEndPair> named_pair;
          if (as_named) named_pair.emplace(from, core::LaneEndpoint{*as_named, was->stated});
          connect_moved(context, seen, LaneEndPair{from, linked}, named_pair, entry_place());
        }
      }
    }
  }
  // The lanes of a ring whose lane links say nothing past its ends, each round into itself.
  for (const bool predecessors : {true, false}) {
    const EndLinks& round = predecessors ? own_lanes_at_start : own_lanes_at_end;
    if (round.empty()) continue;
    const std::optional<LinkTargetSection> target =
        link_target(context, *road, 0, last, predecessors);
    if (!target || target->road != road_id) continue;
    const XmlElement* said =
        road_link_element(element, predecessors ? core::End::Start : core::End::End);
    const ReadWarnings::Scope at(
        context.warnings,
        FilePlace{said ? said->line : element.line, support::format("road {} to {}", id, id)});
    for (const auto& [own, number] : round) {
      const LaneEndPair pair{own, core::LaneEndpoint{own.lane, target->end}};
      if (lane_ends_meet(context.map, pair)) connect_lane_ends(context, seen, own, pair.second);
    }
  }
  return {};
}

// The incoming road's end at the junction: the one whose link names the junction, else
// (none or both) the one nearer the connecting road's contact point; and whether its links
// name the junction at neither end.
struct IncomingEnd {
  core::End end = core::End::Start;
  bool unnamed = false;
};

IncomingEnd incoming_end(const core::Road& incoming, const core::JunctionId& junction,
                         const core::Point3& contact) {
  const bool start = names_junction(incoming.link.predecessor, junction);
  const bool end = names_junction(incoming.link.successor, junction);
  if (start != end) return {start ? core::End::Start : core::End::End, false};
  const double to_start = core::distance(core::Curve::start(incoming.reference_line), contact);
  const double to_end = core::distance(core::Curve::end(incoming.reference_line), contact);
  return {to_end < to_start ? core::End::End : core::End::Start, !start};
}

// A connection's `laneLink`: its line and the lane numbers it joins.
struct ConnectionLaneLink {
  const XmlElement* element = nullptr;
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// The ends a connection is read at: the incoming road's, then the connecting road's.
using ConnectionEnds = std::pair<core::End, core::End>;

// The lane ends one of a connection's lane links joins read at `ends`; nothing when a lane it
// names is not there.
std::optional<LaneEndPair> connection_pair(const ReadContext& context,
                                           const ConnectionLaneLink& link,
                                           const core::Road& incoming,
                                           const core::Road& connecting, ConnectionEnds ends) {
  const auto from =
      connection_lane(context, incoming.id, section_at(incoming, ends.first), link.from);
  const auto to =
      connection_lane(context, connecting.id, section_at(connecting, ends.second), link.to);
  if (!from || !to) return std::nullopt;
  return LaneEndPair{core::LaneEndpoint{*from, ends.first}, core::LaneEndpoint{*to, ends.second}};
}

// The ends a connection's lane links join read at `ends`; nothing when a lane they name is not
// there.
std::optional<LaneEndPairs> connection_pairs(const ReadContext& context,
                                             const std::vector<ConnectionLaneLink>& links,
                                             const core::Road& incoming,
                                             const core::Road& connecting, ConnectionEnds ends) {
  LaneEndPairs pairs;
  for (const ConnectionLaneLink& link : links) {
    std::optional<LaneEndPair> pair = connection_pair(context, link, incoming, connecting, ends);
    if (!pair) return std::nullopt;
    pairs.push_back(*pair);
  }
  return pairs;
}

// The ends a connection is read at: those it names (its contact point on the connecting road,
// the incoming road's end as incoming_end finds it) unless its lanes lie apart there and meet
// at other ends of the two roads (a road joining itself never at one end), which are said.
ConnectionEnds connection_ends(ReadContext& context, const std::vector<ConnectionLaneLink>& links,
                               const core::Road& incoming, const core::Road& connecting,
                               const ConnectionEnds& stated, std::string_view incoming_doc,
                               std::string_view connecting_doc) {
  const ConnectionEnds flipped[] = {{stated.first, other_end(stated.second)},
                                    {other_end(stated.first), stated.second},
                                    {other_end(stated.first), other_end(stated.second)}};
  const std::optional<LaneEndPairs> as_stated =
      connection_pairs(context, links, incoming, connecting, stated);
  if (!as_stated) return stated;
  std::vector<ConnectionEnds> ends{stated};
  std::vector<LaneEndPairs> readings{*as_stated};
  for (const ConnectionEnds& other : flipped) {
    if (incoming.id == connecting.id && other.first == other.second) continue;
    if (auto pairs = connection_pairs(context, links, incoming, connecting, other)) {
      ends.push_back(other);
      readings.push_back(std::move(*pairs));
    }
  }
  const std::size_t chosen = meeting_reading(context.map, readings);
  if (chosen == 0) return stated;
  const auto named = [&](const ConnectionEnds& at) {
    return support::format("road {}'s {} and road {}'s {}", connecting_doc,
                           core::end_word(at.second), incoming_doc, core::end_word(at.first));
  };
  const FilePlace& here = context.warnings.current();
  context.warnings.note(
      kConnectionElsewhere,
      FilePlace{here.line,
                support::format("{}: {} ({}) read as {} ({:.1} m)", here.element, named(stated),
                                lanes_apart(context.map, readings.front()), named(ends[chosen]),
                                meeting_gap(context.map, readings[chosen]).value_or(0.0))});
  return ends[chosen];
}

support::Result<void, OpenDriveReadError> read_connection(ReadContext& context,
                                                          SeenMovements& seen,
                                                          const std::string& junction_doc_id,
                                                          const core::JunctionId& junction_id,
                                                          const XmlElement& connection) {
  const ReadWarnings::Scope at(
      context.warnings,
      FilePlace{connection.line,
                support::format("junction {}, connection {}", junction_doc_id,
                                attribute_text(connection, "id").value_or(""))});
  const std::optional<std::string> incoming_doc = attribute_text(connection, "incomingRoad");
  // A direct junction joins its roads end to end: the linked road takes the place of a
  // connecting road.
  std::optional<std::string> connecting_doc = attribute_text(connection, "connectingRoad");
  if (!connecting_doc) connecting_doc = attribute_text(connection, "linkedRoad");
  if (!incoming_doc || !connecting_doc) {
    context.warnings.note(kNoRoads);
    return {};
  }
  const core::RoadId connecting_id = core::RoadId::named(*connecting_doc);
  const core::RoadId incoming_id = core::RoadId::named(*incoming_doc);
  if (context.left_out_roads.contains(connecting_id) ||
      context.left_out_roads.contains(incoming_id)) {
    context.warnings.note(kLeftOut);
    return {};
  }
  const core::Road* connecting = context.map.roads.get(connecting_id);
  if (connecting == nullptr) {
    context.warnings.note(kNoRoad);
    return {};
  }
  const core::End contact_end =
      attribute_text(connection, "contactPoint") == "end" ? core::End::End : core::End::Start;
  const core::Road* incoming = context.map.roads.get(incoming_id);
  if (incoming == nullptr) {
    context.warnings.note(kNoRoad);
    return {};
  }
  const core::Point3 contact = contact_end == core::End::Start
                                   ? core::Curve::start(connecting->reference_line)
                                   : core::Curve::end(connecting->reference_line);
  const IncomingEnd named = incoming_end(*incoming, junction_id, contact);
  std::vector<ConnectionLaneLink> links;
  for (const XmlElement* lane_link : children_named(connection, "laneLink")) {
    KORVANE_TRY_ASSIGN(const std::int64_t from_number, integer(*lane_link, "from"));
    KORVANE_TRY_ASSIGN(const std::int64_t to_number, integer(*lane_link, "to"));
    links.push_back({lane_link, from_number, to_number});
  }
  const ConnectionEnds stated{named.end, contact_end};
  const ConnectionEnds read_at = connection_ends(context, links, *incoming, *connecting, stated,
                                                 *incoming_doc, *connecting_doc);
  if (named.unnamed && read_at.first == named.end) context.warnings.note(kNearerEnd);
  for (const ConnectionLaneLink& link : links) {
    const auto link_place = [&] {
      return FilePlace{link.element->line,
                       support::format("junction {}, connection {}, lane {} to lane {}",
                                       junction_doc_id,
                                       attribute_text(connection, "id").value_or(""), link.from,
                                       link.to)};
    };
    const std::optional<LaneEndPair> read =
        connection_pair(context, link, *incoming, *connecting, read_at);
    if (!read) {
      context.warnings.note(kNoLane, link_place());
      continue;
    }
    if (read_at == stated) {
      connect_lane_ends(context, seen, read->first, read->second);
      continue;
    }
    // Read at other ends than it names: each lane link where its lanes meet.
    connect_moved(context, seen, read,
                  connection_pair(context, link, *incoming, *connecting, stated), link_place());
  }
  add_incoming_road(context, junction_id, incoming_id);
  return {};
}

}  // namespace

void connect_lane_ends(ReadContext& context, SeenMovements& seen, const core::LaneEndpoint& a,
                       const core::LaneEndpoint& b) {
  const core::Lane* lane_a = context.map.lanes.get(a.lane);
  const core::Lane* lane_b = context.map.lanes.get(b.lane);
  if (lane_a == nullptr || lane_b == nullptr) return;
  const FilePlace& here = context.warnings.current();
  if (a.lane == b.lane && a.end != b.end) {
    // A ring (a road whose ends meet, linked to itself) goes round; a lane leaping back across
    // its road, or a short one whose ends lie close by, does not.
    const std::optional<double> gap = core::lane_end_gap(context.map, a, b);
    const double turned = lane_turning(context.map, *lane_a);
    if (!gap || !(*gap <= kLaneEndsMeet) || !(turned >= kRoundTurn)) {
      const double degrees = turned * 180 / std::numbers::pi;
      context.warnings.note(
          kIntoItself, FilePlace{here.line, support::format("{}: {:.1} m apart, turning {:.0}°",
                                                            here.element, gap.value_or(0.0),
                                                            degrees)});
      return;
    }
  }
  const bool a_enters = a.end == entry_end(*lane_a);
  const bool b_enters = b.end == entry_end(*lane_b);
  if (a_enters == b_enters) {
    context.warnings.note(kOneWay);
    return;
  }
  const core::LaneEndpoint& from = a_enters ? b : a;
  const core::LaneEndpoint& to = a_enters ? a : b;
  if (const std::optional<double> gap = core::lane_end_gap(context.map, from, to);
      gap && !(*gap <= kFarthestMovement)) {
    context.warnings.note(
        kFarApart, FilePlace{here.line, support::format("{}: {} to {}, {:.1} m apart",
                                                        here.element, from.lane, to.lane, *gap)});
    return;
  }
  if (!seen.emplace(from.lane, to.lane).second) return;
  std::optional<core::JunctionId> junction =
      junction_of_lane(context.map, a_enters ? *lane_b : *lane_a);
  if (!junction) junction = junction_of_lane(context.map, a_enters ? *lane_a : *lane_b);
  core::ConnectionId id = core::connection_id(junction, from.lane, to.lane);
  if (context.map.connections.contains(id)) return;
  core::ConnectionId key = id;
  context.map.connections.insert(std::move(key),
                                 core::LaneConnection{std::move(id), from, to, junction});
}

support::Result<void, OpenDriveReadError> read_lane_links(ReadContext& context,
                                                          SeenMovements& seen) {
  for (const XmlElement* road : children_named(context.document, "road")) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    KORVANE_TRY(read_road_lane_links(context, seen, *road));
  }
  return {};
}

void add_incoming_road(ReadContext& context, const core::JunctionId& junction,
                       const core::RoadId& road) {
  core::Junction* held = context.map.junctions.get_mut(junction);
  if (held == nullptr) return;
  for (const core::RoadId& listed : held->incoming_roads) {
    if (listed == road) return;
  }
  held->incoming_roads.push_back(road);
}

support::Result<void, OpenDriveReadError> read_junction_connections(ReadContext& context,
                                                                    SeenMovements& seen) {
  for (const XmlElement* junction : children_named(context.document, "junction")) {
    KORVANE_TRY_ASSIGN(const std::string id, required_text(*junction, "id"));
    const core::JunctionId junction_id = core::JunctionId::named(id);
    for (const XmlElement* connection : children_named(*junction, "connection")) {
      if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
      KORVANE_TRY(read_connection(context, seen, id, junction_id, *connection));
    }
  }
  return {};
}

void add_linked_incoming_roads(ReadContext& context) {
  std::vector<std::pair<core::JunctionId, core::RoadId>> incoming;
  for (const core::Road& road : context.map.roads) {
    for (const auto* link : {&road.link.predecessor, &road.link.successor}) {
      if (!*link) continue;
      if (const auto* junction = std::get_if<core::JunctionId>(&**link)) {
        incoming.emplace_back(*junction, road.id);
      }
    }
  }
  for (const auto& [junction, road] : incoming) add_incoming_road(context, junction, road);
}

}  // namespace korvane::opendrive
