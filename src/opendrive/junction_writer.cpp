#include "opendrive/junction_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "core/ids/feature_ref.hpp"
#include "core/map/queries.hpp"
#include "opendrive/lane_sections.hpp"
#include "opendrive/opendrive_words.hpp"
#include "opendrive/road_links.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

using Error = OpenDriveExportError;

// The movements into the connecting road from other roads as groups, each keyed by incoming
// road, the end they leave it by and the contact end, in the order found.
std::vector<ConnectionGroup> grouped(const core::Map& map, const ConnectionIndex& connections,
                                     const core::Road& connecting) {
  std::vector<ConnectionGroup> groups;
  for (const core::Lane* lane : core::road_lanes(map, connecting.id)) {
    for (const core::LaneConnection* c : connections.to(*lane)) {
      const core::Lane* from = map.lanes.get(c->from.lane);
      if (from == nullptr || from->road == connecting.id) continue;
      auto group = std::find_if(groups.begin(), groups.end(), [&](const ConnectionGroup& g) {
        return g.incoming == from->road && g.contact == c->to.end && g.leaves == c->from.end;
      });
      if (group == groups.end()) {
        groups.push_back(ConnectionGroup{from->road, c->to.end, c->from.end, {}});
        group = std::prev(groups.end());
      }
      group->links.push_back(ConnectionGroup::Link{from, lane, c});
    }
  }
  return groups;
}

// The junction the road's written link names at its `end` (road_links.hpp), when the map
// holds it.
std::optional<core::JunctionId> entered_junction(const core::Map& map, const RoadLinks& links,
                                                 const core::Road& road, core::End end) {
  const auto& link = links.at(road, end);
  const auto* junction = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
  if (junction == nullptr || map.junctions.get(*junction) == nullptr) return std::nullopt;
  return *junction;
}

// Whether the lane links the connecting road writes at the group's end say every movement of
// the group (lane_link_resolves).
bool said_by_connecting_road(const core::Map& map, const RoadLinks& links,
                             const core::Road& connecting, const ConnectionGroup& group) {
  return std::all_of(group.links.begin(), group.links.end(), [&](const ConnectionGroup::Link& l) {
    return lane_link_resolves(map, links, connecting, *l.to, group.contact, *l.from,
                              l.connection->from.end);
  });
}

bool names(const std::optional<core::LinkTarget>& link, const core::JunctionId& junction) {
  const auto* named = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
  return named != nullptr && *named == junction;
}

// Whether a reader of the group as a connection of `junction` finds the end of its incoming
// road that the movements touch: the end whose written link names the junction when one alone
// does, else the end nearer the connecting road's end.
bool incoming_end_found(const core::Map& map, const RoadLinks& links,
                        const core::Road& connecting, const ConnectionGroup& group,
                        const core::JunctionId& junction) {
  const core::Road* incoming = map.roads.get(group.incoming);
  if (incoming == nullptr) return false;
  const bool at_start = names(links.at(*incoming, core::End::Start), junction);
  const bool at_end = names(links.at(*incoming, core::End::End), junction);
  if (at_start != at_end) return group.leaves == (at_start ? core::End::Start : core::End::End);
  const core::Point3 contact = group.contact == core::End::Start
                                   ? core::Curve::start(connecting.reference_line)
                                   : core::Curve::end(connecting.reference_line);
  const double to_start = core::distance(core::Curve::start(incoming->reference_line), contact);
  const double to_end = core::distance(core::Curve::end(incoming->reference_line), contact);
  return group.leaves == (to_end < to_start ? core::End::End : core::End::Start);
}

// The movements out of a connecting road that no lane link says and no connection into
// another connecting road holds, as a reader of a connection takes them too: from the road
// they enter, as the incoming road, into the connecting road at the end they leave it by
// (the lanes' ways tell which way a movement runs). Grouped by the two roads and their ends,
// in the order added.
class ReversedGroups {
 public:
  void add(const core::Map& map, const core::LaneConnection& c) {
    const core::Lane* from = map.lanes.get(c.from.lane);
    const core::Lane* to = map.lanes.get(c.to.lane);
    if (from == nullptr || to == nullptr) return;
    auto [at, added] =
        index_.try_emplace(std::make_tuple(from->road, to->road, c.from.end, c.to.end),
                           groups_.size());
    if (added) {
      groups_.push_back({from->road, ConnectionGroup{to->road, c.from.end, c.to.end, {}}});
    }
    groups_[at->second].second.links.push_back(ConnectionGroup::Link{to, from, &c});
  }

