/*
 * Pins down the angle helpers, the transverse Mercator mapping and the UTM conversions built on
 * such projections, from exact values at right angles up to moving a point between zones. The
 * angle cases compare signs of zero as well as values. Conversions return a result that holds
 * either coordinates or a ProjectionError, so each test checks ok() before reading one or the
 * other. The error's kind tells whether reading grid coordinates or writing them failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/angles.hpp"
#include "geo/transverse_mercator.hpp"
#include "geo/utm.hpp"

using namespace korvane::geo;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Plain == takes 0.0 and -0.0 as equal and NaN as unequal to itself. Here the sign must match too,
// and two NaNs of the same sign count as the same whatever their payload.
bool same_bits(double a, double b) {
  return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

}  // namespace

TEST(Angles, ExactAtRightAnglesAndSigned) {
  const struct {
    double x;
    double normalized;
    double sin;
    double cos;
  } cases[] = {
      {0.0, 0.0, 0.0, 1},      {-0.0, -0.0, -0.0, 1},  {90, 90, 1, 0},
      {-90, -90, -1, 0},       {180, 180, 0.0, -1},    {-180, 180, -0.0, -1},
      {270, -90, -1, 0},       {540, 180, 0.0, -1},    {-540, 180, -0.0, -1},
      {360, 0.0, 0.0, 1},      {-360, -0.0, -0.0, 1},  {720 + 90, 90, 1, 0},
  };
  // The sign of the input survives where two answers would be equal: 540 gives 180 with sine 0.0,
  // and -540 gives -180 with sine -0.0. Others wrap into the range, as 270 - 360 = -90.
  for (const auto& c : cases) {
    EXPECT_TRUE(same_bits(normalize_angle(c.x), c.normalized)) << c.x;
    const SinCos sc = sincos_degrees(c.x);
    EXPECT_TRUE(same_bits(sc.sin, c.sin)) << c.x << " sin " << sc.sin;
    EXPECT_TRUE(same_bits(sc.cos, c.cos)) << c.x << " cos " << sc.cos;
  }
  const SinCos nan = sincos_degrees(kNaN);
  EXPECT_TRUE(std::isnan(nan.sin) && std::isnan(nan.cos));
  // The tolerance admits 0.5 itself or the double just below it; the next one above is already
  // about 1.1e-16 away.
  EXPECT_NEAR(sincos_degrees(30).sin, 0.5, 1e-16);
}

TEST(Angles, Atan2CoversTheCircle) {
  const struct {
    double y, x, degrees;
  } cases[] = {
      {0.0, 1, 0},     {1, 0.0, 90},     {-1, 0.0, -90},       {0.0, -1, 180},
      {-0.0, -1, 180}, {-1e-300, -1, -180},
      {1, 1, 45},  {-1, -1, -135},
  };
  // On the negative x axis a y of -0.0 gives 180, unlike std::atan2, which would give minus pi
  // there. A y that is truly negative, even -1e-300, gives -180.
  for (const auto& c : cases) EXPECT_EQ(atan2_degrees(c.y, c.x), c.degrees) << c.y << "," << c.x;
}

TEST(TransverseMercator, OriginPoleAndNaN) {
  const GridXY origin = transverse_mercator_forward(kUtmMapping, 0, 0, 0);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  const GridXY pole = transverse_mercator_forward(kUtmMapping, 0, 90, 0);
  EXPECT_EQ(pole.x, 0);
  // The quarter meridian of about 10001965.729 m times the UTM scale of 0.9996.
  EXPECT_NEAR(pole.y, 9997964.943, 0.0005);
  const LatLon back = transverse_mercator_reverse(kUtmMapping, 0, 0, pole.y);
  EXPECT_NEAR(back.lat, 90, 1e-9);
  const GridXY nan = transverse_mercator_forward(kUtmMapping, 0, kNaN, 0);
  EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y));
  // An infinite x has no point to go back to, and both coordinates come out as NaN.
  const LatLon nan_back = transverse_mercator_reverse(kUtmMapping, 0, kInf, 0);
  EXPECT_TRUE(std::isnan(nan_back.lat) && std::isnan(nan_back.lon));
}

TEST(LatLonToUtm, WorkedPoints) {
  // Longitude 3 is the middle of zone 31, so the easting is exactly the false easting of 500000. A
  // latitude of -0.0 counts as north; otherwise its northing would be 10000000.
  for (double lat : {0.0, -0.0}) {
    auto c = latlon_to_utm(lat, 3);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->easting, 500000);
    EXPECT_EQ(c->northing, 0);
    EXPECT_EQ(c->zone, 31u);
    EXPECT_TRUE(c->north);
  }
  // A billionth of a degree is about 0.1 mm on the ground, yet it is enough to switch to the
  // southern convention, where the northing sits just under 10000000.
  auto south = latlon_to_utm(-1e-9, 3);
  ASSERT_TRUE(south.ok());
  EXPECT_FALSE(south->north);
  EXPECT_LT(south->northing, 10000000);
  EXPECT_GT(south->northing, 10000000 - 0.001);

  auto munich = latlon_to_utm(48, 11);
  ASSERT_TRUE(munich.ok());
  EXPECT_EQ(munich->zone, 32u);
  EXPECT_TRUE(munich->north);
  EXPECT_NEAR(munich->easting, 649187.875, 0.0005);
  EXPECT_NEAR(munich->northing, 5318235.614, 0.0005);
  auto back = utm_to_latlon(32, true, munich->easting, munich->northing);
  ASSERT_TRUE(back.ok());
  EXPECT_NEAR(back->lat, 48, 1e-9);
  EXPECT_NEAR(back->lon, 11, 1e-9);
}

TEST(LatLonToUtm, Zones) {
  // Zones are normally 6 degrees wide from -180, so 179.999 falls in 60 while 180 wraps round to
  // 1. Norway's exception takes 4.5 east into zone 32 at latitude 60 but has ended by 64.
  // Svalbard's moves 10 east from 32 to 33 at latitude 75, and has not begun at 71.99.
  const struct {
    double lat, lon;
    std::uint32_t zone;
  } cases[] = {
      {10, 180, 1},     {10, -180, 1},    {10, 179.999, 60}, {10, 540, 1},
      {60, 4.5, 32},    {60, 2.99, 31},   {64, 4.5, 31},      // Norway
      {75, 10, 33},     {75, 41.9, 37},   {75, 42, 38},       // Svalbard
      {71.99, 10, 32},  {83.99, 0, 31},
  };
  for (const auto& c : cases) {
    auto u = latlon_to_utm(c.lat, c.lon);
    ASSERT_TRUE(u.ok()) << c.lat << "," << c.lon;
    EXPECT_EQ(u->zone, c.zone) << c.lat << "," << c.lon;
  }
  auto a = latlon_to_utm(10, 180);
  auto b = latlon_to_utm(10, 540);
  ASSERT_TRUE(a.ok() && b.ok());
  // The eastings can be compared exactly because 540 is reduced to 180 before anything is
  // projected.
  EXPECT_EQ(a->easting, b->easting);
  EXPECT_EQ(a->northing, b->northing);
}

TEST(LatLonToUtm, Refusals) {
  const struct {
    double lat, lon;
    const char* text;
  } cases[] = {
      {84, 0, "Latitude 84 is outside the UTM band; UPS is not supported"},
      {-80.5, 0, "Latitude -80.5 is outside the UTM band; UPS is not supported"},
      {kNaN, 0, "Latitude NaN is outside the UTM band; UPS is not supported"},
      {10, kNaN, "Longitude NaN is not a finite number"},
      {10, -kInf, "Longitude -inf is not a finite number"},
  };
  for (const auto& c : cases) {
    auto u = latlon_to_utm(c.lat, c.lon);
    ASSERT_FALSE(u.ok()) << c.text;
    EXPECT_EQ(u.error().message(), c.text);
    EXPECT_EQ(u.error().kind, ProjectionError::Kind::Forward);
  }
  // The band includes its southern limit but not its northern one: -80 is accepted, while 84 is
  // refused above.
  EXPECT_TRUE(latlon_to_utm(-80, 0).ok());
}

TEST(UtmToLatLon, Refusals) {
  // Zones run from 1 to 60. A bad easting or northing is reported together with its partner, so
  // the message shows both numbers even when just one is not finite.
  const struct {
    std::uint32_t zone;
    double easting, northing;
    const char* text;
  } cases[] = {
      {0, 500000, 0, "Zone 0 is out of range"},
      {61, 500000, 0, "Zone 61 is out of range"},
      {31, kNaN, 5, "Easting NaN or northing 5 is not a finite number"},
      {31, 500000, kInf, "Easting 500000 or northing inf is not a finite number"},
  };
  for (const auto& c : cases) {
    auto r = utm_to_latlon(c.zone, true, c.easting, c.northing);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.text);
    EXPECT_EQ(r.error().kind, ProjectionError::Kind::Reverse);
  }
}

TEST(TransferUtm, SameZoneHemisphereAndErrors) {
  // Same zone and convention: the input bit for bit, whatever the zone.
  auto same = transfer_utm(99, false, 123.456789, -4.25e7, 99, false);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same->easting, 123.456789);
  EXPECT_EQ(same->northing, -4.25e7);
  EXPECT_EQ(same->zone, 99u);

  auto north = latlon_to_utm(47.5, 10);
  ASSERT_TRUE(north.ok());
  // Only the hemisphere changes here, so the easting stays and the northing gains the southern
  // false northing of 10000000.
  auto south = transfer_utm(north->zone, true, north->easting, north->northing, north->zone, false);
  ASSERT_TRUE(south.ok());
  EXPECT_NEAR(south->easting, north->easting, 1e-9);
  EXPECT_NEAR(south->northing, north->northing + 10000000, 1e-9);

  // A southern point written in the northern convention has a negative northing.
  auto below = latlon_to_utm(-1, 9);
  ASSERT_TRUE(below.ok());
  auto as_north = transfer_utm(below->zone, false, below->easting, below->northing, 32, true);
  ASSERT_TRUE(as_north.ok());
  EXPECT_NEAR(as_north->northing, below->northing - 10000000, 1e-6);

  const struct {
    std::uint32_t zone, to_zone;
    double easting;
    ProjectionError::Kind kind;
    const char* text;
  } cases[] = {
      {0, 31, 500000, ProjectionError::Kind::Reverse, "Zone 0 is out of range"},
      {31, 61, 500000, ProjectionError::Kind::Forward, "Zone 61 is out of range"},
      {31, 31, kNaN, ProjectionError::Kind::Reverse,
       "Easting NaN or northing 0 is not a finite number"},
  };
  // A transfer reads the point in its old zone and then writes it in the new one, so a bad source
  // is a Reverse error and a bad target a Forward one. The hemisphere flag differs in every call,
  // which keeps the NaN case from being handed back unchanged as a transfer to the same zone would
  // be.
  for (const auto& c : cases) {
    auto r = transfer_utm(c.zone, true, c.easting, 0, c.to_zone, false);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.text);
    EXPECT_EQ(r.error().kind, c.kind);
  }
}
