// The registry of SUMO connections: each pair (from lane, to lane) of written lanes the
// connection search finds becomes one SUMO connection, with the map's lane connections and
// junction lanes it stands for. A pair of two footways is no vehicle connection (SUMO makes
// the walking areas itself): its sources are filed under the node where the footways meet.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// One step of the connection search: from a lane over a map connection to a lane.
struct ConnectionStep {
  core::LaneId from_lane;
  core::ConnectionId connection;
  core::LaneId to_lane;

  friend bool operator==(const ConnectionStep&, const ConnectionStep&) = default;
};

using OutgoingConnections = std::vector<std::pair<core::ConnectionId, core::LaneId>>;

// Whether the map holds the lane and its road, and the road lies inside a junction.
bool junction_lane(const core::Map& map, const core::LaneId& lane);

// Whether the connection search passes over the lane: a junction lane, or a lane of a road
// folded into its neighbours (one of `folded`'s keys).
bool through_lane(const core::Map& map, const std::map<core::RoadId, std::string>& folded,
                  const core::LaneId& lane);

// One step (lane, connection, to lane) per entry, in order; none without a list.
std::vector<ConnectionStep> connection_steps(const core::LaneId& lane,
                                             const OutgoingConnections* outgoing);

// The steps one origin's search took, in order, indexed by the lane each step reached.
class RecordedSteps {
 public:
  void push(ConnectionStep step);
  void clear();

  const std::vector<ConnectionStep>& steps() const { return steps_; }
  // Positions in steps() of the steps reaching the lane, ascending.
  std::span<const std::size_t> reaching(const core::LaneId& lane) const;

 private:
  std::vector<ConnectionStep> steps_;
  std::unordered_map<core::LaneId, std::vector<std::size_t>> by_to_lane_;
};

// The sources of the pair (origin, target), no via shape: backwards from the target over the
// recorded steps, every map connection on a way from the origin and every lane passed over
// (through_lane, with the roads `folded`; the origin is not expanded).
ConnectionSources connection_sources(const core::Map& map, const core::LaneId& origin,
                                     const core::LaneId& target, const RecordedSteps& steps,
                                     const std::map<core::RoadId, std::string>& folded = {});

// Registers one pair. Nothing when a lane is not written or both lie on one edge (unless the
// edge starts and ends at one node, a ring linked to itself); footway pairs go to
// walk_sources by node; else merged under the key, the first via shape kept.
void add_connection(SumoNetwork& network, const core::LaneId& from, const core::LaneId& to,
                    ConnectionSources sources);

// The node at the end of the written lane's edge the endpoint names (told in the road's own
// station direction); nothing for a lane not written or not on the map.
std::optional<std::string> node_at_lane_end(const SumoNetwork& network,
                                            const core::LaneEndpoint& endpoint);

// The node two written lanes' edges meet at: the from edge's `to` when the to edge starts or
// ends there, else the from edge's `from`.
std::string node_between_edges(const SumoNetwork& network, const core::LaneId& from,
                               const core::LaneId& to);

}  // namespace korvane::sumo
