/*
 * Finds the crossings that corner walkways need. The road ends at a junction are sorted into a
 * ring by bearing, and each one-lane sidewalk connecting road is followed round it from the end it
 * leaves to the end it reaches. If no road end passed between has a sidewalk, crossing_at
 * (crossings.cpp) supplies the crossing at each of them, which takes on the walkway's width and
 * lane id. Positions are indices into the ring of the junction at hand and mean nothing for
 * another.
 */
#include "sumo/corner_crossings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "sumo/crossings.hpp"

namespace korvane::sumo {

namespace {

// A road end at a junction and the bearing of the road leaving the junction there.
struct RoadEnd {
  const core::Road* road = nullptr;
  core::End end = core::End::Start;
  double bearing = 0;
};

// The tangent follows the reference line from start to end, so at the road's end it is negated to
// point away from the junction. A road running north into the junction has tangent (0, 1), which
// turns to (0, -1) and gives -pi/2.
std::optional<double> bearing_from_junction(const core::Road& road, core::End end) {
  auto tangent = end == core::End::End ? core::Curve::end_tangent(road.reference_line)
                                       : core::Curve::start_tangent(road.reference_line);
  if (!tangent) return std::nullopt;
  const core::Point3 away = end == core::End::End ? -tangent.value() : tangent.value();
  const double bearing = std::atan2(away.y, away.x);
  return std::isfinite(bearing) ? std::optional<double>(bearing) : std::nullopt;
}

bool links_to(const std::optional<core::LinkTarget>& target, const core::JunctionId& junction) {
  const auto* id = target ? std::get_if<core::JunctionId>(&*target) : nullptr;
  return id != nullptr && *id == junction;
}

// The road ends at the junction, counter-clockwise from the bearing -pi; none when two share
// a bearing or one has none.
std::vector<RoadEnd> road_ends(const core::Map& map, const core::Junction& junction) {
  std::vector<RoadEnd> out;
  for (const core::RoadId& id : junction.incoming_roads) {
    const core::Road* road = map.roads.get(id);
    if (road == nullptr) continue;
    // Both ends are tested because a road can leave a junction and come back to it; it then has
    // two places in the ring.
    for (const core::End end : {core::End::Start, core::End::End}) {
      if (!links_to(end == core::End::Start ? road->link.predecessor : road->link.successor,
                    junction.id)) {
        continue;
      }
      const std::optional<double> bearing = bearing_from_junction(*road, end);
      // One end without a bearing empties the whole ring: left out, it would go unnoticed among
      // the roads a walkway passes.
      if (!bearing) return {};
      out.push_back(RoadEnd{road, end, *bearing});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RoadEnd& a, const RoadEnd& b) { return a.bearing < b.bearing; });
  return out;
}

// The lanes of a road's section at one of its ends.
std::vector<const core::Lane*> end_lanes(const core::Map& map, const core::Road& road,
                                         core::End end) {
  // Without this, size() - 1 would wrap round to a huge index.
  if (road.sections.empty()) return {};
  return core::section_lanes(map, road.id, end == core::End::End ? road.sections.size() - 1 : 0);
}

bool has_sidewalk(const core::Map& map, const RoadEnd& road_end) {
  const auto lanes = end_lanes(map, *road_end.road, road_end.end);
  return std::any_of(lanes.begin(), lanes.end(), [](const core::Lane* lane) {
    return lane->lane_type == core::LaneType::Sidewalk;
  });
}

std::optional<std::size_t> position_of(const std::vector<RoadEnd>& ends,
                                       const std::optional<core::LinkTarget>& target) {
  const auto* endpoint = target ? std::get_if<core::RoadEndpoint>(&*target) : nullptr;
  if (endpoint == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i].road->id == endpoint->road && ends[i].end == endpoint->end) return i;
  }
  return std::nullopt;
}

// A corner walkway's width where it starts, across its boundaries in plan.
double walkway_width(const core::Lane& lane) {
  const core::Point3 left = core::Curve::start(lane.left_boundary);
  const core::Point3 right = core::Curve::start(lane.right_boundary);
  return std::hypot(left.x - right.x, left.y - right.y);
}

}  // namespace

void place_corner_crossings(SumoNetwork& network) {
  const core::Map& map = network.map;
  const EdgePositions edges = edge_positions(network);
  for (const core::Junction& junction : map.junctions) {
    const std::vector<RoadEnd> ends = road_ends(map, junction);
    // With two ends the walk from one to the other passes none, so there is nothing to cross.
    if (ends.size() < 3) continue;
    for (const core::RoadId& id : junction.connecting_roads) {
      const core::Road* walkway = map.roads.get(id);
      if (walkway == nullptr) continue;
      const auto lanes = end_lanes(map, *walkway, core::End::Start);
      if (lanes.size() != 1 || lanes.front()->lane_type != core::LaneType::Sidewalk) continue;
      const auto from = position_of(ends, walkway->link.predecessor);
      const auto to = position_of(ends, walkway->link.successor);
      if (!from || !to || *from == *to) continue;
      // The road ends the walkway passes, counter-clockwise from its first road to its last.
      std::vector<std::size_t> passed;
      bool over_sidewalk = false;
      // The modulo carries the walk over the ring's seam: with four ends, from 3 to 1 passes only
      // 0. Neighbours, such as 0 to 1, pass none. The walk ends because the two positions differ
      // and both lie in the ring.
      for (std::size_t k = (*from + 1) % ends.size(); k != *to; k = (k + 1) % ends.size()) {
        if (has_sidewalk(map, ends[k])) over_sidewalk = true;
        passed.push_back(k);
      }
      // A single passed road with a sidewalk rules out the walkway for all the mouths it passes.
      if (over_sidewalk) continue;
      for (const std::size_t k : passed) {
        const RoadEnd& mouth = ends[k];
        SumoCrossing* crossing =
            crossing_at(network, edges, *mouth.road, mouth.end == core::End::End);
        if (crossing == nullptr) continue;
        crossing->width = std::fmax(crossing->width, walkway_width(*lanes.front()));
        // Kept apart from the crosswalks: shorten_crossed_edges leaves the edges alone where a
        // crossing has walkways only.
        crossing->walkways.insert(lanes.front()->id);
      }
    }
  }
}

}  // namespace korvane::sumo
