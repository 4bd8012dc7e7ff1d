/*
 * Sends points to plane coordinates and back, first with three projectors side by side through the
 * Projector interface, then with each on its own. A projector is tied to its origin, so forward
 * gives offsets from that point and the same projector is needed to undo them. UtmProjector comes
 * from create, which can refuse an origin, while the other two are constructed directly. The
 * geocentric conversions are checked as a pair, one undoing the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geo/geocentric.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm.hpp"
#include "geo/utm_projector.hpp"

using namespace korvane::geo;

namespace {

// Only the UTM projector takes `strict`. If create refuses the origin, the failure is recorded and
// the list is one shorter, because value() may be taken only from a result that is ok.
std::vector<std::unique_ptr<Projector>> every_projector(const GeoPoint& origin, bool strict) {
  std::vector<std::unique_ptr<Projector>> out;
  auto utm = UtmProjector::create(origin, strict);
  EXPECT_TRUE(utm.ok());
  if (utm.ok()) out.push_back(std::make_unique<UtmProjector>(std::move(utm).value()));
  out.push_back(std::make_unique<LocalCartesianProjector>(origin));
  out.push_back(std::make_unique<TransverseMercatorProjector>(origin));
  return out;
}

}  // namespace

TEST(Projectors, OwnOriginIsExactlyZero) {
  for (const GeoPoint origin : {GeoPoint{48, 11, 520}, GeoPoint{-33.9, 18.4, 0},
                                GeoPoint{0, 3, -12.5}, GeoPoint{71.2, 25.7, 3}}) {
    for (bool strict : {false, true}) {
      for (const auto& projector : every_projector(origin, strict)) {
        auto q = projector->forward(origin);
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q->x, 0);
        EXPECT_EQ(q->y, 0);
        // The local Cartesian frame measures z from the origin's own height, so its origin has z
        // 0. The other two pass altitude through: 520 stays 520. The reverse call below has to use
        // the same convention to get the altitude back.
        const bool tangent = dynamic_cast<LocalCartesianProjector*>(projector.get()) != nullptr;
        EXPECT_EQ(q->z, tangent ? 0 : origin.altitude);
        EXPECT_EQ(projector->origin().latitude, origin.latitude);
        EXPECT_EQ(projector->origin().altitude, origin.altitude);

        auto back = projector->reverse({0, 0, tangent ? 0 : origin.altitude});
        ASSERT_TRUE(back.ok());
        EXPECT_NEAR(back->latitude, origin.latitude, 1e-9);
        EXPECT_NEAR(back->longitude, origin.longitude, 1e-9);
        EXPECT_NEAR(back->altitude, origin.altitude, 1e-6);
      }
    }
  }
}

TEST(LocalCartesianProjector, UpAtTheEquatorIsGeocentricX) {
  const LocalCartesianProjector projector({0, 0, 0});
  auto q = projector.forward({0, 0, 1});
  ASSERT_TRUE(q.ok());
  EXPECT_NEAR(q->x, 0, 1e-9);
  EXPECT_NEAR(q->y, 0, 1e-9);
  EXPECT_NEAR(q->z, 1, 1e-9);
  const Geocentric g = geodetic_to_geocentric({0, 0, 1});
  // The equatorial radius of 6378137 m plus 1 m of height. The comparison can be exact because the
  // sine and cosine of 0 are exactly 0 and 1.
  EXPECT_EQ(g.x, 6378138);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.z, 0);
}

TEST(Geocentric, InsideTheEvoluteGivesAFinitePoint) {
  // Points in the equatorial plane near the axis, where the closed form has no answer.
  for (double x : {0.0, 1000.0, 40000.0}) {
    const GeoPoint p = geocentric_to_geodetic({x, 0, 0});
    ASSERT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude) &&
                std::isfinite(p.altitude))
        << x;
    // Near the centre several latitudes can describe one point, so the test pins none and instead
    // converts the answer back to the same x and z.
    const Geocentric g = geodetic_to_geocentric(p);
    EXPECT_NEAR(g.x, x, 1e-6);
    EXPECT_NEAR(g.z, 0, 1e-6);
  }
  const GeoPoint centre = geocentric_to_geodetic({0, 0, 0});
  EXPECT_EQ(centre.latitude, 90);
  EXPECT_NEAR(centre.altitude, -6356752.314245, 1e-6);  // minus the polar radius
}

TEST(UtmProjector, LeavingTheZone) {
  const GeoPoint origin{48, 11, 0};
  const GeoPoint west{48, 5.5, 7};  // zone 31
  auto loose = UtmProjector::create(origin, false);
  ASSERT_TRUE(loose.ok());
  EXPECT_EQ(loose->zone(), 32u);
  auto q = loose->forward(west);
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(q->z, 7);
  auto edge = latlon_to_utm(48, 6);  // the zone's west edge, still zone 32
  ASSERT_TRUE(edge.ok());
  // Adding the origin's offset turns the local x back into an easting in zone 32. It is less than
  // the easting at 6 degrees, so the point was projected beyond the zone's edge and not moved to
  // zone 31.
  EXPECT_LT(q->x + loose->offset_x(), edge->easting);
  auto back = loose->reverse(*q);
  ASSERT_TRUE(back.ok());
  EXPECT_NEAR(back->longitude, 5.5, 1e-9);

  auto strict = UtmProjector::create(origin, true);
  ASSERT_TRUE(strict.ok());
  auto refused = strict->forward(west);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "You have left the UTM zone or changed the hemisphere!");
  EXPECT_EQ(refused.error().kind, ProjectionError::Kind::Forward);
  // Reading back a point that lies outside the zone fails with the same text.
  auto out = strict->reverse(*q);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message(), "You have left the UTM zone or changed the hemisphere!");
  EXPECT_EQ(out.error().kind, ProjectionError::Kind::Reverse);
}

TEST(UtmProjector, AcrossTheEquatorAndOutsideTheBand) {
  auto projector = UtmProjector::create({1, 9, 0}, false);
  ASSERT_TRUE(projector.ok());
  auto q = projector->forward({-1, 9, 0});
  ASSERT_TRUE(q.ok());
  // The origin at 1 degree north has northing offset_y, and its mirror point has minus that.
  // Subtracting the offset once more gives -2 * offset_y, with no jump of 10000000 at the equator.
  EXPECT_NEAR(q->y, -2 * projector->offset_y(), 1.0);  // symmetric about the equator
  EXPECT_LT(q->y, 0);

  auto polar = projector->forward({85, 9, 0});
  ASSERT_FALSE(polar.ok());
  EXPECT_EQ(polar.error().message(), "Latitude 85 is outside the UTM band; UPS is not supported");
  // Being loose about zones does not widen the latitude band: with strict false, 85 degrees is
  // refused both as a point and as an origin, in the same words.
  auto origin = UtmProjector::create({85, 9, 0}, false);
  ASSERT_FALSE(origin.ok());
  EXPECT_EQ(origin.error().message(), polar.error().message());
}

TEST(TransverseMercatorProjector, ScaleForAltitude) {
  EXPECT_EQ(TransverseMercatorProjector({48, 11, 0}).params().k0, 1);
  EXPECT_EQ(TransverseMercatorProjector({48, 11, -0.0}).params().k0, 1);
  // 637.8 m is about a ten-thousandth of the equatorial radius, so the scale grows from 1 to about
  // 1.0001.
  EXPECT_NEAR(TransverseMercatorProjector({0, 0, 637.8}).params().k0, 1.0001, 1e-6);
}