  std::vector<std::pair<core::RoadId, ConnectionGroup>>& groups() { return groups_; }

 private:
  std::map<std::tuple<core::RoadId, core::RoadId, core::End, core::End>, std::size_t> index_;
  std::vector<std::pair<core::RoadId, ConnectionGroup>> groups_;
};

bool is_connecting_road(const core::Junction& junction, const core::RoadId& road) {
  return std::find(junction.connecting_roads.begin(), junction.connecting_roads.end(), road) !=
         junction.connecting_roads.end();
}

}  // namespace

JunctionLookups::JunctionLookups(const core::Map& map, const ConnectionIndex& index,
                                 const RoadLinks& links,
                                 std::span<const Controller> controller_list)
    : connections(junction_connections(map, index, links)) {
  for (std::size_t i = 0; i < map.rules.size(); ++i) {
    const auto* rule = std::get_if<core::RightOfWayRule>(&map.rules[i]);
    if (rule == nullptr) continue;
    for (const auto* lanes : {&rule->right_of_way, &rule->yielding}) {
      for (const core::LaneId& lane : *lanes) {
        for (const core::LaneConnection* c : index.from(lane)) {
          if (!c->junction) continue;
          std::vector<std::size_t>& list = rules[*c->junction];
          if (list.empty() || list.back() != i) list.push_back(i);
        }
      }
    }
  }
  for (const Controller& controller : controller_list) {
    if (controller.junction) controllers[*controller.junction].push_back(&controller);
  }
}

std::vector<core::RoadId> connecting_roads_reached(const core::Map& map,
                                                   const ConnectionIndex& connections,
                                                   std::span<const core::LaneId> lanes,
                                                   const core::Junction& junction) {
  std::vector<core::RoadId> out;
  for (const core::LaneId& lane : lanes) {
    for (const core::LaneConnection* c : connections.from(lane)) {
      if (c->junction != junction.id) continue;
      const core::Lane* to = map.lanes.get(c->to.lane);
      if (to == nullptr || !is_connecting_road(junction, to->road)) continue;
      if (std::find(out.begin(), out.end(), to->road) == out.end()) out.push_back(to->road);
    }
  }
  return out;
}

