// The geodesy checked against GeographicLib over the whole UTM band: seeded random points
// plus points on the zone, band, Norway and Svalbard edges.
#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geo/angles.hpp"
#include "geo/grid_projector.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "geo/mgrs.hpp"
#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm.hpp"

using namespace korvane::geo;

namespace {

struct LatLonPoint {
  double lat;
  double lon;
};

// The generator has a constant seed, so each call gives the same points and a failure repeats. The
// nudged zone edges run from -180.000000001 to 180.000000001, so the code under test must take
// longitudes just outside [-180, 180].
std::vector<LatLonPoint> oracle_points() {
  std::vector<LatLonPoint> points;
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> lat(-80, 84);
  std::uniform_real_distribution<double> lon(-180, 180);
  for (int i = 0; i < 3000; ++i) points.push_back({lat(random), lon(random)});
  const double nudges[] = {-1e-9, 0, 1e-9};
  // Each edge is taken just west of it, on it and just east of it. At 0 degrees, for example, the
  // three points belong to zones 30, 31 and 31.
  for (int zone = 0; zone <= 60; ++zone) {
    for (double d : nudges) points.push_back({45.5, -180 + 6.0 * zone + d});
  }
  for (int band = 0; band <= 20; ++band) {
    for (double d : nudges) {
      const double lat_edge = std::min(-80 + 8.0 * band + d, 84 - 1e-9);
      // Band 0 nudged south gives -80.000000001, which is outside UTM's range and is dropped.
      if (lat_edge >= -80) points.push_back({lat_edge, 14.2});
    }
  }
  // Between 56 and 64 degrees north zone 32 reaches west to 3 degrees, so 2.999999 is in zone 31
  // but 5.5 is in zone 32, where the plain six-degree rule gives 31.
  for (double lat_edge : {56.0, 63.999999, 60.0}) {  // Norway
    for (double lon_edge : {2.999999, 3.0, 5.5, 5.999999, 6.0}) {
      points.push_back({lat_edge, lon_edge});
    }
  }
  // From 72 degrees north zones 32, 34 and 36 are not used and the edges move to 9, 21 and 33
  // degrees. Longitude 9.0 is in zone 33 at latitude 72.0, but in zone 32 at 71.999999.
  for (double lat_edge : {72.0, 71.999999, 83.999999}) {  // Svalbard
    for (double lon_edge : {-0.000001, 0.0, 8.999999, 9.0, 20.999999, 21.0, 32.999999, 33.0,
                            41.999999, 42.0}) {
      points.push_back({lat_edge, lon_edge});
    }
  }
  return points;
}

}  // namespace

TEST(GeodesyOracle, Utm) {
  for (const LatLonPoint& p : oracle_points()) {
    int zone = 0;
    bool north = false;
    double x = 0;
    double y = 0;
    // The library picks the zone and hemisphere itself, so its choice can be held against ours
    // before the coordinates are compared.
    GeographicLib::UTMUPS::Forward(p.lat, p.lon, zone, north, x, y);
    auto ours = latlon_to_utm(p.lat, p.lon);
    ASSERT_TRUE(ours.ok()) << p.lat << "," << p.lon;
    ASSERT_EQ(ours->zone, static_cast<std::uint32_t>(zone)) << p.lat << "," << p.lon;
    ASSERT_EQ(ours->north, north) << p.lat << "," << p.lon;
    EXPECT_NEAR(ours->easting, x, 1e-6) << p.lat << "," << p.lon;
    EXPECT_NEAR(ours->northing, y, 1e-6) << p.lat << "," << p.lon;

    double lat = 0;
    double lon = 0;
    // Both reverses start from the library's x and y, so an error in our forward result does not
    // reach this check. 1e-9 degrees is about 0.1 mm on the ground.
    GeographicLib::UTMUPS::Reverse(zone, north, x, y, lat, lon);
    auto back = utm_to_latlon(ours->zone, ours->north, x, y);
    ASSERT_TRUE(back.ok());
    EXPECT_NEAR(back->lat, lat, 1e-9) << p.lat << "," << p.lon;
    // Our longitudes lie in (-180, 180]: 180 where the oracle may say -180.
    EXPECT_NEAR(normalize_angle(back->lon - lon), 0, 1e-9) << p.lat << "," << p.lon;
  }
}

