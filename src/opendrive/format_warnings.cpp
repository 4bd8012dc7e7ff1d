#include "opendrive/format_warnings.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "core/map/queries.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/junction_writer.hpp"
#include "opendrive/lane_sections.hpp"
#include "opendrive/plan_view.hpp"
#include "opendrive/polyline_plan.hpp"
#include "opendrive/written_links.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

std::size_t count_outside_junctions(std::span<const core::LaneConnection* const> connections) {
  std::size_t k = 0;
  for (const core::LaneConnection* c : connections) {
    if (!c->junction) ++k;
  }
  return k;
}

// Junctions that a road belongs to or a road link names, in no particular order.
std::unordered_set<core::JunctionId> named_junctions(const core::Map& map) {
  std::unordered_set<core::JunctionId> out;
  for (const core::Road& road : map.roads) {
    if (road.junction) out.insert(*road.junction);
    for (const auto* end : {&road.link.predecessor, &road.link.successor}) {
      if (!*end) continue;
      if (const auto* junction = std::get_if<core::JunctionId>(&**end)) out.insert(*junction);
    }
  }
  return out;
}

// The connections by their ids, ", " between them.
std::string named(const std::vector<const core::LaneConnection*>& list) {
  std::string out;
  for (const core::LaneConnection* c : list) {
    if (!out.empty()) out += ", ";
    out += support::format("{}", c->id);
  }
  return out;
}

// "start of road/1", "end of road/1".
std::string road_end(const core::RoadEndpoint& end) {
  return support::format("{} of {}", end.end == core::End::Start ? "start" : "end", end.road);
}

// Whether the connection leaves a lane of a road in a junction.
bool leaves_a_connecting_road(const core::Map& map, const core::LaneConnection& c) {
  const core::Lane* from = map.lanes.get(c.from.lane);
  const core::Road* road = from != nullptr ? map.roads.get(from->road) : nullptr;
  return road != nullptr && road->junction.has_value();
}

// How far the road's lanes lie from the map's as its plan view is written, when that is more
// than kLanesHeld (a road whose plan view cannot be written fails the export instead).
std::optional<double> lanes_moved(const core::Map& map, const core::Road& road) {
  if (!holds_polyline(road.reference_line)) return std::nullopt;
  const double step = map.metadata.sampling.max_segment_length;
  auto samples = core::Curve::sample(road.reference_line, step);
  if (!samples || samples->empty()) return std::nullopt;
  auto view = plan_view_geometries(road.reference_line, *samples, 0, step,
                                   lane_reach(map, road, *samples));
  if (!view || !(view->lanes_moved > kLanesHeld)) return std::nullopt;
  return view->lanes_moved;
}

}  // namespace

std::vector<std::string> opendrive_format_warnings(const core::Map& map) {
  const ConnectionIndex connections(map);
  return opendrive_format_warnings(map, connections, written_road_links(map, connections));
}

