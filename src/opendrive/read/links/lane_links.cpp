#include "opendrive/read/links/lane_links.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/ids/names.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/station_order.hpp"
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

core::End entry_end(const core::Lane& lane) {
  return lane.direction == core::Direction::Forward ? core::End::Start : core::End::End;
}

std::optional<core::JunctionId> junction_of_lane(const core::Map& map, const core::Lane& lane) {
  const core::Road* road = map.roads.get(lane.road);
  return road != nullptr ? road->junction : std::nullopt;
}

std::uint64_t section_at(const core::Road& road, core::End end) {
  if (end == core::End::Start || road.sections.empty()) return 0;
  return road.sections.size() - 1;
}

bool names_junction(const std::optional<core::LinkTarget>& link, const core::JunctionId& id) {
  if (!link) return false;
  const auto* junction = std::get_if<core::JunctionId>(&*link);
  return junction != nullptr && *junction == id;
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
  const std::optional<core::LinkTarget>& link =
      predecessors ? road.link.predecessor : road.link.successor;
  const auto* end = link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
  if (end == nullptr) return std::nullopt;
  const core::Road* target = context.map.roads.get(end->road);
  if (target == nullptr) return std::nullopt;
  return LinkTargetSection{end->road, section_at(*target, end->end), end->end};
}

support::Result<void, OpenDriveReadError> read_road_lane_links(ReadContext& context,
                                                               SeenMovements& seen,
                                                               const XmlElement& element) {
  KORVANE_TRY_ASSIGN(const std::string id, required_text(element, "id"));
  const core::RoadId road_id = core::RoadId::named(id);
  const XmlElement* lanes = own_lanes(element);
  if (lanes == nullptr) return {};
  const auto sections = sections_by_station(*lanes);
  const core::Road* road = context.map.roads.get(road_id);
  if (sections.empty() || road == nullptr || road->sections.empty()) return {};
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
  for (std::uint64_t s = 0; s < sections.size(); ++s) {
    const auto in_map = by_station.find(in_map_at(s));
    if (in_map == by_station.end()) continue;
    const std::uint64_t m = in_map->second;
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
        for (const XmlElement* entry : listed) {
          KORVANE_TRY_ASSIGN(const std::int64_t other, integer(*entry, "id"));
          const auto found =
              context.lane_ids.find(DocumentLane{target->road, target->section, other});
          if (found == context.lane_ids.end()) {
            context.warnings.note(
                kNoLane, FilePlace{entry->line, support::format(
                                                    "road {}, lane {} to lane {} of {}", id,
                                                    number, other, target->road)});
            continue;
          }
          const core::LaneId linked = found->second;
          connect_lane_ends(context, seen, core::LaneEndpoint{own_lane, own_end},
                            core::LaneEndpoint{linked, target->end});
        }
      }
    }
  }
  return {};
}

// The incoming road's end at the junction: the one whose link names the junction, else
// (none or both) the one nearer the connecting road's contact point.
core::End incoming_end(ReadContext& context, const core::Road& incoming,
                       const core::JunctionId& junction, const core::Point3& contact) {
  const bool start = names_junction(incoming.link.predecessor, junction);
  const bool end = names_junction(incoming.link.successor, junction);
  if (start != end) return start ? core::End::Start : core::End::End;
  if (!start) context.warnings.note(kNearerEnd);
  const double to_start = core::distance(core::Curve::start(incoming.reference_line), contact);
  const double to_end = core::distance(core::Curve::end(incoming.reference_line), contact);
  return to_end < to_start ? core::End::End : core::End::Start;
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
  const core::End connecting_end =
      attribute_text(connection, "contactPoint") == "end" ? core::End::End : core::End::Start;
  const std::uint64_t connecting_section = section_at(*connecting, connecting_end);
  const core::Road* incoming = context.map.roads.get(incoming_id);
  if (incoming == nullptr) {
    context.warnings.note(kNoRoad);
    return {};
  }
  const core::Point3 contact = connecting_end == core::End::Start
                                   ? core::Curve::start(connecting->reference_line)
                                   : core::Curve::end(connecting->reference_line);
  const core::End end = incoming_end(context, *incoming, junction_id, contact);
  const std::uint64_t incoming_section = section_at(*incoming, end);
  for (const XmlElement* lane_link : children_named(connection, "laneLink")) {
    KORVANE_TRY_ASSIGN(const std::int64_t from_number, integer(*lane_link, "from"));
    KORVANE_TRY_ASSIGN(const std::int64_t to_number, integer(*lane_link, "to"));
    const std::optional<core::LaneId> from =
        connection_lane(context, incoming_id, incoming_section, from_number);
    const std::optional<core::LaneId> to =
        connection_lane(context, connecting_id, connecting_section, to_number);
    if (!from || !to) {
      context.warnings.note(
          kNoLane, FilePlace{lane_link->line,
                             support::format("junction {}, connection {}, lane {} to lane {}",
                                             junction_doc_id,
                                             attribute_text(connection, "id").value_or(""),
                                             from_number, to_number)});
      continue;
    }
    connect_lane_ends(context, seen, core::LaneEndpoint{*from, end},
                      core::LaneEndpoint{*to, connecting_end});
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
  const bool a_enters = a.end == entry_end(*lane_a);
  const bool b_enters = b.end == entry_end(*lane_b);
  if (a_enters == b_enters) {
    context.warnings.note(kOneWay);
    return;
  }
  const core::LaneEndpoint& from = a_enters ? b : a;
  const core::LaneEndpoint& to = a_enters ? a : b;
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

std::optional<core::LaneId> connection_lane(const ReadContext& context, const core::RoadId& road,
                                            std::uint64_t section, std::int64_t lane) {
  const auto found = context.lane_ids.find(DocumentLane{road, section, lane});
  if (found == context.lane_ids.end()) return std::nullopt;
  return found->second;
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
