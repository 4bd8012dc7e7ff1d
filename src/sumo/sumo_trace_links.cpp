/*
 * Builds the trace that links map elements to the nodes, edges, lanes, connections, crossings and
 * traffic lights written for them. A builder used once walks the network in a series of passes
 * that add to one trace. The first pass also records which nodes stand for a junction, and the
 * second only records each program link's position; the traffic-light passes depend on these
 * tables. The relation of a link tells how the element was carried over: alone, in parts, merged
 * with others, or collapsed into something of another kind. The network is only read, and the
 * tables point into it.
 */
#include "sumo/sumo_trace_links.hpp"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "sumo/network_queries.hpp"
#include "sumo/trace_lookups.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using support::format;
using trace::LinkRel;

// The fields are mixed in one after another, so their order matters and a key with its ends
// swapped will usually hash differently. A collision costs time only, since the map still compares
// whole keys.
struct KeyHash {
  std::size_t operator()(const ConnectionKey& key) const {
    std::size_t h = std::hash<std::uint64_t>{}(key.from_edge);
    for (const std::uint64_t v : {key.from_lane, key.to_edge, key.to_lane}) {
      h = h * 1000003u ^ std::hash<std::uint64_t>{}(v);
    }
    return h;
  }
};

// The program's id, owned by the network, and the link's position in that program's list.
struct LinkIndex {
  const std::string* program = nullptr;
  std::size_t index = 0;
};

// Traffic leaves an edge from its last piece and enters it at its first. For an edge cut into
// three, connections out of it name "{id}.p2" and connections into it the plain "{id}", which
// piece 0 carries.
const std::string& last_piece_id(const SumoEdge& edge) {
  KORVANE_ASSERT(!edge.pieces.empty(), "cut_curves gives every edge a piece");
  return edge.pieces.back().id;
}

const std::string& first_piece_id(const SumoEdge& edge) {
  KORVANE_ASSERT(!edge.pieces.empty(), "cut_curves gives every edge a piece");
  return edge.pieces.front().id;
}

class TraceBuilder {
 public:
  explicit TraceBuilder(const SumoNetwork& network) : network_(network) {
    trace_.format = "sumo";
  }

  // Callable on a temporary only, since it moves the trace out. nodes() and link_index() must run
  // before the lights: without the first, no junction would have a node and its lights would be
  // skipped silently; without the second, the link lookup in lights_at would fail its assertion.
  trace::ExportTrace build() && {
    nodes();
    link_index();
    lights();
    light_rules();
    right_of_way_rules();
    speed_rules();
    edges_and_lanes();
    joins();
    stop_offsets();
    connections();
    crossings();
    walking_areas();
    return std::move(trace_);
  }

 private:
  void nodes() {
    // A junction written as several nodes (junction_parts.hpp) is part of each; junctions whose
    // nodes were joined are merged into the one they became.
    for (const auto& [id, node] : network_.nodes) {
      // Pointers to map keys, which stay valid as long as the network is unchanged.
      if (node.junction) junction_nodes_[*node.junction].push_back(&id);
      for (const core::JunctionId& joined : node.joined_junctions) {
        junction_nodes_[joined].push_back(&id);
      }
    }
    // A second walk, because the relation depends on how many nodes a junction has in all. In a
    // single walk, the first of two nodes would be called Exact before the second was seen.
    for (const auto& [id, node] : network_.nodes) {
      const bool merged = !node.joined_junctions.empty();
      if (node.junction) {
        trace_.link(*node.junction, format("node:{}", id),
                    merged                                         ? LinkRel::Merged
                    : junction_nodes_.at(*node.junction).size() > 1 ? LinkRel::Part
                                                                   : LinkRel::Exact);
      }
      for (const core::JunctionId& joined : node.joined_junctions) {
        trace_.link(joined, format("node:{}", id), LinkRel::Merged);
      }
    }
    // A road too short for an edge became the node its ends were joined into.
    for (const auto& [road, node] : network_.folded_roads) {
      trace_.link(road, format("node:{}", node), LinkRel::Collapsed);
    }
  }

  void link_index() {
    for (const auto& [node, program] : network_.programs) {
      for (std::size_t i = 0; i < program.links.size(); ++i) {
        link_index_[program.links[i]] = LinkIndex{&program.id, i};
      }
    }
  }

  // The nodes a junction is written as, in id order.
  const std::vector<const std::string*>& nodes_of(const core::JunctionId& junction) const {
    // The result is a reference, so the empty answer needs storage that outlives the call. A
    // junction without nodes then simply gives its callers nothing to loop over.
    static const std::vector<const std::string*> kNone;
    const auto found = junction_nodes_.find(junction);
    return found == junction_nodes_.end() ? kNone : found->second;
  }

  const SignalProgram* program_at(const std::string& node) const {
    const auto found = network_.programs.find(node);
    return found == network_.programs.end() ? nullptr : &found->second;
  }

