/*
 * Assigns each building to one road. A frontage road held by the map wins outright; otherwise the
 * building's lowest part is found and its centroid compared in plan with the sampled vertices of
 * roads outside junctions. The result holds pointers into the map, so the map must outlive it and
 * its buildings must stay in place.
 */
#include "opendrive/buildings_to_roads.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "core/geometry/curve.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/queries.hpp"
#include "opendrive/building_objects.hpp"

namespace korvane::opendrive {

namespace {

// Points at a road of the map and keeps its sampled vertices, so that the reference line is not
// sampled again for every building.
struct Candidate {
  const core::Road* road;
  std::vector<core::Point3> vertices;
};

// Every road outside a junction whose reference line makes a polyline, in arena order.
std::vector<Candidate> candidates(const core::Map& map) {
  std::vector<Candidate> out;
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::Road& road : map.roads) {
    if (road.junction) continue;
    auto polyline = core::Curve::to_polyline(road.reference_line, step);
    if (!polyline) continue;
    out.push_back(Candidate{&road, std::move(polyline->points)});
  }
  return out;
}

const core::Road* nearest_road(const std::vector<Candidate>& roads, const core::Point3& at) {
  const core::Road* best = nullptr;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const Candidate& candidate : roads) {
    // Falls back to the first candidate when no distance compares as smaller, as with a NaN
    // position. The result is null only without candidates.
    if (best == nullptr) best = candidate.road;
    for (const core::Point3& v : candidate.vertices) {
      const double d = std::hypot(v.x - at.x, v.y - at.y);
      // Distance is to vertices, not to the segments between them, so the sampling step affects
      // the choice. The strict comparison leaves a tie with the earlier road.
      if (d < best_distance) {
        best_distance = d;
        best = candidate.road;
      }
    }
  }
  return best;
}

}  // namespace

std::unordered_map<core::RoadId, std::vector<const core::Building*>> buildings_by_road(
    const core::Map& map) {
  std::unordered_map<core::RoadId, std::vector<const core::Building*>> out;
  // Buildings without a usable frontage are rare; the candidates are sampled for the first.
  std::optional<std::vector<Candidate>> roads;
  for (const core::Building& building : map.buildings) {
    // The junction test of candidates does not apply here: a frontage road inside a junction is
    // accepted.
    if (building.frontage && map.roads.contains(building.frontage->road)) {
      out[building.frontage->road].push_back(&building);
      continue;
    }
    const std::vector<const core::BuildingPart*> parts = core::building_parts_of(map, building.id);
    const auto lowest = lowest_part(parts);
    if (!lowest) continue;
    const core::Point3 position = core::ring_centroid(parts[*lowest]->solid.footprint.ring);
    // An empty list still counts as sampled, so the roads are walked at most once per call.
    if (!roads) roads = candidates(map);
    if (const core::Road* road = nearest_road(*roads, position)) out[road->id].push_back(&building);
  }
  return out;
}

}  // namespace korvane::opendrive
