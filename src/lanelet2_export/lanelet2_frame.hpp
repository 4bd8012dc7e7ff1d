// Where a Lanelet2 point says it lies (its local_x and local_y): for a map on the MGRS
// projection, metres east and north of the south-west corner of the origin's 100 km MGRS
// square, in that square's UTM zone; for every other map, the map's own x and y. The
// point-cloud export puts its cloud in the same frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/geometry/point.hpp"
#include "core/map/metadata.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

struct MgrsSquare {
  std::string name;    // the reference without digits: "32UPU"
  double easting = 0;  // UTM metres of the south-west corner, false easting included
  double northing = 0;
  std::uint32_t zone = 0;
  bool north = true;

  friend bool operator==(const MgrsSquare&, const MgrsSquare&) = default;
};

// The square with the tangent plane at the map's origin, through which a map point finds
// its latitude and longitude.
struct MgrsFrame {
  MgrsSquare square;
  geo::LocalCartesianProjector projector;
};

// No square: the map's own coordinates.
struct Lanelet2Frame {
  std::optional<MgrsFrame> mgrs;
};

// The 100 km square the origin lies in; ProjectionFailed when the origin has no UTM
// position or its reference cannot be written or read back.
support::Result<MgrsSquare, Lanelet2Error> mgrs_grid_square(const core::GeoOrigin& origin);

// The frame of a map: a square only on the MGRS projection.
support::Result<Lanelet2Frame, Lanelet2Error> lanelet2_frame(const core::MapMetadata& metadata);

// A position's offset from the square's corner. OutsideMgrsSquare when it lies in another
// zone or hemisphere, or not within [0, 100000) m of the corner both ways (NaN is outside).
struct FrameOffset {
  double east = 0;
  double north = 0;

  friend bool operator==(const FrameOffset&, const FrameOffset&) = default;
};
support::Result<FrameOffset, Lanelet2Error> mgrs_square_offset(const MgrsSquare& square,
                                                               double latitude,
                                                               double longitude);

// (local_x, local_y) of a map point; z takes no part in the result.
support::Result<FrameOffset, Lanelet2Error> to_lanelet2_frame(const Lanelet2Frame& frame,
                                                              const core::Point3& point);

}  // namespace korvane::lanelet2_export