  void lights() {
    for (const auto& [junction, lights] : network_.signal_junctions) {
      // Each node of the junction is offered the full set of lights; lights_at drops those that do
      // not belong there.
      for (const std::string* node : nodes_of(junction)) lights_at(*node, lights);
    }
  }

  // The links of the lights of a junction at one of its nodes: a light is the program's where
  // it governs a link there, or the node's alone where it governs none (no program, or no
  // movement of the program passes its lanes: the warnings name it as not written); at a
  // junction written as several nodes, only where it governs a link.
  void lights_at(const std::string& node, const std::set<core::ObjectId>& lights) {
    const SignalProgram* program = program_at(node);
    // One set per light, in the order of `lights`, and their union. Both must be complete before
    // the first light is written, since a later light's claim decides what an earlier one gets.
    std::vector<std::set<ConnectionKey>> own;
    std::set<ConnectionKey> claimed;
    for (const core::ObjectId& light : lights) {
      own.push_back(light_links(program, network_, light, true));
      claimed.insert(own.back().begin(), own.back().end());
    }
    const SumoNode& at = network_.nodes.at(node);
    const bool one_of_several = at.junction && nodes_of(*at.junction).size() > 1;
    std::size_t k = 0;
    for (const core::ObjectId& light : lights) {
      // The position advances before either `continue` below, which keeps `own` in step with the
      // lights.
      std::set<ConnectionKey> links = std::move(own[k++]);
      const std::set<ConnectionKey> governed = light_links(program, network_, light, false);
      // A governed link goes to this light only when no light claimed it in the first round. If
      // light A claims link 1 and governs 1 and 2 while B claims 2, A gets 1 alone; if nobody
      // claims 2, A gets both.
      for (const ConnectionKey& key : governed) {
        if (!claimed.contains(key)) links.insert(key);
      }
      if (one_of_several && links.empty()) continue;
      // A program shared by several junctions' nodes is the light's once.
      if (program && (!governed.empty() || !links.empty()) &&
          !lights_written_.emplace(light.text(), program->id).second) {
        continue;
      }
      // The program's id is read only when the light has a link here, so light_links has to give
      // empty sets when there is no program.
      push_object_link(trace_, light,
                       governed.empty() && links.empty() ? format("node:{}", node)
                                                         : format("tls:{}", program->id),
                       "traffic_light");
      for (const ConnectionKey& key : links) {
        const auto found = link_index_.find(key);
        KORVANE_ASSERT(found != link_index_.end(), "no entry found for key");
        push_object_link(trace_, light,
                         format("tls:{}/{}", *found->second.program, found->second.index),
                         "link");
      }
    }
  }

  void light_rules() {
    for (const auto& [position, junctions] : network_.rule_junctions) {
      // Started afresh for each rule: two rules may both link to one program, but a single rule
      // links to it once.
      std::set<std::string_view> written;  // a program shared by several junctions once
      for (const core::JunctionId& junction : junctions) {
        for (const std::string* node : nodes_of(junction)) {
          const SignalProgram* program = program_at(*node);
          if (!program || !written.insert(program->id).second) continue;
          trace_.link(core::RuleIndex{position}, format("tls:{}", program->id), LinkRel::Merged,
                      "traffic_light");
        }
      }
    }
  }

  void right_of_way_rules() {
    // A rule is identified by its position in the map's full list, so other kinds are skipped but
    // still counted.
    for (std::uint64_t position = 0; position < network_.map.rules.size(); ++position) {
      const auto* rule = std::get_if<core::RightOfWayRule>(&network_.map.rules[position]);
      if (!rule) continue;
      const std::vector<std::uint64_t> found =
          right_of_way_edges(network_, rule->right_of_way, rule->yielding);
      // The set drops repeats and puts the edges in ascending order: 4, 2, 4 is traced as 2, then
      // 4.
      for (const std::uint64_t e : std::set<std::uint64_t>(found.begin(), found.end())) {
        for (const EdgePiece& piece : network_.edges[e].pieces) {
          trace_.link(core::RuleIndex{position}, format("edge:{}", piece.id), LinkRel::Merged,
                      "priority");
        }
      }
    }
  }

  void speed_rules() {
    if (network_.lane_speeds.empty()) return;
    for (const SumoEdge& edge : network_.edges) {
      for (std::size_t i = 0; i < edge.lanes.size(); ++i) {
        const auto found = network_.lane_speeds.find(edge.lanes[i].lane);
        if (found == network_.lane_speeds.end()) continue;
        // Every rule is linked to every piece of the lane: two rules on a lane of an edge with
        // three pieces give six links.
        for (const std::uint64_t position : found->second.rules) {
          for (const EdgePiece& piece : edge.pieces) {
            trace_.link(core::RuleIndex{position}, format("lane:{}_{}", piece.id, i),
                        LinkRel::Merged, "speed");
          }
        }
      }
    }
  }

