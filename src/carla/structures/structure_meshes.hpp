// One Ground mesh per structure of the map: for a bridge its decks (sides, underside, and the
// infill toward a neighbouring deck), the barriers standing on it and its pier walls; for a
// tunnel its tubes and portals. The carried roads' own surfaces are the surface meshes'.
//
//   std::vector<core::Mesh> structures = build_structure_meshes(map, &ground, "Town", numbers);
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "carla/terrain/terrain_indexes.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "core/terrain/structure_stations.hpp"

namespace korvane::carla {

// Nearer than this beyond a deck's edge, another deck's edge widens it half way across.
inline constexpr double kDeckWidenReach = 15.0;
// A pier without a base and without ground under it reaches this far below its footprint.
inline constexpr double kPierDrop = 10.0;

// Meshes in the structures' arena order, each named with the next Ground number and kept
// even when empty; slot 0 is steel for a steel bridge, concrete for any other structure.
// `ground` (may be null) gives the height under a pier without a base.
std::vector<core::Mesh> build_structure_meshes(const core::Map& map, const GroundSource* ground,
                                               std::string_view map_name,
                                               core::MeshNumbers& numbers);

// The span's cross-sections, at most 2 m apart with both ends; none for a missing road.
std::vector<core::SpanSample> span_samples(const core::Map& map, const core::RoadSpan& span);

// For each neighbour list with samples: its sample nearest to `sample` in plan, and that
// sample's left and right edge points measured along `sample`'s left (left edge first).
std::vector<double> neighbour_offsets(const core::SpanSample& sample,
                                      std::span<const std::vector<core::SpanSample>> neighbours);

// A lateral offset per sample, given its position in the list and the sample.
using OffsetRule = std::function<double(std::size_t, const core::SpanSample&)>;

// One point per sample: origin + offset · left + height · up.
std::vector<core::Point3> sample_points(std::span<const core::SpanSample> samples,
                                        const OffsetRule& offset, double height);

// A tunnel span's tube (walkway floors, walls, ceiling) and its two portals, slot 0.
void add_tunnel_span(core::Mesh& mesh, std::span<const core::SpanSample> samples,
                     const core::Tunnel& tunnel);

}  // namespace korvane::carla