std::vector<std::string> opendrive_format_warnings(const core::Map& map,
                                                   const ConnectionIndex& connections,
                                                   const RoadLinks& links) {
  std::vector<std::string> out;
  const std::size_t tins = map.tin_surfaces.size();
  const std::size_t covers = map.land_covers.size();
  if (tins > 0 || covers > 0) {
    out.push_back(support::format(
        "OpenDRIVE describes the road's own elevation and nothing of the ground beside it, so "
        "the map's {} and {} are not written",
        support::counted(tins, "TIN surface", "TIN surfaces"),
        support::counted(covers, "land cover", "land covers")));
  }
  if (!map.structures.empty()) {
    std::size_t supports = 0;
    for (const core::Structure& structure : map.structures) {
      if (const auto* bridge = std::get_if<core::Bridge>(&structure.kind)) {
        supports += bridge->supports.size();
      }
    }
    out.push_back(support::format(
        "a <bridge> or <tunnel> is a stretch of road and a type, so the {} written without {} "
        "or {} {}, and a structure carrying several roads is written once on each",
        support::counted(map.structures.size(), "structure is", "structures are"),
        support::of_count(map.structures.size(), "its outline", "their outlines"),
        support::of_count(map.structures.size(), "its", "their"),
        support::counted(supports, "pier or abutment", "piers and abutments")));
  }
  std::size_t forms = 0;
  for (const core::Road& road : map.roads) {
    if (road.form != core::RoadForm::Unspecified) ++forms;
  }
  if (forms > 0) {
    out.push_back(support::format(
        "OpenDRIVE has no form of way, only the road's <type>, so whether {} {} is a motorway "
        "carriageway, a slip road or a service road is not written",
        support::of_count(forms, "the", "each of the"),
        support::counted(forms, "road that says so", "roads that say so")));
  }
  std::size_t roofs = 0;
  for (const core::BuildingPart& part : map.building_parts) {
    if (part.solid.roof.height > 0) ++roofs;
  }
  if (roofs > 0) {
    out.push_back(support::format(
        "an object outline is a ring of corner heights and has no ridge in it, so the {} "
        "written as the height {} and not as the shape {}",
        support::counted(roofs, "pitched roof is", "pitched roofs are"),
        support::of_count(roofs, "it reaches", "they reach"),
        support::of_count(roofs, "it is", "they are")));
  }

  for (const core::Lane& lane : map.lanes) {
    const core::Road* road = map.roads.get(lane.road);
    if (road != nullptr && road->junction) continue;
    const std::pair<std::string_view, std::span<const core::LaneConnection* const>> pairs[] = {
        {"continuations", connections.from(lane)},
        {"predecessors", connections.to(lane)},
    };
    for (const auto& [word, list] : pairs) {
      const std::size_t k = count_outside_junctions(list);
      if (k >= 2) {
        out.push_back(support::format(
            "lane {} has {} {} outside a junction; OpenDRIVE allows more than one only for a "
            "lane of a connecting road",
            lane.id, k, word));
      }
    }
  }

  // The lane connections the junction records hold, and how many connections enter each
  // connecting road from road ends its own links do not name (a reader following its links
  // back does not find those): more than one breaks OpenDRIVE 1.7's rule.
  const JunctionConnections junction_records = junction_connections(map, connections, links);
  std::unordered_set<const core::LaneConnection*> held;
  std::unordered_map<core::RoadId, std::size_t> entering;
  for (const auto& [junction, list] : junction_records) {
    for (const JunctionConnection& connection : list) {
      for (const ConnectionGroup::Link& link : connection.group.links) {
        held.insert(link.connection);
      }
      // Those leaving the connecting road, written the other way round, enter it nowhere.
      const ConnectionGroup::Link& first = connection.group.links.front();
      if (first.connection->to.lane == first.to->id && !connection.said) {
        ++entering[connection.connecting->id];
      }
    }
  }
  for (const core::Junction& junction : map.junctions) {
    for (const core::RoadId& id : junction.connecting_roads) {
      const auto found = entering.find(id);
      if (found == entering.end() || found->second < 2) continue;
      const std::size_t written = found->second;
      out.push_back(support::format(
          "connecting road {} of junction {} is entered at {} road ends that its own links do "
          "not name; OpenDRIVE 1.7 allows one connection per connecting road, and all {} are "
          "written",
          id, junction.id, written, written));
    }
  }

  // Those a reader following the links out of the lane they leave (CARLA's parser) does not
  // find: neither that lane's link says them, nor does its road's link lead into a junction
  // holding a connection into the road they enter whose lane's link names the lane back.
  std::unordered_set<const core::LaneConnection*> named_above;
  for (const auto* list : {&links.splits(), &links.loops()}) {
    for (const RoadLinks::Split& split : *list) {
      named_above.insert(split.unfollowed.begin(), split.unfollowed.end());
    }
  }
  std::unordered_set<core::RoadId> connected;  // connecting roads of the connections written
  for (const auto& [junction, list] : junction_records) {
    for (const JunctionConnection& connection : list) connected.insert(connection.connecting->id);
  }
  std::vector<const core::LaneConnection*> unreached;
  // Those out of a road's start from lanes beginning past it, written with a first section
  // holding the centre lane alone: a reader takes the lanes for those of a section inside the
  // road, and follows none of them out of it there.
  std::vector<const core::LaneConnection*> past_start;
  for (const core::LaneConnection& c : map.connections) {
    const core::Lane* from = map.lanes.get(c.from.lane);
    const core::Lane* to = map.lanes.get(c.to.lane);
    const core::Road* from_road = from ? map.roads.get(from->road) : nullptr;
    const core::Road* to_road = to ? map.roads.get(to->road) : nullptr;
    if (from_road == nullptr || to_road == nullptr || named_above.contains(&c) ||
        (!held.contains(&c) && !said_by_a_lane_link(map, links, c))) {
      continue;
    }
    if (c.from.end == core::End::Start && from->section == 0 &&
        writes_laneless_section(links, *from_road)) {
      past_start.push_back(&c);
      continue;
    }
    if (writes_lane_link(map, links, *from_road, *from, c, c.from.end, *to)) continue;
    const auto& link = links.at(*from_road, c.from.end);
    const auto* junction = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
    if (junction != nullptr && junction_records.contains(*junction) &&
        connected.contains(to_road->id) &&
        writes_lane_link(map, links, *to_road, *to, c, c.to.end, *from)) {
      continue;
    }
    unreached.push_back(&c);
  }
  if (!unreached.empty()) {
    out.push_back(support::format(
        "{} written where a reader following the links out of the lane {} leaves does not "
        "find {} (a lane's link names the lane entered, or its road's link a junction whose "
        "connection leads into a road that names it back): {}",
        support::counted(unreached.size(), "lane connection is", "lane connections are"),
        support::of_count(unreached.size(), "it", "each"),
        support::of_count(unreached.size(), "it", "them"), named(unreached)));
  }

  if (!past_start.empty()) {
    out.push_back(support::format(
        "{} a road by its start from {} that {} past it, and a reader follows a lane out of "
        "its road's start only from a lane section beginning there; written from the road's "
        "start at the width {} with, {} would begin farther from a lane {} {} than on the map, "
        "or more than 10 m from it, which a reader does not join, so the road is written with "
        "a first section holding the centre lane alone, and a reader following the links does "
        "not find {}: {}",
        support::counted(past_start.size(), "lane connection leaves", "lane connections leave"),
        support::of_count(past_start.size(), "a lane", "lanes"),
        support::of_count(past_start.size(), "begins", "begin"),
        support::of_count(past_start.size(), "it begins", "they begin"),
        support::of_count(past_start.size(), "it", "they"),
        support::of_count(past_start.size(), "it", "they"),
        support::of_count(past_start.size(), "joins", "join"),
        support::of_count(past_start.size(), "it", "them"), named(past_start)));
  }

  // Outside junctions, and in junctions those leading on from a connecting road that no
  // junction's connection holds (junction_connections).
  std::vector<const core::LaneConnection*> unsaid;
  std::vector<const core::LaneConnection*> unsaid_in_junctions;
  std::vector<const core::LaneConnection*> unplaced;
  for (const core::LaneConnection& c : map.connections) {
    if (held.contains(&c) || said_by_a_lane_link(map, links, c)) continue;
    if (!c.junction) {
      unsaid.push_back(&c);
    } else if (leaves_a_connecting_road(map, c)) {
      unsaid_in_junctions.push_back(&c);
    } else if (!named_above.contains(&c)) {
      unplaced.push_back(&c);
    }
  }
  if (!unsaid.empty()) {
    out.push_back(support::format(
        "{} outside a junction {} lanes whose roads' links do not lead to each other there, so "
        "no lane link can say {} and {} not written: {}",
        support::counted(unsaid.size(), "lane connection", "lane connections"),
        support::of_count(unsaid.size(), "joins", "join"),
        support::of_count(unsaid.size(), "it", "them"),
        support::of_count(unsaid.size(), "it is", "they are"), named(unsaid)));
  }
  if (!unsaid_in_junctions.empty()) {
    out.push_back(support::format(
        "{} in junctions {} on from a connecting road to a lane its road's links do not lead "
        "to, and no junction connection a reader can follow says {}, so {} not written: {}",
        support::counted(unsaid_in_junctions.size(), "lane connection", "lane connections"),
        support::of_count(unsaid_in_junctions.size(), "leads", "lead"),
        support::of_count(unsaid_in_junctions.size(), "it", "them"),
        support::of_count(unsaid_in_junctions.size(), "it is", "they are"),
        named(unsaid_in_junctions)));
  }

  if (!unplaced.empty()) {
    out.push_back(support::format(
        "{} in junctions {} a road by an end whose link names no junction, where a reader "
        "would take a junction connection from that road at its other end, so no junction "
        "connection or lane link says {} and {} not written: {}",
        support::counted(unplaced.size(), "lane connection", "lane connections"),
        support::of_count(unplaced.size(), "leaves", "leave"),
        support::of_count(unplaced.size(), "it", "them"),
        support::of_count(unplaced.size(), "it is", "they are"), named(unplaced)));
  }

  // Road ends that a direct junction leads into several roads (road_links.hpp).
  for (const RoadLinks::Split& split : links.splits()) {
    std::string entered;
    for (const core::RoadEndpoint& end : split.entered) {
      if (!entered.empty()) entered += ", ";
      entered += road_end(end);
    }
    out.push_back(support::format(
        "junction {} leads the {} straight into {} ({}), which only a direct junction can say, "
        "and the export writes none (CARLA's parser refuses a file holding one): the {} is "
        "written linked to the {}, so a reader following its links does not find the {} into "
        "the others: {}",
        split.junction, road_end(split.at),
        support::counted(split.entered.size(), "road end", "road ends"), entered,
        road_end(split.at), road_end(split.named),
        support::counted(split.unfollowed.size(), "movement", "movements"),
        named(split.unfollowed)));
  }

  // Road ends whose movements leave into several connecting roads of a junction that also
  // enters the road at its other end (road_links.hpp).
  for (const RoadLinks::Split& loop : links.loops()) {
    out.push_back(support::format(
        "{} meets junction {} at both ends, and a reader following a road's link into a "
        "junction takes every connecting road there that joins the lane it leaves by, at either "
        "end of the road: the {} is written linked to the {} alone, so a reader following its "
        "links does not find the {} into the other {}: {}",
        loop.at.road, loop.junction, road_end(loop.at), road_end(loop.named),
        support::counted(loop.unfollowed.size(), "movement", "movements"),
        support::counted(loop.entered.size() - 1, "road end", "road ends"),
        named(loop.unfollowed)));
  }

  // Junctions that roads name or hold and that hold no connection, except those joining
  // roads straight (a direct junction), whose movements are written as road links.
  const std::unordered_set<core::JunctionId> linked = named_junctions(map);
  for (const core::Junction& junction : map.junctions) {
    if (!linked.contains(junction.id) || junction_records.contains(junction.id) ||
        links.joins_roads_directly(junction.id)) {
      continue;
    }
    out.push_back(support::format(
        "junction {} has no connection from a road outside it, and an OpenDRIVE junction needs "
        "one, so it is not written: the roads that lead to it are written without that link, "
        "and its connecting roads as roads of no junction",
        junction.id));
  }

  // A light or a sign is one <signal> on the road of its first lane, whose validity names
  // lanes of that road alone; no <signalReference> carries the lanes it governs on others.
  std::size_t signals = 0;
  std::size_t elsewhere = 0;
  std::string governed;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::TrafficLightObject>(object.kind) &&
        !std::holds_alternative<core::TrafficSignObject>(object.kind)) {
      continue;
    }
    const core::Lane* first = object.lanes.empty() ? nullptr : map.lanes.get(object.lanes.front());
    if (first == nullptr) continue;
    std::string lanes;
    for (const core::LaneId& id : object.lanes) {
      const core::Lane* lane = map.lanes.get(id);
      if (lane == nullptr || lane->road == first->road) continue;
      if (!lanes.empty()) lanes += ", ";
      lanes += support::format("{}", id);
      ++elsewhere;
    }
    if (lanes.empty()) continue;
    if (!governed.empty()) governed += "; ";
    governed += support::format("{} ({})", object.id, lanes);
    ++signals;
  }
  if (signals > 0) {
    out.push_back(support::format(
        "a <signal> stands on the road of its first lane and its validity names lanes of that "
        "road alone, and no <signalReference> is written, so {} that {} on other roads {} "
        "written without {}: {}",
        support::counted(elsewhere, "lane", "lanes"),
        support::counted(signals, "light or sign governs", "lights and signs govern"),
        support::of_count(elsewhere, "is", "are"), support::of_count(signals, "it", "them"),
        governed));
  }

  for (const core::Road& road : map.roads) {
    if (const std::optional<double> moved = lanes_moved(map, road)) {
      out.push_back(support::format(
          "{}: OpenDRIVE has no polyline, so its reference line is written as one piece from "
          "each of its points to the next, and lanes beside it lie up to {:.3} m from where the "
          "map has them",
          road.id, *moved));
    }
  }
  return out;
}

}  // namespace korvane::opendrive