JunctionConnections junction_connections(const core::Map& map,
                                         const ConnectionIndex& connections,
                                         const RoadLinks& links) {
  JunctionConnections own;
  JunctionConnections others;
  ReversedGroups reversed;
  // By junction, the connection it keeps where it would hold none: the junction is written,
  // and its connecting roads as roads of it.
  std::unordered_map<core::JunctionId, JunctionConnection> reserves;
  for (const core::Junction& junction : map.junctions) {
    for (const core::RoadId& id : junction.connecting_roads) {
      const core::Road* connecting = map.roads.get(id);
      if (connecting == nullptr) continue;
      std::vector<ConnectionGroup> groups = grouped(map, connections, *connecting);
      // Where each group is written: the junction its incoming road's link names; its
      // connecting road's junction when no link says it, where a reader finds the incoming
      // road's end it leaves (not from a road whose link names the junction at its other end: a
      // reader would take the connection there); nowhere when a lane link says it.
      std::vector<std::optional<core::JunctionId>> owners;
      bool any = false;
      for (const ConnectionGroup& group : groups) {
        const core::Road* incoming = map.roads.get(group.incoming);
        std::optional<core::JunctionId> owner;
        if (incoming != nullptr) owner = entered_junction(map, links, *incoming, group.leaves);
        if (!owner &&
            !std::all_of(group.links.begin(), group.links.end(),
                         [&](const ConnectionGroup::Link& l) {
                           return said_by_a_lane_link(map, links, *l.connection);
                         }) &&
            incoming_end_found(map, links, *connecting, group, junction.id)) {
          owner = junction.id;
        }
        any = any || owner.has_value();
        owners.push_back(owner);
      }
      // A junction that nothing but lane links enters keeps one connection, below: the first
      // of its connecting roads that only lane links enter keeps its first connection there,
      // one from a road outside junctions before one leading on from another connecting road,
      // each only where a reader finds the incoming road's end it leaves.
      if (!any && !reserves.contains(junction.id)) {
        std::optional<std::size_t> kept;
        for (const bool outside : {true, false}) {
          for (std::size_t k = 0; k < groups.size() && !kept; ++k) {
            const core::Road* incoming = map.roads.get(groups[k].incoming);
            if (incoming != nullptr && incoming->junction.has_value() != outside &&
                incoming_end_found(map, links, *connecting, groups[k], junction.id)) {
              kept = k;
            }
          }
        }
        if (kept) {
          const bool said = said_by_connecting_road(map, links, *connecting, groups[*kept]);
          reserves.emplace(junction.id,
                           JunctionConnection{connecting, std::move(groups[*kept]), said});
        }
      }
      // A chain leading on from a connecting road whose end a reader of the connection would
      // not find is taken the other way round.
      std::vector<std::size_t> placed;
      for (std::size_t k = 0; k < groups.size(); ++k) {
        if (!owners[k]) continue;
        const core::Road* incoming = map.roads.get(groups[k].incoming);
        if (incoming != nullptr && incoming->junction &&
            !incoming_end_found(map, links, *connecting, groups[k], *owners[k])) {
          for (const ConnectionGroup::Link& link : groups[k].links) {
            reversed.add(map, *link.connection);
          }
          continue;
        }
        placed.push_back(k);
      }
      // OpenDRIVE 1.7 has one connection per connecting road: in each junction, a group whose
      // movements the connecting road's own links say is left out while another is written
      // (a reader following a road into the junction takes any connection of the connecting
      // road to it, and follows its links back to that road), the first kept when all are.
      std::vector<bool> said(groups.size(), false);
      for (const std::size_t k : placed) {
        said[k] = said_by_connecting_road(map, links, *connecting, groups[k]);
      }
      for (const std::size_t k : placed) {
        const core::JunctionId& owner = *owners[k];
        const auto same = [&](std::size_t j) { return *owners[j] == owner; };
        const bool another = std::any_of(placed.begin(), placed.end(), [&](std::size_t j) {
          return same(j) && (!said[j] || j < k);
        });
        if (said[k] && another) continue;
        (owner == junction.id ? own : others)[owner].push_back(
            JunctionConnection{connecting, std::move(groups[k]), said[k]});
      }
      // Its exits to ordinary roads that no lane link says.
      for (const core::Lane* lane : core::road_lanes(map, connecting->id)) {
        for (const core::LaneConnection* c : connections.from(*lane)) {
          const core::Lane* to = map.lanes.get(c->to.lane);
          const core::Road* to_road = to != nullptr ? map.roads.get(to->road) : nullptr;
          if (to_road == nullptr || to_road->junction ||
              said_by_a_lane_link(map, links, *c)) {
            continue;
          }
          reversed.add(map, *c);
        }
      }
    }
  }
  // Those a reader does not find either way are not written (the format warnings name them).
  for (auto& [connecting_id, group] : reversed.groups()) {
    const core::Road* connecting = map.roads.get(connecting_id);
    const core::Road* incoming = map.roads.get(group.incoming);
    if (connecting == nullptr || incoming == nullptr || !connecting->junction) continue;
    const core::JunctionId owner = entered_junction(map, links, *incoming, group.leaves)
                                       .value_or(*connecting->junction);
    if (!incoming_end_found(map, links, *connecting, group, owner)) continue;
    others[owner].push_back(JunctionConnection{connecting, std::move(group)});
  }
  for (auto& [junction, list] : others) {
    std::vector<JunctionConnection>& to = own[junction];
    for (JunctionConnection& c : list) to.push_back(std::move(c));
  }
  for (auto& [junction, kept] : reserves) {
    if (!own.contains(junction)) own[junction].push_back(std::move(kept));
  }
  return own;
}

std::unordered_set<core::JunctionId> unwritten_junctions(const core::Map& map,
                                                         const ConnectionIndex& connections,
                                                         const RoadLinks& links) {
  const JunctionConnections written = junction_connections(map, connections, links);
  std::unordered_set<core::JunctionId> out;
  for (const core::Junction& junction : map.junctions) {
    if (!written.contains(junction.id)) out.insert(junction.id);
  }
  return out;
}