  void edges_and_lanes() {
    for (const SumoEdge& edge : network_.edges) {
      // A lane of an uncut edge is written once and whole; once the edge is cut, each piece holds
      // only a stretch of it.
      const LinkRel lane_rel = edge.pieces.size() == 1 ? LinkRel::Exact : LinkRel::Part;
      for (const EdgePiece& piece : edge.pieces) {
        // Always Part, even for an uncut edge, because an edge covers one section of the road in
        // one direction.
        trace_.link(edge.road, format("edge:{}", piece.id), LinkRel::Part);
        for (std::size_t i = 0; i < edge.lanes.size(); ++i) {
          trace_.link(edge.lanes[i].lane, format("lane:{}_{}", piece.id, i), lane_rel);
          // A short section's lanes, merged into this one (short_sections.hpp).
          for (const core::LaneId& merged : edge.lanes[i].merged) {
            trace_.link(merged, format("lane:{}_{}", piece.id, i), LinkRel::Merged);
          }
        }
      }
    }
  }

  void joins() {
    for (const SumoEdge& edge : network_.edges) {
      if (edge.pieces.size() < 2) continue;
      // Cutting an edge creates connections that network_.connections does not hold, as its keys
      // name whole edges. They run from lane i to lane i of the next piece: three pieces with two
      // lanes give four.
      for (std::size_t k = 0; k + 1 < edge.pieces.size(); ++k) {
        for (std::size_t i = 0; i < edge.lanes.size(); ++i) {
          trace_.link(edge.lanes[i].lane,
                      format("connection:{}_{}>{}_{}", edge.pieces[k].id, i, edge.pieces[k + 1].id, i),
                      LinkRel::Part);
        }
      }
    }
  }

  void stop_offsets() {
    for (const auto& [slot, offset] : network_.stop_offsets) {
      // The offset is measured back from the lane's end, which lies on the last piece.
      push_object_link(trace_, offset.stop_line,
                       format("lane:{}_{}", last_piece_id(network_.edges[slot.edge]), slot.lane),
                       "stopOffset");
    }
  }

  void connections() {
    for (const auto& [key, sources] : network_.connections) {
      const std::string reference =
          format("connection:{}_{}>{}_{}", last_piece_id(network_.edges[key.from_edge]),
                 key.from_lane, first_piece_id(network_.edges[key.to_edge]), key.to_lane);
      // Exact needs a single map connection and no junction lane on the way. A second connection,
      // or one lane passed through, makes it Merged.
      const LinkRel rel = sources.via_lanes.empty() && sources.connections.size() == 1
                              ? LinkRel::Exact
                              : LinkRel::Merged;
      for (const core::ConnectionId& connection : sources.connections) {
        trace_.link(connection, reference, rel);
      }
      for (const core::LaneId& lane : sources.via_lanes) {
        trace_.link(lane, reference, LinkRel::Collapsed);
      }
    }
  }

  void crossings() {
    for (const CrossingRow& row : crossing_rows(network_)) {
      // The edges are joined by "+": edges x and y at node n give "crossing:n/x+y".
      std::string reference = format("crossing:{}/", row.node);
      for (std::size_t i = 0; i < row.edges.size(); ++i) {
        if (i > 0) reference += '+';
        reference += row.edges[i];
      }
      const LinkRel rel = row.crossing->crosswalks.size() == 1 ? LinkRel::Exact : LinkRel::Merged;
      for (const core::ObjectId& crosswalk : row.crossing->crosswalks) {
        trace_.link(crosswalk, reference, rel);
      }
      // A crossing over a mouth that a corner walkway passes: part of that walkway's way.
      for (const core::LaneId& walkway : row.crossing->walkways) {
        trace_.link(walkway, reference, LinkRel::Part, "walkway");
      }
    }
  }

  void walking_areas() {
    for (const auto& [node, sources] : network_.walk_sources) {
      // Walking links are traced to the node as a whole, so several of them can share this one
      // reference.
      const std::string reference = format("node:{}", node);
      for (const core::ConnectionId& connection : sources.connections) {
        trace_.link(connection, reference, LinkRel::Collapsed, "walkingarea");
      }
      for (const core::LaneId& lane : sources.via_lanes) {
        trace_.link(lane, reference, LinkRel::Collapsed, "walkingarea");
      }
    }
  }

  const SumoNetwork& network_;
  trace::ExportTrace trace_;
  // A node is listed under its own junction and under every junction joined into it.
  std::unordered_map<core::JunctionId, std::vector<const std::string*>> junction_nodes_;
  std::unordered_map<ConnectionKey, LinkIndex, KeyHash> link_index_;
  // Kept across all calls of lights_at, so that a light met again through another junction of the
  // same program is noticed.
  std::set<std::pair<std::string, std::string>> lights_written_;  // (light, program id)
};

}  // namespace

// The edges must already be cut into pieces: an edge without one gets no edge or lane link, and a
// connection or stop offset on it fails an assertion.
trace::ExportTrace sumo_trace_links(const SumoNetwork& network) {
  return TraceBuilder(network).build();
}

}  // namespace korvane::sumo
