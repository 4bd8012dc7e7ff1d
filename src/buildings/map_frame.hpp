// Between the map frame (z up) and the rule language's frame (y up): a map point (x, y, z)
// is (x, z, −y) there. Every placement of a lot into a derivation and of a finished shape
// back onto the map goes through here, so both agree bit for bit.
#pragma once

#include <array>
#include <vector>

#include "buildings/lots.hpp"
#include "buildings/shape.hpp"
#include "core/geometry/point.hpp"

namespace korvane::buildings {

inline Vec3 to_rule_frame(const core::Point3& p) { return {p.x, p.z, -p.y}; }
inline core::Point3 to_map_frame(const Vec3& p) { return {p.x, -p.z, p.y}; }

// The lot's start scope: the front corner as position, a turn about the vertical by the
// heading of u (x along the frontage, z away from the road), size (width, 0, depth).
Scope lot_scope(const BuildingLot& lot);

// A point given in the scope's own axes (unscaled), on the map.
core::Point3 scope_point_on_map(const Scope& scope, Vec3 local);

// An outline of (a, b) pairs in the scope's x-y plane, as fractions of its size, on the map
// in the same order.
std::vector<core::Point3> outline_to_map(std::vector<std::array<double, 2>> outline,
                                         const Scope& scope);

}  // namespace korvane::buildings