TEST(GeodesyOracle, LocalCartesianAndTransverseMercator) {
  const std::vector<LatLonPoint> points = oracle_points();
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> offset(-0.05, 0.05);  // a few km around the origin
  std::uniform_real_distribution<double> height(-100, 3000);
  for (std::size_t i = 0; i < points.size(); i += 7) {
    const GeoPoint origin{points[i].lat, points[i].lon, height(random)};
    const LocalCartesianProjector ours(origin);
    const GeographicLib::LocalCartesian theirs(origin.latitude, origin.longitude, origin.altitude);
    const TransverseMercatorProjector tm(origin);
    // The scale is read from our projector, so this compares the projection at that scale, not the
    // choice of scale.
    const GeographicLib::TransverseMercator their_tm(GeographicLib::Constants::WGS84_a(),
                                                     GeographicLib::Constants::WGS84_f(),
                                                     tm.params().k0);
    double x0 = 0;
    double y0 = 0;
    // The library counts northing from the equator, ours from the origin, so y0 is taken off the
    // library's y below. The origin lies on its own central meridian, where x is 0, so x needs no
    // shift.
    their_tm.Forward(origin.longitude, origin.latitude, origin.longitude, x0, y0);
    for (int k = 0; k < 3; ++k) {
      const GeoPoint p{std::clamp(origin.latitude + offset(random), -89.9, 89.9),
                       origin.longitude + offset(random), height(random)};
      double x = 0;
      double y = 0;
      double z = 0;
      theirs.Forward(p.latitude, p.longitude, p.altitude, x, y, z);
      auto q = ours.forward(p);
      ASSERT_TRUE(q.ok());
      EXPECT_NEAR(q->x, x, 1e-6);
      EXPECT_NEAR(q->y, y, 1e-6);
      EXPECT_NEAR(q->z, z, 1e-6);
      double lat = 0;
      double lon = 0;
      double h = 0;
      theirs.Reverse(x, y, z, lat, lon, h);
      auto back = ours.reverse({x, y, z});
      ASSERT_TRUE(back.ok());
      EXPECT_NEAR(back->latitude, lat, 1e-9);
      EXPECT_NEAR(normalize_angle(back->longitude - lon), 0, 1e-9);
      EXPECT_NEAR(back->altitude, h, 1e-6);

      their_tm.Forward(origin.longitude, p.latitude, p.longitude, x, y);
      auto t = tm.forward(p);
      ASSERT_TRUE(t.ok());
      EXPECT_NEAR(t->x, x, 1e-6);
      EXPECT_NEAR(t->y, y - y0, 1e-6);
    }
  }
}

