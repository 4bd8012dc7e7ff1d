#include "sumo/turn_waits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/geometry/spatial_grid.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/signal_programs.hpp"

namespace korvane::sumo {

namespace {

constexpr double kPastCrossing = 1.0;  // metres past the crossing the turn waits
constexpr double kHalfVehicle = 0.9;   // netconvert's vehicle width for waiting places, halved
constexpr double kClear = 0.5;         // metres the waiting place keeps before a foe's reach
constexpr double kProbe = 0.25;        // metres between the points probed along a path

double plan_distance_to(const core::Polyline3& line, const core::Point3& q) {
  double best = std::numeric_limits<double>::infinity();
  const auto& p = line.points;
  for (std::size_t i = 1; i < p.size(); ++i) {
    const core::PlanSegment segment{{p[i - 1].x, p[i - 1].y}, {p[i].x, p[i].y}};
    best = std::min(best, core::segment_distance({q.x, q.y}, segment));
  }
  return best;
}

// Whether, within `reach` plan metres of its start, the path comes within a vehicle's half
// width of the lane of a link from another approach.
bool foe_within(const SumoNetwork& network, const SignalProgram& program,
                const ConnectionKey& link, const core::Polyline3& path, double reach) {
  const StationTable stations = station_table(path);
  std::vector<core::Point3> probes;
  for (double s = 0; s <= reach; s += kProbe) probes.push_back(point_at_station(stations, s));
  for (const ConnectionKey& other : program.links) {
    if (other.from_edge == link.from_edge) continue;
    const auto& foe = network.connections.at(other).via_shape;
    if (!foe) continue;
    const double near =
        network.edges[other.from_edge].lanes[other.from_lane].width / 2 + kHalfVehicle;
    for (const core::Point3& probe : probes) {
      if (plan_distance_to(*foe, probe) < near) return true;
    }
  }
  return false;
}

}  // namespace

void place_turn_waits(SumoNetwork& network) {
  const auto& cut_ends = network.cut_lane_ends;
  if (cut_ends.empty()) return;
  const core::Handedness handedness = network.map.metadata.handedness;
  for (const auto& [node, program] : network.programs) {
    for (const ConnectionKey& link : program.links) {
      const auto cut = cut_ends.find(LaneSlot{link.from_edge, link.from_lane});
      if (cut == cut_ends.end()) continue;
      const ConnectionSources& sources = network.connections.at(link);
      if (!sources.via_shape) continue;
      const double turn =
          wrap(start_heading(network.edges[link.to_edge].lanes[link.to_lane].shape) -
               end_heading(network.edges[link.from_edge].lanes[link.from_lane].shape));
      if (!crosses_opposing_stream(turn, handedness)) continue;
      const double wait = length_3d(cut->second) + kPastCrossing;
      if (!(wait + kClear < plan_length(*sources.via_shape)) ||
          foe_within(network, program, link, *sources.via_shape, wait + kClear)) {
        continue;
      }
      network.wait_positions.insert_or_assign(link, wait);
    }
  }
}

}  // namespace korvane::sumo
