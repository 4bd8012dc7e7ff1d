// Corridor profile samples classified against an effective ground that also counts the
// embankments and cuttings of the roads round them, repeated until the samples expected
// under structures settle.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/motorway/corridor_profile.hpp"
#include "environment/motorway/structure_ranges.hpp"

namespace korvane::environment {

// A point of a road line that may stand on an embankment or in a cutting.
struct EarthworkPoint {
  double tx = 0;  // unit plan direction of the line the point lies on
  double ty = 0;
  std::size_t source = 0;  // the profile's index, or the profile count plus the road's counter
  double x = 0;
  double y = 0;
  double z = 0;
  double half_width = 0;  // from the point to the side of the road it stands for
  double height = 0;      // z above the ground

  friend bool operator==(const EarthworkPoint&, const EarthworkPoint&) = default;
};

// The edge points of every road of the map that is neither inside a junction nor one of the
// profiles' roads, roads counted in arena order: each piece of the road's outline, left edge
// then right edge, densified to 5 m, every point with the edge's direction there.
std::vector<EarthworkPoint> road_edge_points(const core::Map& map,
                                             std::span<const CorridorProfile> profiles,
                                             const GroundModel& ground);

// Per profile, per sample: whether the sample is expected under a structure at first (more
// than 5 m above the ground, over water or more than 7.6 m below it, not on a structure yet).
std::vector<std::vector<bool>> first_masks(std::span<const CorridorProfile> profiles);

// One ClassifiedSample per sample of each profile. The effective ground of a sample is
// raised by every embankment point within 80 m across and 3 m along its line (the top less
// 1 m per 1.8 m across) and lowered by every cutting point (the bottom plus 1 m per 1.2 m
// across), points of its own profile aside; the points are the road edge points and the
// samples of the other profiles that are not masked, not on a structure, 0.3 m or more off
// the ground. A sample is OnStructure, else NeedsBridge over water or more than 8 m above
// that ground, else NeedsTunnel more than 15.6 m below it, else Earthwork.
std::vector<std::vector<ClassifiedSample>> classify_profile_samples(
    std::span<const CorridorProfile> profiles, std::span<const EarthworkPoint> edge_points,
    const std::vector<std::vector<bool>>& masks);

// The classification once the masks settle: starting from the first masks, each pass keeps
// a sample's flag only while it lies in a structure range of the classification; the edge
// points are indexed once, the profiles' points on every pass. Masks only lose flags, so the
// passes end.
std::vector<std::vector<ClassifiedSample>> settled_classification(
    const core::Map& map, std::span<const CorridorProfile> profiles, const GroundModel& ground);

}  // namespace korvane::environment
