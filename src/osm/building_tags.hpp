// The tags of a building's outline and of its parts: kind, height above the building's base,
// levels and roof.
#pragma once

#include <span>

#include "core/geometry/point.hpp"
#include "core/map/building.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// The lowest and highest z of a ring, values that are not numbers left out; an empty ring
// (or one of NaN alone) gives low +inf and high -inf.
struct HeightRange {
  double low = 0;
  double high = 0;
};
HeightRange ring_heights(std::span<const core::Point3> ring);

// The compass bearing of a direction given anticlockwise from +x in radians, in [0, 360).
double compass_bearing(double direction);

// `base` is the lowest footprint height of the building's base part.
OsmTags building_tags(const core::Building& building,
                      std::span<const core::BuildingPart* const> parts, double base);
OsmTags building_part_tags(const core::BuildingPart& part, double base);
// height (top above base), min_height (when the part stands more than 0.05 m above the
// base), building:levels and, for a roof that is not flat, its shape, height and direction.
void add_part_height_tags(OsmTags& tags, const core::BuildingPart& part, double base);

}  // namespace korvane::osm