support::Result<void, Error> write_junction(ExportContext& context, const JunctionLookups& lookups,
                                            const core::Junction& junction, OdrOut& out) {
  const core::Map& map = context.map;
  // One `connection` per group, numbered in order.
  struct ConnectionRecord {
    std::string_view incoming_road;
    std::string_view connecting_road;
    core::End contact = core::End::Start;
    std::vector<std::pair<std::int64_t, std::int64_t>> lane_links;
  };
  std::vector<ConnectionRecord> connection_records;
  std::vector<std::vector<core::ConnectionId>> gathered;
  const auto held = lookups.connections.find(junction.id);
  if (held == lookups.connections.end()) return {};
  for (const JunctionConnection& connection : held->second) {
    const ConnectionGroup& group = connection.group;
    ConnectionRecord record;
    std::vector<core::ConnectionId> ids;
    for (const ConnectionGroup::Link& link : group.links) {
      KORVANE_TRY_ASSIGN(const std::int64_t from_number, context.ids.require_lane(*link.from));
      KORVANE_TRY_ASSIGN(const std::int64_t to_number, context.ids.require_lane(*link.to));
      record.lane_links.emplace_back(from_number, to_number);
      ids.push_back(link.connection->id);
    }
    KORVANE_TRY_ASSIGN(record.connecting_road, context.ids.require_road(*connection.connecting));
    KORVANE_TRY_ASSIGN(record.incoming_road, context.ids.require_road(group.incoming));
    record.contact = group.contact;
    connection_records.push_back(std::move(record));
    gathered.push_back(std::move(ids));
  }
  if (connection_records.empty()) return {};

  KORVANE_TRY_ASSIGN(const std::string_view junction_id, context.ids.require_junction(junction));
  const std::string jid(junction_id);
  context.trace.push(junction.id, "junction:" + jid, trace::LinkRel::Exact);
  for (std::size_t k = 0; k < gathered.size(); ++k) {
    const std::string ref = support::format("connection:{}/{}", jid, k);
    for (const core::ConnectionId& c : gathered[k]) {
      context.trace.push(c, ref, trace::LinkRel::Merged);
    }
  }

  out.open("junction");
  out.text("id", jid);
  if (junction.name) out.text("name", *junction.name);
  std::string number;
  for (std::size_t k = 0; k < connection_records.size(); ++k) {
    const ConnectionRecord& record = connection_records[k];
    number.clear();
    support::append_uint(number, k);
    out.open("connection");
    out.text("connectingRoad", record.connecting_road)
        .text("contactPoint", odr_word(record.contact))
        .text("id", number)
        .text("incomingRoad", record.incoming_road);
    for (const auto& [from, to] : record.lane_links) {
      out.open("laneLink");
      out.integer("from", from).integer("to", to);
      out.close();
    }
    out.close();
  }

  if (const auto rules = lookups.rules.find(junction.id); rules != lookups.rules.end()) {
    for (const std::size_t i : rules->second) {
      const auto& rule = std::get<core::RightOfWayRule>(map.rules[i]);
      const auto high =
          connecting_roads_reached(map, context.connections, rule.right_of_way, junction);
      const auto low = connecting_roads_reached(map, context.connections, rule.yielding, junction);
      bool added = false;
      for (const core::RoadId& h : high) {
        for (const core::RoadId& l : low) {
          KORVANE_TRY_ASSIGN(const std::string_view high_id, context.ids.require_road(h));
          KORVANE_TRY_ASSIGN(const std::string_view low_id, context.ids.require_road(l));
          out.open("priority");
          out.text("high", high_id).text("low", low_id);
          out.close();
          added = true;
        }
      }
      if (added) {
        push_link_with_role(context, core::RuleIndex{i}, "junction:" + jid, trace::LinkRel::Merged,
                            "priority");
      }
    }
  }
  if (const auto controllers = lookups.controllers.find(junction.id);
      controllers != lookups.controllers.end()) {
    for (const Controller* controller : controllers->second) {
      out.open("controller");
      out.text("id", controller->id);
      out.close();
    }
  }
  out.close();
  return {};
}

}  // namespace korvane::opendrive
