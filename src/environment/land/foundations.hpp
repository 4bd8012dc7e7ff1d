// Foundations under building parts that float above the land: a part standing 0.2 m or more
// above the lowest ground under it gets a solid filling the gap down to that ground.
#pragma once

#include <cstdint>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/terrain_grid.hpp"
#include "environment/records/land_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// How far a ground-level part may stand above the lowest ground under it without a
// foundation, and how far above its building's lowest point a part may start and still
// stand on the ground, in metres.
inline constexpr double kFoundationGap = 0.2;
inline constexpr double kGroundLevelBand = 0.05;

// Adds a foundation under every ground-level part of every building that floats above the
// land `surface`: the part's footprint dropped to the lowest height of the land under its
// vertices and centroid, anticlockwise, walled up to the part's highest footprint point,
// flat-roofed, one level, named "part/{name}/foundation" (the name being the part's
// identifier without "part/") and appended to its building's parts. Returns how many were
// added. Without that surface on the map nothing changes. A footprint that is no polygon is
// a Geometry error and leaves the map unchanged; an identifier already taken is AlreadyOnMap,
// returned once the foundations before it are in.
support::Result<std::uint64_t, LandError> build_foundations(core::Map& map,
                                                            const core::TinSurfaceId& surface);

// The same over a grid already built on the land surface.
support::Result<std::uint64_t, LandError> build_foundations(core::Map& map,
                                                            const core::TerrainGrid& land);

}  // namespace korvane::environment
