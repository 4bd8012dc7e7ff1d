// One lane section of a road as the meshes lying across it walk it: its lanes left to right,
// the road's lane offset and pavement, the stations it runs between, and the surface options.
// It is the CARLA meshes' SectionLanes and the terrain edge callbacks' SurfaceSection: one
// record under both names. Where the lane boundaries lie at a station, the part traffic uses,
// and the heights of lane edges above the road surface (the vertical faces between lanes are
// built from them) are asked of it.
//
//   auto section = surface_section(map, road, 0, options);  // none: no lanes, no length
//   boundaries(*section, 12.0)          -> {5.0, 3.0, 0.0, -3.5, -5.0}  (n + 1, left to right)
//   carriageway_extent(*section, 12.0)  -> (5.0, -3.5) without the right sidewalk
//
// Lateral offsets are metres from the reference line along the road frame's left vector,
// positive to the left of increasing station.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "core/mesh/surface_options.hpp"

namespace korvane::core {

// Lane position p lies between boundary p (its left edge) and boundary p + 1 (its right edge).
// It borrows from the map, which must outlive it.
struct SurfaceSection {
  // Left to right: the left lanes by descending ordinal (outermost first), then the right
  // lanes by ascending ordinal, the map's order kept among equal ordinals.
  std::vector<const Lane*> lanes;
  const Poly3Profile* lane_offset = nullptr;  // the road's
  const PavementProfile* pavement = nullptr;  // the road's
  double from = 0;  // the section's own station
  double to = 0;    // the next section's station, or the reference line's length for the last
  // A copy of the caller's; options.kerb_height is how high a sidewalk without height knots
  // stands.
  SurfaceOptions options;
};

using SectionLanes = SurfaceSection;

// Section `section` (counted from 0) of the road. None when the section has no lanes, the
// road is not on the map, or the last section's end (the reference line's length) is not
// finite.
std::optional<SurfaceSection> surface_section(const Map& map, const RoadId& road,
                                              std::uint64_t section,
                                              const SurfaceOptions& options = {});

// The n + 1 lane boundaries at station s, from the left outer edge to the right outer edge:
// the lane offset there (the last piece starting at or before s + 1e-9, else the first, never
// evaluated before the first piece's station) plus the left lanes' widths, then each lane's
// width taken off in turn.
std::vector<double> boundaries(const SurfaceSection& section, double s);

// (left, right) offsets of the carriageway at station s: from the left edge of the first lane
// that is neither a sidewalk nor "none" to the right edge of the last such lane, whatever lies
// between. None when every lane is a sidewalk or "none".
std::optional<std::pair<double, double>> carriageway_extent(const SurfaceSection& section,
                                                            double s);

// The height at station s of lane `lane`'s edge on boundary `boundary` (lane or lane + 1).
double lane_edge_height_at(const SurfaceSection& section, std::size_t lane, std::size_t boundary,
                           double s);

// end = 0: the left edge of lane `first`; otherwise the right edge of lane `last`.
double section_outer_edge_height_at(const SurfaceSection& section, std::size_t first,
                                    std::size_t last, int end, double s);

}  // namespace korvane::core
