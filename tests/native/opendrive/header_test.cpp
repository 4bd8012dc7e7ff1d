// The header's bounding box and the georeference texts.
#include <gtest/gtest.h>

#include "geo/utm.hpp"
#include "opendrive/document_writer.hpp"
#include "opendrive/header.hpp"
#include "opendrive/odr_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;

// The origin's third value is not zero, yet no expected georeference shows it: the projection
// texts take only latitude and longitude.
core::MapMetadata at(double latitude, double longitude, core::Projection projection) {
  core::MapMetadata metadata;
  metadata.origin = core::GeoOrigin{latitude, longitude, 35};
  metadata.projection = projection;
  return metadata;
}

// Builds the expected text independently, from the UTM coordinates of the origin. Replacing the
// usual false easting of 500000 by 500000 minus the origin's easting moves the origin to x = 0.
std::string utm_text(double latitude, double longitude, int lon_0) {
  const auto utm = geo::latlon_to_utm(latitude, longitude);
  EXPECT_TRUE(utm.ok());
  // Northern UTM has no false northing, so the northing is simply negated; southern UTM counts
  // from 10000000, which has to be added back.
  const double y_0 = utm->north ? -utm->northing : 10000000 - utm->northing;
  return support::format(
      "+proj=tmerc +lat_0=0 +lon_0={} +k=0.9996 +x_0={} +y_0={} +datum=WGS84 +units=m +no_defs",
      lon_0, 500000 - utm->easting, y_0);
}

TEST(Georeference, UtmPutsTheOriginAtLocalZeroInEitherHemisphere) {
  const struct {
    double latitude, longitude;
    // The central meridian of the six-degree zone: 13.4 lies in 12 to 18, whose middle is 15, and
    // 18.4 in 18 to 24, whose middle is 21.
    int lon_0;
  } cases[] = {{52.5, 13.4, 15}, {-33.9, 18.4, 21}};
  for (const auto& c : cases) {
    const auto text = georeference_text(at(c.latitude, c.longitude, core::Projection::Utm), {});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, utm_text(c.latitude, c.longitude, c.lon_0));
  }
}

TEST(Georeference, LocalAndMgrsMapsCentreTheProjectionOnTheOrigin) {
  for (const auto projection : {core::Projection::LocalCartesian, core::Projection::Mgrs}) {
    EXPECT_EQ(*georeference_text(at(48, 11.5, projection), {}),
              "+proj=tmerc +lat_0=48 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m "
              "+no_defs");
  }
}

TEST(Georeference, TheCallersTextWinsAndAnOriginOutsideTheBandFails) {
  // A latitude of 89 lies beyond UTM's limit of 84, so the first call succeeds only because the
  // caller's text is taken without projecting the origin. The second call has the same origin and
  // no text, and must fail.
  OpenDriveOptions options;
  options.georeference = "+proj=mine";
  EXPECT_EQ(*georeference_text(at(89, 0, core::Projection::Utm), options), "+proj=mine");
  const auto polar = georeference_text(at(89, 0, core::Projection::Utm), {});
  ASSERT_FALSE(polar.ok());
  EXPECT_EQ(polar.error().message().rfind("the map's origin cannot be georeferenced: ", 0), 0u)
      << polar.error().message();
}

// The expected text runs on from revMinor straight to version, so an empty name attribute would
// fail here. It stops where the CDATA opens, leaving the default map's projection open.
TEST(Header, AMapWithoutRoadsOrNameHasAZeroBoxAndNoName) {
  const auto header = header_record(core::Map{}, {});
  ASSERT_TRUE(header.ok());
  auto text = write_odr_xml(*header);
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find("<header revMajor=\"1\" revMinor=\"7\" version=\"1.00\" "
                       "north=\"0.00000000000000000e0\" south=\"0.00000000000000000e0\" "
                       "east=\"0.00000000000000000e0\" west=\"0.00000000000000000e0\" "
                       "vendor=\"korvane\"><geoReference><![CDATA["),
            std::string::npos)
      << *text;
}

TEST(Header, TheBoxSpansEveryRoadSample) {
  core::Map map;
  map.metadata.name = "town";
  add_road(map, "a", line({-5, 2, 0}, {10, 2, 0}));
  // Curvature 0.1 is a radius of 10 m, and a length of 10π is half that circle, turning left from
  // the origin to (0, 20). The arc therefore sets north and south, while road a alone sets west.
  add_road(map, "b", core::Curve{core::Arc3{{0, 0, 0}, 0, 0.1, 10 * M_PI, 0}});
  const auto header = header_record(map, {});
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(text(*header, "name"), "town");
  EXPECT_DOUBLE_EQ(real(*header, "west"), -5);
  EXPECT_DOUBLE_EQ(real(*header, "east"), 10);
  EXPECT_DOUBLE_EQ(real(*header, "south"), 0);
  // The arc's end is computed through π, so north is compared with a tolerance.
  EXPECT_NEAR(real(*header, "north"), 20, 1e-9);
}

}  // namespace
}  // namespace korvane::opendrive
