/*
 * Finds the local_x and local_y of map points. lanelet2_frame fixes the frame once from the map's
 * origin, and to_lanelet2_frame takes each point through it. Without a square, x and y pass
 * unchanged; with one, the point goes through the tangent plane to latitude and longitude, then to
 * UTM, and the square's corner is subtracted. A point outside the square is an error and is not
 * clamped.
 */
#include "lanelet2_export/lanelet2_frame.hpp"

#include "geo/mgrs.hpp"
#include "geo/utm.hpp"
#include "support/format.hpp"

namespace korvane::lanelet2_export {

namespace {

constexpr double kSquareSide = 100000;

Lanelet2Error projection_failed(const geo::ProjectionError& error) {
  return Lanelet2Error::projection_failed(error.message());
}

char hemisphere_letter(bool north) { return north ? 'N' : 'S'; }

}  // namespace

support::Result<MgrsSquare, Lanelet2Error> mgrs_grid_square(const core::GeoOrigin& origin) {
  auto utm = geo::latlon_to_utm(origin.latitude, origin.longitude);
  if (!utm) return support::fail(projection_failed(utm.error()));
  // The 0 asks for no digits, which leaves the name of the square alone.
  auto name = geo::format_mgrs(utm->zone, utm->north, 0, utm->easting, utm->northing,
                               origin.latitude);
  if (!name) return support::fail(projection_failed(name.error()));
  // A reference without digits reads back as the square's south-west corner: an origin at easting
  // 691000 in "32UPU" gives 600000.
  auto corner = geo::parse_mgrs(*name);
  if (!corner) return support::fail(projection_failed(corner.error()));
  return MgrsSquare{std::move(name).value(), corner->easting, corner->northing, corner->zone,
                    corner->north};
}

support::Result<Lanelet2Frame, Lanelet2Error> lanelet2_frame(const core::MapMetadata& metadata) {
  // Any other projection gets an empty frame without its origin being looked at.
  if (metadata.projection != core::Projection::Mgrs) return Lanelet2Frame{};
  auto square = mgrs_grid_square(metadata.origin);
  if (!square) return support::fail(std::move(square).error());
  const core::GeoOrigin& o = metadata.origin;
  const geo::GeoPoint centre{o.latitude, o.longitude, o.altitude};
  return Lanelet2Frame{MgrsFrame{std::move(square).value(), geo::LocalCartesianProjector(centre)}};
}

support::Result<FrameOffset, Lanelet2Error> mgrs_square_offset(const MgrsSquare& square,
                                                               double latitude,
                                                               double longitude) {
  auto utm = geo::latlon_to_utm(latitude, longitude);
  if (!utm) return support::fail(projection_failed(utm.error()));
  // Tested before the subtraction, because eastings of two zones count from different meridians
  // and northings differ by hemisphere; the difference could look like a valid offset and name the
  // wrong place.
  if (utm->zone != square.zone || utm->north != square.north) {
    return support::fail(Lanelet2Error::outside_mgrs_square(
        square.name,
        support::format("a position at {:.6}, {:.6} falls in UTM zone {}{}, not {}{}", latitude,
                        longitude, utm->zone, hemisphere_letter(utm->north), square.zone,
                        hemisphere_letter(square.north))));
  }
  const FrameOffset offset{utm->easting - square.easting, utm->northing - square.northing};
  // The upper limit belongs to the next square: from a corner at 600000, an easting of 699999.9
  // passes with 99999.9, and 700000 fails with 100000.
  const auto within = [](double v) { return v >= 0 && v < kSquareSide; };
  if (!within(offset.east) || !within(offset.north)) {
    return support::fail(Lanelet2Error::outside_mgrs_square(
        square.name, support::format("a position at {:.6}, {:.6} is {:.1} m east and {:.1} m "
                                     "north of the square's corner, which is outside it",
                                     latitude, longitude, offset.east, offset.north)));
  }
  return offset;
}

support::Result<FrameOffset, Lanelet2Error> to_lanelet2_frame(const Lanelet2Frame& frame,
                                                              const core::Point3& point) {
  if (!frame.mgrs) return FrameOffset{point.x, point.y};
  auto geo = frame.mgrs->projector.reverse({point.x, point.y, point.z});
  if (!geo) return support::fail(projection_failed(geo.error()));
  return mgrs_square_offset(frame.mgrs->square, geo->latitude, geo->longitude);
}

}  // namespace korvane::lanelet2_export