// A grid of its own (a UTM zone north and south, the form the OpenDRIVE export writes for a
// UTM map, a false origin at a parallel off the equator, a sphere, Bessel's ellipsoid):
// easting x_0 + E and northing y_0 + N - N(lat_0), as GeographicLib's transverse Mercator on
// the grid's ellipsoid at the grid's scale gives them, over a few hundred km around the
// grid's meridian.
TEST(GeodesyOracle, GridProjector) {
  const auto tm = [](double lat_0, double lon_0, double k, double x_0, double y_0,
                     Ellipsoid ellipsoid = kWgs84) {
    ProjectedGrid grid;
    grid.lat_0 = lat_0;
    grid.lon_0 = lon_0;
    grid.k = k;
    grid.x_0 = x_0;
    grid.y_0 = y_0;
    grid.ellipsoid = ellipsoid;
    return grid;
  };
  const ProjectedGrid grids[] = {
      tm(0, 9, 0.9996, 500000, 0),
      tm(0, 15, 0.9996, 500000, 10000000),
      tm(0, 9, 0.9996, -168184.60434, -5318235.61406),
      tm(48, 11, 0.9999, 1000, -2000),
      tm(-33.9, 18.4, 1.0002, 20000, 30000),
      tm(0, 8.6, 1, 0, -5572023.3775849724, {6378137, 0}),
      tm(0, 9, 1, 3500000, 0, *named_ellipsoid("bessel")),
      tm(-33.9, 18.4, 0.9999, 20000, 30000, {6371000, 0}),
  };
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> offset(-3, 3);
  for (const ProjectedGrid& grid : grids) {
    // This origin is reported back but enters no expected value below: a forward that took it off
    // would fail, for instance by turning the height 250 into 247.
    const GridProjector ours(grid, {1, 2, 3});
    EXPECT_EQ(ours.origin().latitude, 1);
    EXPECT_EQ(ours.origin().altitude, 3);
    const GeographicLib::TransverseMercator theirs(grid.ellipsoid.a, grid.ellipsoid.f, grid.k);
    double x = 0;
    double y_lat_0 = 0;
    // Northing of the grid's parallel, taken off below. For the grid at 48, 11 the point on the
    // false origin has x = 0 and y = y_lat_0, which leaves (1000, -2000).
    theirs.Forward(grid.lon_0, grid.lat_0, grid.lon_0, x, y_lat_0);
    // Around the grid's parallel, or the point at 48 degrees of latitude of the ones on the
    // equator, in their hemisphere.
    const double centre = grid.lat_0 != 0 ? grid.lat_0 : (grid.y_0 > 0 ? -33 : 48);
    // With lat_0 = 0, the y_0 of 10000000 puts the centre at -33 and the latitudes in -36 to -30;
    // the other equator grids get 45 to 51.
    for (int k = 0; k < 50; ++k) {
      const GeoPoint p{centre + offset(random), grid.lon_0 + offset(random), 250};
      double y = 0;
      theirs.Forward(grid.lon_0, p.latitude, p.longitude, x, y);
      auto q = ours.forward(p);
      ASSERT_TRUE(q.ok());
      EXPECT_NEAR(q->x, grid.x_0 + x, 1e-6);
      EXPECT_NEAR(q->y, grid.y_0 + y - y_lat_0, 1e-6);
      EXPECT_EQ(q->z, 250);
      auto back = ours.reverse(*q);
      ASSERT_TRUE(back.ok());
      EXPECT_NEAR(back->latitude, p.latitude, 1e-9);
      EXPECT_NEAR(back->longitude, p.longitude, 1e-9);
      EXPECT_EQ(back->altitude, 250);
    }
  }
}

TEST(GeodesyOracle, MgrsWritesAndReadsBack) {
  for (const LatLonPoint& p : oracle_points()) {
    auto u = latlon_to_utm(p.lat, p.lon);
    ASSERT_TRUE(u.ok());
    for (int digits = 0; digits <= 5; ++digits) {
      std::string theirs;
      // Both formatters get the same zone, easting and northing, so a mismatch lies in the letters
      // or digits. The latitude is passed too because it decides the band letter.
      GeographicLib::MGRS::Forward(static_cast<int>(u->zone), u->north, u->easting, u->northing,
                                   p.lat, digits, theirs);
      auto ours = format_mgrs(u->zone, u->north, static_cast<std::uint16_t>(digits), u->easting,
                              u->northing, p.lat);
      ASSERT_TRUE(ours.ok()) << theirs;
      EXPECT_EQ(*ours, theirs) << p.lat << "," << p.lon;

      auto cell = parse_mgrs(*ours);
      ASSERT_TRUE(cell.ok()) << *ours << ": " << cell.error().message();
      // Side of the cell in metres: 100000 for no digits, 1000 for two, 1 for five.
      const double size = std::pow(10.0, 5 - digits);
      EXPECT_EQ(cell->zone, u->zone) << *ours;
      EXPECT_EQ(cell->north, u->north) << *ours;
      EXPECT_EQ(cell->precision, static_cast<std::uint32_t>(digits));
      // The cell is read back as its south-west corner, which belongs to it while the far edges do
      // not. This needs digits cut off, not rounded: 259583 at one digit gives 250000, where
      // rounding would give 260000, past the point.
      EXPECT_LE(cell->easting, u->easting) << *ours;
      EXPECT_LT(u->easting, cell->easting + size) << *ours;
      EXPECT_LE(cell->northing, u->northing) << *ours << " " << p.lat << "," << p.lon;
      EXPECT_LT(u->northing, cell->northing + size) << *ours << " " << p.lat << "," << p.lon;
    }
  }
}
