// The Lanelet2 frame and the MGRS square, with GeographicLib as the oracle for the square's
// corner and for where a map point lies.
#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lanelet2_export/lanelet2_frame.hpp"
#include "support/format.hpp"

namespace korvane::lanelet2_export {
namespace {

using GeographicLib::LocalCartesian;
using GeographicLib::UTMUPS;

// What GeographicLib reports for one 100 km square: its name, the UTM position of its south-west
// corner in metres, and the zone and hemisphere that corner is measured in.
struct OracleSquare {
  std::string name;
  double easting = 0;
  double northing = 0;
  int zone = 0;
  bool north = true;
};

// Goes from the geographic position to UTM, then to the square's name, and reads the name back.
// The corner therefore comes from the name alone, with no rounding of the position done here.
OracleSquare oracle_square(double lat, double lon) {
  int zone = 0;
  bool north = true;
  double x = 0, y = 0;
  UTMUPS::Forward(lat, lon, zone, north, x, y);
  OracleSquare square;
  // Precision 0 writes no digits after the square letters, so the name covers the whole 100 km
  // square. The latitude is passed along because it determines the band letter.
  GeographicLib::MGRS::Forward(zone, north, x, y, lat, 0, square.name);
  int prec = 0;
  // With centerp false the result is the south-west corner; the centre would be 50 km off on both
  // axes.
  GeographicLib::MGRS::Reverse(square.name, square.zone, square.north, square.easting,
                               square.northing, prec, /*centerp=*/false);
  return square;
}

// Builds a frame that does carry an MGRS square. A failure is reported with EXPECT because ASSERT
// cannot be used in a function that returns a value, so callers rely on the origin being one that
// can be projected.
Lanelet2Frame frame_at(double lat, double lon, double alt = 0) {
  core::MapMetadata metadata;
  metadata.projection = core::Projection::Mgrs;
  metadata.origin = core::GeoOrigin{lat, lon, alt};
  auto frame = lanelet2_frame(metadata);
  EXPECT_TRUE(frame.ok()) << (frame.ok() ? "" : frame.error().message());
  return std::move(frame).value();
}

// The map point (tangent plane at the origin) of a UTM position in `zone`.
core::Point3 map_point(double lat0, double lon0, int zone, bool north, double e, double n) {
  // UTM metres cannot be used as map coordinates directly: the position goes back to latitude and
  // longitude and then onto the plane that touches the ellipsoid at the origin. The returned z is
  // not zero away from the origin, since the ellipsoid curves away below the plane.
  double lat = 0, lon = 0;
  UTMUPS::Reverse(zone, north, e, n, lat, lon);
  const LocalCartesian plane(lat0, lon0, 0);
  double x = 0, y = 0, z = 0;
  plane.Forward(lat, lon, 0, x, y, z);
  return {x, y, z};
}

// For projections other than MGRS the frame holds no square and a point's x and y come back
// unchanged, with z dropped. Latitude 89.5 lies beyond UTM's northern limit of 84, so building the
// frame succeeds only if no UTM position is computed.
TEST(Lanelet2Frame, WithoutASquarePointsKeepTheirMapCoordinates) {
  for (const core::Projection projection : {core::Projection::LocalCartesian, core::Projection::Utm}) {
    core::MapMetadata metadata;
    metadata.projection = projection;
    metadata.origin = {89.5, 0, 0};  // no UTM position, and none needed
    auto frame = lanelet2_frame(metadata);
    ASSERT_TRUE(frame.ok());
    EXPECT_FALSE(frame->mgrs.has_value());
    for (const core::Point3& p : {core::Point3{3, -4, 5}, core::Point3{-1e7, 2e7, 0}}) {
      // Compared exactly, even 20,000 km out: neither arithmetic nor a range check may touch the
      // point.
      EXPECT_EQ(to_lanelet2_frame(*frame, p).value(), (FrameOffset{p.x, p.y}));
    }
  }
}

TEST(Lanelet2Frame, TheSquareIsGeographicLibsAndTheOriginLiesInsideIt) {
  // Both hemispheres, both sides of a zone border, the Norway and Svalbard zones, band edges.
  const double origins[][2] = {{48.137, 11.575}, {-33.87, 151.21}, {52.0, 5.999},
                               {52.0, 6.001},    {60.5, 4.5},      {78.2, 15.6},
                               {72.0, 0.5},      {0.001, 3.0},     {-0.001, 3.0},
                               {83.9, 20.0},     {-79.9, -70.0},   {56.001, 3.5}};
  // The pairs matter: 5.999 and 6.001 degrees east fall in zones 31 and 32, while 0.001 and -0.001
  // degrees north change the hemisphere and with it the northing's false origin. At 60.5, 4.5 and
  // at 56.001, 3.5 the Norway exception gives zone 32 where plain six-degree zones would give 31.
  for (const auto& [lat, lon] : origins) {
    SCOPED_TRACE(support::format("{}, {}", lat, lon));
    const OracleSquare expected = oracle_square(lat, lon);
    auto square = mgrs_grid_square({lat, lon, 0});
    ASSERT_TRUE(square.ok()) << square.error().message();
    EXPECT_EQ(square->name, expected.name);
    // Corners are whole multiples of 100 km, which doubles hold exactly, so no tolerance is needed
    // here.
    EXPECT_EQ(square->easting, expected.easting);
    EXPECT_EQ(square->northing, expected.northing);
    EXPECT_EQ(square->zone, static_cast<std::uint32_t>(expected.zone));
    EXPECT_EQ(square->north, expected.north);

    int zone = 0;
    bool north = true;
    double e = 0, n = 0;
    UTMUPS::Forward(lat, lon, zone, north, e, n);
    // Map point 0, 0, 0 is the origin itself, so its offset must equal the origin's UTM position
    // minus the corner. The altitude of 120 must not shift it.
    auto local = to_lanelet2_frame(frame_at(lat, lon, 120), {0, 0, 0});
    ASSERT_TRUE(local.ok()) << local.error().message();
    // The point passes through the tangent plane and back before it is projected, so a micrometre
    // is allowed for rounding.
    EXPECT_NEAR(local->east, e - expected.easting, 1e-6);
    EXPECT_NEAR(local->north, n - expected.northing, 1e-6);
    // Offsets are half-open: 0 belongs to the square, 100000 to the next one.
    EXPECT_GE(local->east, 0);
    EXPECT_LT(local->east, 100000);
    EXPECT_GE(local->north, 0);
    EXPECT_LT(local->north, 100000);
  }
}

// The band runs from -80 up to but not including 84, so 84.0 itself is already refused, as is
// -80.5.
TEST(Lanelet2Frame, AnOriginOutsideTheUtmBandHasNoSquare) {
  for (const double lat : {84.0, -80.5}) {
    auto square = mgrs_grid_square({lat, 10, 0});
    ASSERT_FALSE(square.ok());
    EXPECT_EQ(square.error().message(),
              support::format("the map cannot be projected: Latitude {} is outside the UTM band; "
                              "UPS is not supported",
                              lat));
  }
}

TEST(Lanelet2Frame, TheSquaresEdgesBelongToItsWestAndSouthOnly) {
  // A square made round one position so the offsets are exact.
  auto utm = mgrs_grid_square({48.1, 11.5, 0});
  ASSERT_TRUE(utm.ok());
  const double lat = 48.1, lon = 11.5;
  int zone = 0;
  bool north = true;
  double e = 0, n = 0;
  UTMUPS::Forward(lat, lon, zone, north, e, n);
  // The offset is taken from the function under test, so the sums below carry the same projection
  // result and the comparisons can be exact.
  auto ours = mgrs_square_offset(*utm, lat, lon);
  ASSERT_TRUE(ours.ok());
  const double easting = utm->easting + ours->east;   // the position's easting, as ours
  const double northing = utm->northing + ours->north;
  // Moves the square's corner under a fixed position instead of moving the position. Name, zone
  // and hemisphere stay as they were, so only the range check can change the outcome.
  const auto offset_in = [&](double corner_e, double corner_n) {
    MgrsSquare square = *utm;
    square.easting = corner_e;
    square.northing = corner_n;
    return mgrs_square_offset(square, lat, lon);
  };
  // A position on the south-west corner is inside, at offset 0, 0.
  EXPECT_EQ(offset_in(easting, northing).value(), (FrameOffset{0, 0}));
  EXPECT_EQ(offset_in(easting - 99999, northing).value().east, 99999);
  // An offset of exactly 100000 m is refused on either axis, though 99999 is accepted.
  EXPECT_FALSE(offset_in(easting - 100000, northing).ok());
  EXPECT_FALSE(offset_in(easting, northing - 100000).ok());
  // With the corner 1 m further east the position is at -1 m, just west of the square.
  EXPECT_FALSE(offset_in(easting + 1, northing).ok());
}

// Each case leaves the square on one axis only, keeping the origin's own easting or northing on
// the other. The error must carry the signed distances from the corner, such as 100000.3 or -1.2 m
// east, not just the fact of being outside.
TEST(Lanelet2Frame, PointsOutsideTheSquareGiveTheirOffsets) {
  const double lat0 = 48.137, lon0 = 11.575;
  const Lanelet2Frame frame = frame_at(lat0, lon0);
  const OracleSquare sq = oracle_square(lat0, lon0);
  int zone = 0;
  bool north = true;
  double e0 = 0, n0 = 0;
  UTMUPS::Forward(lat0, lon0, zone, north, e0, n0);
  struct Case {
    double e;
    double n;
  };
  // 100 km east of the corner and a little more; 1.2 m west of it; 0.3 m south of it.
  for (const Case c : {Case{sq.easting + 100000.3, n0}, Case{sq.easting - 1.2, n0},
                       Case{e0, sq.northing - 0.3}}) {
    const core::Point3 p = map_point(lat0, lon0, zone, north, c.e, c.n);
    double lat = 0, lon = 0;
    // The error text names the position in degrees, so the expected values are worked out straight
    // from UTM without the detour over the map plane.
    UTMUPS::Reverse(zone, north, c.e, c.n, lat, lon);
    auto local = to_lanelet2_frame(frame, p);
    ASSERT_FALSE(local.ok());
    EXPECT_EQ(local.error().kind, Lanelet2Error::Kind::OutsideMgrsSquare);
    EXPECT_EQ(local.error().square, sq.name);
    EXPECT_EQ(local.error().text,
              support::format("a position at {:.6}, {:.6} is {:.1} m east and {:.1} m north of "
                              "the square's corner, which is outside it",
                              lat, lon, c.e - sq.easting, c.n - sq.northing));
  }
}

// Being near the square is not enough: eastings and northings of another zone or hemisphere count
// from a different origin, so such a point is refused by zone before an offset could mean
// anything.
TEST(Lanelet2Frame, PointsAcrossAZoneBorderOrTheEquatorAreRefused) {
  {
    // Zone 32 ends at 12 degrees east; 0.02 degrees on is well within 100 km of the corner.
    const double lat0 = 48.0, lon0 = 11.99;
    const LocalCartesian plane(lat0, lon0, 0);
    double x = 0, y = 0, z = 0;
    // The target is given in degrees and turned into map coordinates, z included, so that
    // converting back lands on the same position. It lies only about 1.5 km from the origin.
    plane.Forward(48.0, 12.01, 0, x, y, z);
    auto local = to_lanelet2_frame(frame_at(lat0, lon0), {x, y, z});
    ASSERT_FALSE(local.ok());
    EXPECT_EQ(local.error().text,
              "a position at 48.000000, 12.010000 falls in UTM zone 33N, not 32N");
  }
  {
    // Longitude 3 is the middle of zone 31, so the zone number stays and only the hemisphere
    // changes, about 22 km away across the equator.
    const double lat0 = 0.1, lon0 = 3.0;
    const LocalCartesian plane(lat0, lon0, 0);
    double x = 0, y = 0, z = 0;
    plane.Forward(-0.1, 3.0, 0, x, y, z);
    auto local = to_lanelet2_frame(frame_at(lat0, lon0), {x, y, z});
    ASSERT_FALSE(local.ok());
    EXPECT_EQ(local.error().text,
              "a position at -0.100000, 3.000000 falls in UTM zone 31S, not 31N");
  }
}

TEST(Lanelet2Frame, ErrorTexts) {
  // A wrapped geometry error keeps its own message with no prefix, unlike the projection and write
  // errors below.
  EXPECT_EQ(Lanelet2Error(core::GeometryError::too_few_points(1)).message(),
            core::GeometryError::too_few_points(1).message());
  EXPECT_EQ(Lanelet2Error::projection_failed("Zone 0 is out of range").message(),
            "the map cannot be projected: Zone 0 is out of range");
  EXPECT_EQ(Lanelet2Error::missing_primitive("object/l1").message(),
            "no Lanelet2 primitive was built for object/l1");
  EXPECT_EQ(Lanelet2Error::write_failed("a; b").message(),
            "the Lanelet2 map could not be written: a; b");
}

TEST(Lanelet2Frame, OneWholeSentenceAndNaN) {
  EXPECT_EQ(Lanelet2Error::outside_mgrs_square("32UPU", "a position at 1.000000, 2.000000 falls "
                                                        "in UTM zone 31N, not 32N")
                .message(),
            "the map does not fit inside MGRS square 32UPU: a position at 1.000000, 2.000000 "
            "falls in UTM zone 31N, not 32N. A map with MGRS coordinates has to lie within one "
            "100 km square; move the origin, split the map, or use the local_cartesian "
            "projection");
  // Ordered comparisons with NaN are false, so a check for values below 0 or from 100000 up would
  // not catch it. It has to surface as a shared georeference error, not as a point outside the
  // square.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto local = to_lanelet2_frame(frame_at(48.137, 11.575), {nan, 0, 0});
  ASSERT_FALSE(local.ok());
  EXPECT_EQ(local.error().kind, Lanelet2Error::Kind::Shared);
  EXPECT_EQ(local.error().shared.kind, exports::ExportError::Kind::Georeference);
}

}  // namespace
}  // namespace korvane::lanelet2_export
