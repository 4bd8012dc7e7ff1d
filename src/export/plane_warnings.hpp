// What a map on the east/north/up plane at its origin (a generated map on local_cartesian or
// MGRS, or a read one kept there) costs where the formats part: the Lanelet2 and OSM exports
// place its points on that plane, the OpenDRIVE header and the CARLA package state a
// transverse Mercator at the origin, SUMO's `<location>` one scaled to the origin's altitude,
// and the plane and the mapping grow apart away from the origin. Each distance is measured on
// the map's points (placement_gap) and stated rounded up. Nothing for a map on a grid or on
// UTM, whose formats all place it alike, nor where the formats stay within a centimetre.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/map.hpp"
#include "export/placement_gap.hpp"

namespace korvane::exports {

// The tolerance beyond which a difference is said, in metres.
inline constexpr double kPlaneTolerance = 0.01;

// How far PROJ places a point under the OpenDRIVE (and CARLA) georeference, and under SUMO's
// `<location>`, from where the Lanelet2 and OSM exports put it; none for a map not on the
// plane, or one that cannot be projected.
struct PlaneGaps {
  PlacementGap header;
  PlacementGap location;
};
// Which gaps to measure: both, or SUMO's alone (the header's then left at 0).
enum class PlaneFrames : std::uint8_t { Both, Location };
std::optional<PlaneGaps> plane_gaps(const core::Map& map, PlaneFrames frames = PlaneFrames::Both);

// For a read map whose georeference the reader does not place (the metadata's `unplaced`):
// that `exports` ("the Lanelet2 and OSM exports") put the map at latitude 0, longitude 0, not
// where PROJ puts the file's coordinates by the text the OpenDRIVE export keeps.
std::optional<std::string> unplaced_warning(const core::MapMetadata& metadata,
                                            std::string_view exports);

// For the Lanelet2 and OSM warnings: that the OpenDRIVE, CARLA and SUMO georeferences place
// points away from the Lanelet2 and OSM nodes, and that Lanelet2's `ele` (a height above the
// ellipsoid of the point on the plane) and OSM's (the map's z) differ; each only beyond the
// tolerance.
std::vector<std::string> plane_warnings(const core::Map& map);

}  // namespace korvane::exports
