/*
 * Walks the pavement edges of the requested roads and turns them into slopes, in two passes. The
 * first outlines every road of the map to fill one grid of edge segments, keeping the outlines of
 * requested roads so they are not computed twice. The second samples a slope at each edge point
 * against the ground and that grid, then hands the samples of each edge to append_slope_runs. The
 * grid must be complete before tracing starts, since a slope may meet the edge of a road that
 * comes later in the map.
 */
#include "environment/motorway/motorway_site.hpp"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/spatial_grid.hpp"
#include "core/ids/names.hpp"
#include "environment/land/road_outline.hpp"
#include "environment/motorway/densify_polyline.hpp"
#include "environment/motorway/slope_runs.hpp"
#include "environment/motorway/slope_trace.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kEdgeCell = 20.0;

// Segments join consecutive points, so an edge of fewer than two points adds nothing.
void insert_edge(core::SpatialGrid& index, const std::vector<core::Point3>& edge) {
  for (std::size_t k = 1; k < edge.size(); ++k) {
    index.insert_segment({edge[k - 1].x, edge[k - 1].y}, {edge[k].x, edge[k].y});
  }
}

// The pavement edges of every road of the map, in 20 m cells; the outlines of the roads named
// in `kept` are moved there.
core::SpatialGrid road_edge_index(
    const core::Map& map,
    std::unordered_map<std::string_view, std::vector<RoadEdges>>& kept) {
  core::SpatialGrid index(kEdgeCell);
  for (const core::Road& road : map.roads) {
    std::vector<RoadEdges> pieces = road_outline(map, road);
    for (const RoadEdges& piece : pieces) {
      insert_edge(index, piece.left);
      insert_edge(index, piece.right);
    }
    // The move comes after both edges are in the grid because it empties `pieces`.
    const auto found = kept.find(road.id.text());
    if (found != kept.end()) found->second = std::move(pieces);
  }
  return index;
}

void trace_side(std::string_view base, std::span<const core::Point3> edge, double side,
                const core::RoadId& road, const GroundModel& ground,
                const core::SpatialGrid& index, std::vector<SlopeSample>& samples,
                MotorwayEarthworks& out) {
  if (edge.size() < 2) return;
  // `samples` is scratch storage reused between calls; clearing it keeps sample i paired with edge
  // point i.
  samples.clear();
  for (std::size_t i = 0; i < edge.size(); ++i) {
    samples.push_back(trace_slope(edge, i, side, ground, index));
  }
  append_slope_runs(base, edge, samples, road, out);
}

}  // namespace

MotorwayEarthworks build_motorway_site(const core::Map& map, std::span<const core::RoadId> roads,
                                       std::span<const core::RoadId> refined,
                                       const GroundModel& ground) {
  MotorwayEarthworks out;
  if (roads.empty()) return out;
  std::unordered_map<std::string_view, std::vector<RoadEdges>> outlines;
  for (const core::RoadId& id : roads) outlines.try_emplace(id.text());
  const core::SpatialGrid index = road_edge_index(map, outlines);
  std::unordered_set<std::string_view> dense;
  for (const core::RoadId& id : refined) dense.insert(id.text());
  std::unordered_set<std::string_view> done;
  std::vector<SlopeSample> samples;

  for (const core::RoadId& id : roads) {
    // insert reports false for a road already met; tracing it again would give a second set of
    // runs under the same base names.
    if (!done.insert(id.text()).second) continue;
    const core::Road* road = map.roads.get(id);
    if (road == nullptr || road->junction) continue;
    const bool refine = dense.contains(id.text());
    const std::string_view name = core::road_short_name(id);
    // at() cannot miss, since every requested road was given a key above; a road without an
    // outline has an empty list and skips the loop.
    const std::vector<RoadEdges>& pieces = outlines.at(id.text());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const struct {
        const std::vector<core::Point3>* edge;
        double sign;
        std::string_view word;
      } sides[] = {{&pieces[k].left, 1.0, "left"}, {&pieces[k].right, -1.0, "right"}};
      for (const auto& s : sides) {
        const std::string base = support::format("{}/{}/{}", name, k, s.word);
        if (!refine) {
          trace_side(base, *s.edge, s.sign, road->id, ground, index, samples, out);
          continue;
        }
        // An edge too long to densify is left without slopes.
        if (auto dense_edge = densify_polyline(*s.edge)) {
          trace_side(base, *dense_edge, s.sign, road->id, ground, index, samples, out);
        }
      }
    }
  }
  return out;
}

}  // namespace korvane::environment
