/*
 * Works out the tags of building outlines and building parts from their solids. Both entry points
 * add their own kind tag and leave heights, levels and roof to add_part_height_tags, which
 * measures from the base height the caller passes in. That base must be the same for all parts of
 * a building, or their heights will not fit together.
 */
#include "osm/building_tags.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "core/keywords/building_words.hpp"
#include "osm/osm_value.hpp"
#include "support/number.hpp"

namespace korvane::osm {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// A part standing higher than this above the base gets a min_height.
constexpr double kMinHeightThreshold = 0.05;

}  // namespace

HeightRange ring_heights(std::span<const core::Point3> ring) {
  // Starts inside out, so the first number met sets both ends.
  HeightRange range{std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};
  for (const core::Point3& p : ring) {
    if (std::isnan(p.z)) continue;
    if (p.z < range.low) range.low = p.z;
    if (p.z > range.high) range.high = p.z;
  }
  return range;
}

double compass_bearing(double direction) {
  // East (0) gives 90 and north (π/2) gives 0. West (π) gives -90, as fmod keeps the sign, and the
  // next line turns that into 270.
  double bearing = std::fmod(90.0 - direction * kDegreesPerRadian, 360.0);
  if (bearing < 0) bearing += 360.0;
  return bearing + 0.0;  // -0 as 0
}

OsmTags building_tags(const core::Building& building,
                      std::span<const core::BuildingPart* const> parts, double base) {
  OsmTags tags;
  tags.emplace("building", osm_value(building.kind));
  // With several parts the outline carries the kind alone; heights go on the ways of the parts.
  if (parts.size() == 1) add_part_height_tags(tags, *parts.front(), base);
  return tags;
}

OsmTags building_part_tags(const core::BuildingPart& part, double base) {
  OsmTags tags;
  tags.emplace("building:part", part.kind ? osm_value(*part.kind) : std::string("yes"));
  add_part_height_tags(tags, part, base);
  return tags;
}

void add_part_height_tags(OsmTags& tags, const core::BuildingPart& part, double base) {
  const core::Solid& solid = part.solid;
  const HeightRange heights = ring_heights(solid.footprint.ring);
  // Walls are counted from the highest footprint point. A footprint from 10.0 to 10.4 with walls
  // of 6 and a roof of 2 tops out at 18.4, so over a base of 10.0 the height is 8.4.
  const double top = heights.high + solid.wall_height + solid.roof.height;
  tags.insert_or_assign("height", support::fixed(top - base, 1));
  if (heights.low - base > kMinHeightThreshold) {
    tags.insert_or_assign("min_height", support::fixed(heights.low - base, 1));
  }
  std::string levels;
  support::append_uint(levels, part.levels);
  tags.insert_or_assign("building:levels", std::move(levels));
  const core::RoofShape shape = solid.roof.shape;
  if (shape == core::RoofShape::Flat) return;
  tags.insert_or_assign("roof:shape", std::string(core::roof_shape_word(shape)));
  tags.insert_or_assign("roof:height", support::fixed(solid.roof.height, 1));
  // A pyramid falls to every side, so no one bearing describes it.
  if (shape != core::RoofShape::Pyramidal) {
    tags.insert_or_assign("roof:direction",
                          support::fixed(compass_bearing(solid.roof.direction), 0));
  }
}

}  // namespace korvane::osm
