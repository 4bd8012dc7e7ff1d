/*
 * Checks which projector an export picks for a map's metadata and local plane, and the PROJ text
 * written for a grid. The first test compares the dynamic type of the projector made and the
 * origin it reports. The second sends a UTM point through reverse and forward and holds the result
 * against the geo UTM conversion, computed apart from the projector. The last compares whole
 * strings, so the order of the terms and the form of the numbers count too.
 */
#include "export/map_projector.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "geo/grid_projector.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm.hpp"
#include "geo/utm_projector.hpp"

using namespace korvane;
using exports::LocalPlane;

namespace {

// With no grid given, the projection and the plane decide the projector; a grid overrides both.
core::MapMetadata metadata(core::Projection projection, core::GeoOrigin origin,
                           std::optional<core::GridFrame> grid = std::nullopt) {
  core::MapMetadata out;
  out.projection = projection;
  out.origin = origin;
  out.grid = grid;
  return out;
}

}  // namespace

TEST(MapProjector, EachMapOnItsOwnPlane) {
  const core::GeoOrigin munich{48.1, 11.5, 520};
  const core::GridFrame zone_32{0, 9, 0.9996, 500000, 0};
  struct Case {
    core::MapMetadata metadata;
    LocalPlane plane;
    // A reference, since type_info can't be copied; what typeid names lives until the program
    // ends.
    const std::type_info& kind;
  };
  // The plane matters for Mgrs, which turns from local Cartesian to transverse Mercator, while Utm
  // gives the same projector on either plane.
  const Case cases[] = {
      {metadata(core::Projection::Utm, munich), LocalPlane::Tangent, typeid(geo::UtmProjector)},
      {metadata(core::Projection::Utm, munich), LocalPlane::TransverseMercator,
       typeid(geo::UtmProjector)},
      {metadata(core::Projection::LocalCartesian, munich), LocalPlane::Tangent,
       typeid(geo::LocalCartesianProjector)},
      {metadata(core::Projection::Mgrs, munich), LocalPlane::Tangent,
       typeid(geo::LocalCartesianProjector)},
      {metadata(core::Projection::Mgrs, munich), LocalPlane::TransverseMercator,
       typeid(geo::TransverseMercatorProjector)},
      // A grid wins over the projection and the plane.
      {metadata(core::Projection::Utm, munich, zone_32), LocalPlane::Tangent,
       typeid(geo::GridProjector)},
      {metadata(core::Projection::LocalCartesian, munich, zone_32),
       LocalPlane::TransverseMercator, typeid(geo::GridProjector)},
  };
  for (const Case& c : cases) {
    auto projector = exports::map_projector(c.metadata, c.plane);
    ASSERT_TRUE(projector.ok());
    // The first star unwraps the result, the second the pointer; typeid on this reference then
    // gives the derived class, not geo::Projector.
    const geo::Projector& made = **projector;
    EXPECT_EQ(typeid(made), c.kind);
    EXPECT_EQ(made.origin().longitude, 11.5);
    EXPECT_EQ(made.origin().altitude, 520);
  }

  // UTM ends at 84 degrees north, so latitude 85 with no grid has to come back as an error.
  auto polar = exports::map_projector(metadata(core::Projection::Utm, {85, 0, 0}),
                                      LocalPlane::Tangent);
  ASSERT_FALSE(polar.ok());
  EXPECT_EQ(polar.error().message(), "Latitude 85 is outside the UTM band; UPS is not supported");
}

// A map read from "+proj=utm +zone=32": its origin, the zone's false origin, lies in zone 31;
// its points are the zone's own eastings and northings and land in zone 32, on both sides of
// the equator.
TEST(MapProjector, AReadUtmMapStaysInItsZone) {
  // Easting 691000 lies 191 km east of the meridian at 9 degrees. In the southern row the false
  // northing of 10000000 puts northing 6334000 at 3666 km south of the equator.
  const struct {
    core::GridFrame grid;
    std::uint32_t zone;
    bool north;
    double easting, northing;
  } cases[] = {
      {{0, 9, 0.9996, 500000, 0}, 32, true, 691000, 5334000},
      {{0, 15, 0.9996, 500000, 10000000}, 33, false, 400000, 6334000},
  };
  for (const auto& c : cases) {
    const auto origin = geo::utm_to_latlon(c.zone, c.north, 0, 0);
    ASSERT_TRUE(origin.ok());
    auto projector = exports::map_projector(
        metadata(core::Projection::Utm, {origin->lat, origin->lon, 0}, c.grid),
        LocalPlane::Tangent);
    ASSERT_TRUE(projector.ok());
    auto at = (*projector)->reverse({c.easting, c.northing, 12});
    ASSERT_TRUE(at.ok());
    const auto expected = geo::utm_to_latlon(c.zone, c.north, c.easting, c.northing);
    // 1e-9 degrees is about a tenth of a millimetre on the ground.
    EXPECT_NEAR(at->latitude, expected->lat, 1e-9);
    EXPECT_NEAR(at->longitude, expected->lon, 1e-9);
    EXPECT_EQ(at->altitude, 12);
    auto back = (*projector)->forward(*at);
    ASSERT_TRUE(back.ok());
    EXPECT_NEAR(back->x, c.easting, 1e-6);
    EXPECT_NEAR(back->y, c.northing, 1e-6);
    // The local origin is where the map says it is.
    auto zero = (*projector)->reverse({0, 0, 0});
    EXPECT_NEAR(zero->latitude, origin->lat, 1e-9);
    EXPECT_NEAR(zero->longitude, origin->lon, 1e-9);
  }
}

TEST(MapProjector, GridText) {
  EXPECT_EQ(exports::grid_proj_text({0, 9, 0.9996, 500000, 0}),
            "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m "
            "+no_defs");
  // Numbers keep their digits: 10000000 must not turn into 1e+07, nor -168184.60434 be rounded to
  // six figures.
  EXPECT_EQ(exports::grid_proj_text({48.5, -11.25, 1, -168184.60434, 10000000}),
            "+proj=tmerc +lat_0=48.5 +lon_0=-11.25 +k=1 +x_0=-168184.60434 +y_0=10000000 "
            "+datum=WGS84 +units=m +no_defs");
  // Another datum is written as the file stated it, an equidistant cylindrical grid as such.
  core::GridFrame sphere{0, 8.5, 1, 0, -5572023.5};
  // The datum's own text takes the place of +datum=WGS84, ahead of +units.
  sphere.datum = core::GridDatum{6378137, 0, std::nullopt, "+R=6378137 +nadgrids=@null", {}};
  EXPECT_EQ(exports::grid_proj_text(sphere),
            "+proj=tmerc +lat_0=0 +lon_0=8.5 +k=1 +x_0=0 +y_0=-5572023.5 +R=6378137 "
            "+nadgrids=@null +units=m +no_defs");
  core::GridFrame plate{49.25, 8.5, 1, -200, 300};
  // This mapping writes +lat_ts first and has no +k term, though the frame holds a scale of 1.
  plate.mapping = core::GridMapping::EquidistantCylindrical;
  plate.lat_ts = 49;
  EXPECT_EQ(exports::grid_proj_text(plate),
            "+proj=eqc +lat_ts=49 +lat_0=49.25 +lon_0=8.5 +x_0=-200 +y_0=300 +datum=WGS84 "
            "+units=m +no_defs");
}
