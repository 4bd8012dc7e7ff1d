// The georeference: the PROJ forms the exporter writes, the origin's three sources, the
// traffic side and the name.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geo/utm.hpp"
#include "opendrive/header.hpp"
#include "opendrive/read/georeference/georeference.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::read_text;

constexpr const char* kAltitude =
    "a PROJ string carries no altitude, so the origin is read at 0 m; the map's own heights are "
    "unaffected";

std::string unusable(std::string_view quoted) {
  return support::format(
      "the `<geoReference>` {} is not one of the forms the reader knows, so the map is placed "
      "at latitude 0, longitude 0 in its own metres; the OpenDRIVE export and the CARLA "
      "package write it back as it stands, with the header `<offset>`",
      quoted);
}

std::string with_georeference(std::string_view text) {
  return document("", support::format("<geoReference><![CDATA[{}]]></geoReference>", text));
}

TEST(ReadGeoreference, TheProjFormsTheReaderKnows) {
  using core::Projection;
  const struct {
    const char* text;
    std::optional<double> latitude, longitude;  // none: not usable
    Projection projection;
  } cases[] = {
      {"+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
       48.1, 11.5, Projection::LocalCartesian},
      {"+proj=tmerc +lon_0=11.5 +k=1 +x_0=0 +y_0=0", 0, 11.5, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=48.1 +k=1 +x_0=0 +y_0=0", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20 +k_0=1", 10, 20, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20 +k=banana +k_0=1", 10, 20, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20", 10, 20, Projection::LocalCartesian},
      {"proj=tmerc lat_0=10 lon_0=20", 10, 20, Projection::LocalCartesian},
      {"++proj=tmerc ++lat_0=10 +lon_0=20", 10, 20, Projection::LocalCartesian},
      // A key given again keeps its first value, as PROJ reads it.
      {"+proj=tmerc +lat_0=1 +lat_0=10 +lon_0=20", 1, 20, Projection::LocalCartesian},
      // A unit or an axis order PROJ refuses.
      {"+proj=tmerc +lat_0=10 +lon_0=20 +units=furlong", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20 +to_meter=0", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20 +axis=ewu", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=10 +lon_0=20 +axis=ned", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=0 +y_0=0", 0, 9, Projection::Utm},
      {"+proj=tmerc +lat_0=91 +lon_0=0 +k=1 +x_0=0 +y_0=0", {}, {}, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=nan +lon_0=9 +k=1", {}, {}, Projection::Utm},
      {"+proj=tmerc +lat_0= 5 +lon_0=9 +k=1", 0, 9, Projection::LocalCartesian},
      // Any other transverse Mercator: where its scale, false easting and northing put (0, 0)
      // (the numbers are PROJ's).
      {"+proj=tmerc +lat_0=1 +lon_0=9 +k=0.9996 +x_0=0 +y_0=0", 1, 9, Projection::LocalCartesian},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000", 48.0179881652568,
       10.986593727206618, Projection::LocalCartesian},
      // A UTM zone: its (0, 0), in either hemisphere; esmini names a zone beside an unused
      // origin of its own.
      {"+proj=utm +zone=32", 0, 4.511256115612801, Projection::Utm},
      {"+proj=utm +lat_0=37.35 +lon_0=-122.08 +k_0=1 +x_0=0 +y_0=0 +zone=32 +units=m", 0,
       4.511256115612801, Projection::Utm},
      {"+proj=utm +zone=33 +south", -85.52611564603677, -75.23296179550034, Projection::Utm},
      {"+proj=utm +zone=61", {}, {}, Projection::Utm},
      {"+proj=utm", {}, {}, Projection::Utm},
      // EPSG codes of UTM zones, WGS84 (north, south) and ETRS89.
      {"EPSG:32632", 0, 4.511256115612801, Projection::Utm},
      {"epsg:25832", 0, 4.511256115612801, Projection::Utm},
      {"+init=epsg:32733", -85.52611564603677, -75.23296179550034, Projection::Utm},
      {"EPSG:4326", {}, {}, Projection::Utm},
      // An origin and no projection, as CARLA writes it: a tangent there.
      {"+lat_0=4.9000000000000000e+1 +lon_0=8.0000000000000000e+0", 49, 8,
       Projection::LocalCartesian},
      {"+lon_0=8", {}, {}, Projection::LocalCartesian},
      {"+proj=merc +lat_0=49 +lon_0=8", {}, {}, Projection::LocalCartesian},
  };
  for (const auto& c : cases) {
    const auto origin = proj_origin(c.text);
    ASSERT_EQ(origin.has_value(), c.latitude.has_value()) << c.text;
    if (!origin) continue;
    EXPECT_NEAR(origin->origin.latitude, *c.latitude, 1e-9) << c.text;
    EXPECT_NEAR(origin->origin.longitude, *c.longitude, 1e-9) << c.text;
    EXPECT_EQ(origin->origin.altitude, 0);
    EXPECT_EQ(origin->projection, c.projection) << c.text;
  }
}

TEST(ReadGeoreference, AZonedGridIsKeptAndWrittenBack) {
  // A zoned georeference keeps its grid (zone, hemisphere, false origin), which the export
  // writes again; a tangent at an origin keeps none and is written as before. The parts of
  // the text the map does not use (a vertical datum, an ellipsoid) come back before the
  // closing +no_defs.
  constexpr const char* kTail = " +datum=WGS84 +units=m";
  const struct {
    const char* text;
    std::optional<core::GridFrame> grid;
    std::string written;
    std::string unused = {};
  } cases[] = {
      {"+proj=utm +zone=32 +datum=WGS84", core::GridFrame{0, 9, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0"},
      {"+proj=utm +zone=33 +south", core::GridFrame{0, 15, 0.9996, 500000, 10000000},
       "+proj=tmerc +lat_0=0 +lon_0=15 +k=0.9996 +x_0=500000 +y_0=10000000"},
      {"+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m "
       "+no_defs",
       core::GridFrame{0, 9, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0"},
      {"+proj=tmerc +lat_0=0 +lon_0=10 +k=0.9996 +x_0=500000 +y_0=0",
       core::GridFrame{0, 10, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=10 +k=0.9996 +x_0=500000 +y_0=0"},
      {"EPSG:32632", core::GridFrame{0, 9, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0"},
      {"EPSG:32733", core::GridFrame{0, 15, 0.9996, 500000, 10000000},
       "+proj=tmerc +lat_0=0 +lon_0=15 +k=0.9996 +x_0=500000 +y_0=10000000"},
      {"EPSG:25832", core::GridFrame{0, 9, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000",
       core::GridFrame{48, 11, 0.9999, 1000, -2000},
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000"},
      {"+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0", std::nullopt,
       "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0"},
      {"+lat_0=4.9e+1 +lon_0=8.0e+0", std::nullopt,
       "+proj=tmerc +lat_0=49 +lon_0=8 +k=1 +x_0=0 +y_0=0"},
      {"+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 "
       "+geoidgrids=egm96_15.gtx +vunits=m +no_defs",
       std::nullopt, "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0",
       "+ellps=WGS84 +geoidgrids=egm96_15.gtx +vunits=m"},
      {"+proj=utm +zone=32 ++geoidgrids=egm08_25.gtx +datum=WGS84 vunits=m",
       core::GridFrame{0, 9, 0.9996, 500000, 0},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0",
       "+geoidgrids=egm08_25.gtx +vunits=m"},
  };
  for (const auto& c : cases) {
    const auto read = read_text(with_georeference(c.text));
    ASSERT_TRUE(read.ok()) << c.text << ": " << read.error().message();
    const core::MapMetadata& metadata = read->network.metadata;
    EXPECT_EQ(metadata.grid, c.grid) << c.text;
    EXPECT_EQ(metadata.kept_proj, c.unused) << c.text;
    const auto written = georeference_text(metadata, OpenDriveOptions{});
    ASSERT_TRUE(written.ok()) << c.text;
    EXPECT_EQ(*written, c.written + kTail + (c.unused.empty() ? "" : " " + c.unused) + " +no_defs")
        << c.text;
  }
  // A text of no form the reader knows, and a caller's origin, keep nothing of it.
  for (const bool callers : {false, true}) {
    ReadOptions options;
    if (callers) {
      options.origin =
          ReadOrigin{core::GeoOrigin{48, 11, 0}, core::Projection::LocalCartesian, std::nullopt};
    }
    const auto read = read_opendrive_document(
        with_georeference(callers ? "+proj=tmerc +lat_0=48 +lon_0=11 +vunits=m"
                                  : "+proj=lcc +lat_1=48 +vunits=m"),
        options);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->network.metadata.kept_proj, "") << callers;
  }
}

// A georeference on a datum of its own keeps it with the grid, a tangent at an origin turning
// into a grid too: the origin is where PROJ puts (0, 0) (pyproj's numbers), the datum's pieces
// are written back in place of "+datum=WGS84", and what cannot be applied is said. An
// ellipsoid within a millimetre of WGS84's with no shift, a shift the WGS84 datum overrides,
// and names the reader does not know leave the map as it always was (on WGS84, the pieces
// kept).
TEST(ReadGeoreference, ADatumOfItsOwn) {
  constexpr const char* kSphere = "+a=6378137 +b=6378137 +nadgrids=@null";
  const auto grid_on = [](core::GridFrame grid, double a, double f,
                          std::optional<std::array<double, 7>> shift, std::string text) {
    grid.datum = core::GridDatum{a, f, shift, std::move(text), {}};
    return grid;
  };
  core::GridFrame plate{49.0050959, 8.4374477, 1, -200, 300};
  plate.mapping = core::GridMapping::EquidistantCylindrical;
  plate.lat_ts = 49.0050959;
  const double bessel_f = 1 / 299.1528128;
  const struct {
    std::string text;
    std::optional<core::GridFrame> grid;
    double latitude, longitude;
    std::string written;  // the georeference written again
    std::string not_applied = {};  // the warning after the altitude's
  } cases[] = {
      {"+proj=tmerc +a=6378137 +b=6378137 +lon_0=8.6121961962669307 +x_0=1.0621731827420435e-09 "
       "+y_0=-5572023.3775849724 +k=1.0 +units=m +nadgrids=@null +wktext +no_defs",
       grid_on({0, 8.6121961962669307, 1, 1.0621731827420435e-09, -5572023.3775849724},
               6378137, 0, std::nullopt, kSphere),
       50.054337635558575, 8.61219619626693,
       "+proj=tmerc +lat_0=0 +lon_0=8.61219619626693 +k=1 +x_0=0.0000000010621731827420435 "
       "+y_0=-5572023.377584972 +a=6378137 +b=6378137 +nadgrids=@null +units=m +wktext "
       "+no_defs"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +ellps=bessel "
       "+towgs84=598.1,73.7,418.2",
       grid_on({48, 11, 1, 0, 0}, 6377397.155, bessel_f,
               std::array<double, 7>{598.1, 73.7, 418.2, 0, 0, 0, 0},
               "+ellps=bessel +towgs84=598.1,73.7,418.2"),
       47.99909365317759, 10.999440188374907,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +ellps=bessel "
       "+towgs84=598.1,73.7,418.2 +units=m +no_defs"},
      {"+proj=eqc +lat_ts=49.0050959 +lat_0=49.0050959 +lon_0=8.4374477 +x_0=-200 +y_0=300 "
       "+datum=WGS84",
       plate, 49.002400954147646, 8.44018649991781,
       "+proj=eqc +lat_ts=49.0050959 +lat_0=49.0050959 +lon_0=8.4374477 +x_0=-200 +y_0=300 "
       "+datum=WGS84 +units=m +no_defs"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000 +ellps=bessel "
       "+nadgrids=BETA2007.gsb",
       grid_on({48, 11, 0.9999, 1000, -2000}, 6377397.155, bessel_f, std::nullopt,
               "+ellps=bessel"),
       std::nan(""), 0,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000 +ellps=bessel +units=m "
       "+nadgrids=BETA2007.gsb +no_defs",
       "the `<geoReference>` names the datum grid \"BETA2007.gsb\", which the reader cannot "
       "apply, so the map is placed on its ellipsoid without that shift: it may lie some "
       "hundred metres from where PROJ puts it with the grid"},
      // WGS84 as it always was.
      {"+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80 "
       "+towgs84=0,0,0,0,0,0,0",
       core::GridFrame{0, 9, 0.9996, 500000, 0}, 0, 4.511256115612801,
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m "
       "+ellps=GRS80 +towgs84=0,0,0,0,0,0,0 +no_defs"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +datum=WGS84 +towgs84=100,0,0", std::nullopt, 48, 11,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m "
       "+towgs84=100,0,0 +no_defs"},
      // A datum name PROJ shifts by its datum table's numbers, written out for readers that
      // take the name's ellipsoid alone; a shift of the text's own replaces the name's.
      {"+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +datum=OSGB36",
       [&] {
         core::GridFrame grid = grid_on(
             {49, -2, 0.9996012717, 400000, -100000}, 6377563.396,
             (6377563.396 - 6356256.910) / 6377563.396,
             std::array<double, 7>{446.448, -125.157, 542.06, 0.1502, 0.247, 0.8421, -20.4894},
             "+datum=OSGB36");
         grid.datum->spelled_text =
             "+ellps=airy +towgs84=446.448,-125.157,542.06,0.1502,0.247,0.8421,-20.4894";
         return grid;
       }(),
       std::nan(""), 0,
       "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +datum=OSGB36 "
       "+units=m +no_defs"},
      {"+proj=tmerc +lat_0=36 +lon_0=10 +datum=carthage +towgs84=1,2,3",
       grid_on({36, 10, 1, 0, 0}, 6378249.2, 1 / 293.4660212936269,
               std::array<double, 7>{1, 2, 3, 0, 0, 0, 0}, "+datum=carthage +towgs84=1,2,3"),
       std::nan(""), 0,
       "+proj=tmerc +lat_0=36 +lon_0=10 +k=1 +x_0=0 +y_0=0 +datum=carthage +towgs84=1,2,3 "
       "+units=m +no_defs"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +datum=potsdam", std::nullopt, 48, 11,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
       "the `<geoReference>` names the datum \"potsdam\", which the reader does not know, so "
       "the map is placed on WGS84 with the text's numbers: it may lie some hundred metres from "
       "where PROJ puts it"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +ellps=evrst30", std::nullopt, 48, 11,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m "
       "+ellps=evrst30 +no_defs",
       "the `<geoReference>` names the ellipsoid \"evrst30\", which the reader does not know, "
       "so the map is placed on WGS84 with the text's numbers: it may lie some hundred metres "
       "from where PROJ puts it"},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +pm=ferro", std::nullopt, 48, 11,
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +pm=ferro "
       "+no_defs",
       "the `<geoReference>` names the prime meridian \"ferro\", which the reader does not "
       "apply, so its longitudes are counted from Greenwich"},
  };
  for (const auto& c : cases) {
    const auto read = read_text(with_georeference(c.text));
    ASSERT_TRUE(read.ok()) << c.text << ": " << read.error().message();
    const core::MapMetadata& metadata = read->network.metadata;
    EXPECT_EQ(metadata.grid, c.grid) << c.text;
    if (!std::isnan(c.latitude)) {
      EXPECT_NEAR(metadata.origin.latitude, c.latitude, 1e-9) << c.text;
      EXPECT_NEAR(metadata.origin.longitude, c.longitude, 1e-9) << c.text;
    }
    EXPECT_EQ(georeference_text(metadata, {}).value(), c.written) << c.text;
    std::vector<std::string> said{kAltitude};
    if (!c.not_applied.empty()) said.push_back(c.not_applied);
    std::vector<std::string> warnings;
    for (const std::string& w : read->warnings) warnings.push_back(testing::without_place(w));
    EXPECT_EQ(warnings, said) << c.text;
  }
  // A datum PROJ refuses is no form the reader knows.
  for (const char* text : {"+proj=tmerc +lat_0=48 +lon_0=11 +ellps=bessel +towgs84=1,2",
                           "+proj=tmerc +lat_0=48 +lon_0=11 +R=-5", "+proj=tmerc +lon_0=11 +a=0"}) {
    EXPECT_EQ(proj_origin(text), std::nullopt) << text;
  }
}

TEST(ReadGeoreference, ProjParamsAreWholeNumbers) {
  const ProjTable table = proj_table("+a=1.5 b=-2e3 +c=INF d=0x10 e= f g=+7");
  EXPECT_EQ(proj_param(table, "a"), 1.5);
  EXPECT_EQ(proj_param(table, "b"), -2000);
  EXPECT_TRUE(std::isinf(*proj_param(table, "c")));
  EXPECT_EQ(proj_param(table, "d"), std::nullopt);
  EXPECT_EQ(proj_param(table, "e"), std::nullopt);
  EXPECT_EQ(proj_param(table, "f"), std::nullopt);
  EXPECT_EQ(proj_param(table, "g"), 7);
  EXPECT_EQ(proj_param(table, "missing"), std::nullopt);
}

TEST(ReadGeoreference, TheExportersUtmTextReadsBackItsOrigin) {
  const struct {
    double latitude, longitude;
    bool south;
  } cases[] = {{48.137, 11.575, false}, {-33.9, 8.4, true}};
  for (const auto& c : cases) {
    core::MapMetadata metadata;
    metadata.origin = core::GeoOrigin{c.latitude, c.longitude, 520};
    metadata.projection = core::Projection::Utm;
    const auto text = georeference_text(metadata, {});
    ASSERT_TRUE(text.ok());
    const ProjTable table = proj_table(*text);
    EXPECT_EQ(proj_param(table, "lon_0"), 9);  // zone 32
    EXPECT_EQ(*proj_param(table, "y_0") > 0, c.south);
    const auto read = read_text(with_georeference(*text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    const core::MapMetadata& got = read->network.metadata;
    EXPECT_NEAR(got.origin.latitude, c.latitude, 1e-9);
    EXPECT_NEAR(got.origin.longitude, c.longitude, 1e-9);
    EXPECT_EQ(got.origin.altitude, 0);
    EXPECT_EQ(got.projection, core::Projection::Utm);
    EXPECT_EQ(testing::without_place(read->warnings.at(0)), kAltitude);
    // Its grid kept, the read map is written on the same text.
    EXPECT_EQ(georeference_text(got, {}).value(), *text);
  }
}

TEST(ReadGeoreference, WhatIsSaidAboutTheOrigin) {
  const struct {
    std::string text;
    std::string warning;
    double latitude;
  } cases[] = {
      // CDATA with line breaks around the text, as netconvert writes it.
      {document("", "<geoReference><![CDATA[\n  +proj=tmerc +lat_0=48 +lon_0=11 +k=1 \n]]>"
                    "</geoReference>"),
       kAltitude, 48},
      {document(""),
       "the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0",
       0},
      {document("", "<geoReference/>"),
       "the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0",
       0},
      {with_georeference("+proj=tmerc +lat_0=91 +lon_0=0 +k=1 +x_0=0 +y_0=0"),
       unusable("\"+proj=tmerc +lat_0=91 +lon_0=0 +k=1 +x_0=0 +y_0=0\""), 0},
      {with_georeference("+proj=lcc"), unusable("\"+proj=lcc\""), 0},
      {with_georeference("\n+proj=\"x\"\\\n"), unusable("\"\\n+proj=\\\"x\\\"\\\\\\n\""), 0},
  };
  for (const auto& c : cases) {
    const auto read = read_text(c.text);
    ASSERT_TRUE(read.ok()) << read.error().message();
    ASSERT_EQ(read->warnings.size(), 1u) << c.text;
    EXPECT_EQ(testing::without_place(read->warnings[0]), c.warning) << c.text;
    EXPECT_EQ(read->network.metadata.origin.latitude, c.latitude);
  }
}

// What the reader applies as PROJ does but a user may not expect, and what it cannot place,
// each said after the altitude's warning; the header `<offset>` and the unit kept with the grid
// and written back.
TEST(ReadGeoreference, HowTheMapIsPlacedIsSaid) {
  const struct {
    std::string georeference;
    std::string offset;
    std::vector<std::string> said;  // after the altitude's warning; none: the map at (0, 0)
    std::string written = {};       // the georeference and offset written again
  } cases[] = {
      {"+proj=tmerc +lat_0=48 +lon_0=8.6 +lon_0=9.6", "",
       {"the `<geoReference>` gives `+lon_0` more than once; the map is placed by the first, "
        "`+lon_0=8.6`, as PROJ reads it, not by `+lon_0=9.6`"}},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +datum=WGS84 +units=us-ft", "",
       {"the `<geoReference>` states the file's coordinates in `+units=us-ft` (0.304800609601219 "
        "m each), so every export places the file's x and y as that unit, as PROJ does; the "
        "map's own lengths (lane widths, heights) stay the numbers the file writes"},
       "+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=us-ft +no_defs"},
      {"+lat_0=49 +lon_0=8", "",
       {"the `<geoReference>` names no projection (`+proj`), so PROJ refuses it; it is read as "
        "CARLA reads it, the map's (0, 0) at latitude 49, longitude 8 on WGS84, and every export "
        "places the map as it places a map made at that origin"}},
      {"+proj=utm +zone=32 +axis=wsu", R"(<offset x="500000" y="5330000" z="12" hdg="0.25"/>)",
       {},
       "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +axis=wsu "
       "+units=m +no_defs <offset hdg=0.25 x=500000 y=5330000 z=12>"},
      {"+proj=utm +zone=32", R"(<offset x="abc" y="5330000"/>)",
       {"the header `<offset>`'s `x` \"abc\" is no finite number, so it is read as 0"}},
  };
  for (const auto& c : cases) {
    const auto read = read_text(document(
        "", support::format("<geoReference><![CDATA[{}]]></geoReference>{}", c.georeference,
                            c.offset)));
    ASSERT_TRUE(read.ok()) << read.error().message();
    std::vector<std::string> said;
    for (const auto& w : read->warnings) {
      if (testing::without_place(w) != kAltitude) said.push_back(testing::without_place(w));
    }
    EXPECT_EQ(said, c.said) << c.georeference;
    if (c.written.empty()) continue;
    const auto header = header_record(read->network, {});
    ASSERT_TRUE(header.ok());
    std::string text = *header->children.at(0).cdata;
    if (const OdrElement* offset = header->child("offset")) {
      text += " <offset";
      for (const OdrAttribute& a : offset->attributes) {
        text += support::format(" {}={}", a.name, std::get<double>(a.value));
      }
      text += ">";
    }
    EXPECT_EQ(text, c.written) << c.georeference;
  }
  // Numbers that give the map no finite place: named, and the map at (0, 0) in its own metres.
  // A scale of 5e-8 does not map a metre about the grid's origin back within a metre: no place
  // either, though it names one (taken, the Lanelet2 export finds none for the map's points).
  for (const char* text : {"+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1e-9 +x_0=0 +y_0=0",
                           "+proj=tmerc +lat_0=48 +lon_0=11 +k=5e-8 +x_0=0 +y_0=0",
                           "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +R=1e300"}) {
    const auto read = read_text(with_georeference(text));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->warnings.size(), 1u) << text;
    EXPECT_EQ(testing::without_place(read->warnings[0]),
              support::format("the `<geoReference>` \"{}\" gives the map's points no finite "
                              "place on the earth (a scale or a radius out of range, which PROJ "
                              "refuses), so the map is placed at latitude 0, longitude 0 in its "
                              "own metres",
                              text));
    EXPECT_EQ(read->network.metadata.origin.latitude, 0);
    EXPECT_FALSE(read->network.metadata.grid.has_value());
  }
}

// A header `<offset>` that places the map nowhere on the earth is named, and the map placed at
// (0, 0) in its own metres with nothing of its georeference kept to be written again.
TEST(ReadGeoreference, AnOffsetThatPlacesTheMapNowhereIsNamed) {
  const struct {
    std::string georeference;
    std::string offset;
    std::string named;
  } cases[] = {
      {"+proj=utm +zone=32", R"(<offset x="1e300" y="5330000"/>)", "`x` \"1e300\""},
      {"+proj=utm +zone=32", R"(<offset x="500000" y="1e300"/>)", "`y` \"1e300\""},
      {"+proj=utm +zone=32", R"(<offset x="500000" y="5330000" z="1e300"/>)", "`z` \"1e300\""},
      {"+proj=utm +zone=32", R"(<offset x="500000" y="5330000" hdg="-1e300"/>)",
       "`hdg` \"-1e300\""},
      {"+proj=utm +zone=32", R"(<offset x="500000" y="1e300" z="1E+300"/>)",
       "`y` \"1e300\", `z` \"1E+300\""},
      // Past any place, though a number the map could carry: a height or a turn of 1e12
      // would place the map where its grid's origin lies, a trillion metres off in height.
      {"+proj=tmerc +lat_0=50 +lon_0=8.6 +k=1 +x_0=0 +y_0=0", R"(<offset z="1e12"/>)",
       "`z` \"1e12\""},
      {"+proj=tmerc +lat_0=50 +lon_0=8.6 +k=1 +x_0=0 +y_0=0", R"(<offset hdg="1e12"/>)",
       "`hdg` \"1e12\""},
      // Within the bound, but a northing the mapping does not invert.
      {"+proj=utm +zone=32", R"(<offset x="500000" y="900000000"/>)", "`y` \"900000000\""},
      // An easting 15,000 km out, beyond where the zone's grid maps back within a metre.
      {"+proj=utm +zone=32", R"(<offset x="1.5e7" y="5330000"/>)", "`x` \"1.5e7\""},
      {"+proj=tmerc +lat_0=50 +lon_0=8.6 +k=1 +x_0=0 +y_0=0", R"(<offset x="1.5e7"/>)",
       "`x` \"1.5e7\""},
      {"+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0", R"(<offset y="1e300"/>)",
       "`y` \"1e300\""},
      // A text the reader does not place is not kept to be written back with it.
      {"+proj=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3", R"(<offset z="1e300"/>)",
       "`z` \"1e300\""},
  };
  for (const auto& c : cases) {
    const auto read = read_text(document(
        "", support::format("<geoReference><![CDATA[{}]]></geoReference>{}", c.georeference,
                            c.offset)));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->warnings.size(), 1u) << c.offset;
    EXPECT_EQ(testing::without_place(read->warnings.at(0)),
              support::format("the header `<offset>` gives the map's points no finite place on "
                              "the earth ({}), so the map is placed at latitude 0, longitude 0 "
                              "in its own metres",
                              c.named))
        << c.offset;
    const core::MapMetadata& metadata = read->network.metadata;
    EXPECT_EQ(metadata.origin, (core::GeoOrigin{0, 0, 0})) << c.offset;
    EXPECT_FALSE(metadata.grid.has_value()) << c.offset;
    EXPECT_FALSE(metadata.unplaced.has_value()) << c.offset;
  }
  // An offset a bare origin does not use is named as not read, whatever its numbers.
  const auto bare = read_text(document(
      "", R"(<geoReference><![CDATA[+lat_0=49 +lon_0=8]]></geoReference><offset y="1e300"/>)"));
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->network.metadata.origin.latitude, 49);
  EXPECT_EQ(testing::without_place(bare->warnings.back()),
            "the header `<offset>` moves the map within the grid of its `<geoReference>`, and "
            "that names no projection (`+proj`), so it is not read");
}

// Every `<geoReference>` and `<offset>` the map is not placed by is named with its line: the
// map is placed by the header's first of each (or by a `<geoReference>` beside the header when
// the header has none).
TEST(ReadGeoreference, EveryGeoreferenceAndOffsetNotReadIsNamed) {
  const std::string first =
      "<geoReference><![CDATA[+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0]]>"
      "</geoReference>";
  const std::string second =
      "<geoReference><![CDATA[+proj=tmerc +lat_0=40 +lon_0=9 +k=1 +x_0=0 +y_0=0]]>"
      "</geoReference>";
  const std::string not_read =
      "the map is placed by the `<geoReference>` at line {}, so this one, \"+proj=tmerc "
      "+lat_0=40 +lon_0=9 +k=1 +x_0=0 +y_0=0\", is not read (line {}, geoReference)";
  const std::string offset_beside =
      "the `<offset>` stands beside the `<header>`, not inside it, and is not read: the map is "
      "placed without it (line 4, offset)";
  const struct {
    const char* name;
    std::string header;
    std::string beside;  // from the line after the header's
    double latitude;
    std::vector<std::string> said;  // besides the altitude and beside-the-header sentences
  } cases[] = {
      {"one inside, one beside", first, second, 48, {support::format(not_read, 3, 4)}},
      {"two inside", first + second, "", 48, {support::format(not_read, 3, 3)}},
      {"two beside", "", first + "\n" + second, 48, {support::format(not_read, 4, 5)}},
      // One without text says nothing, and is nothing to name.
      {"an empty one beside", first, "<geoReference/>", 48, {}},
      {"an offset beside", first, "<offset x=\"5\"/>", 48, {offset_beside}},
      {"two offsets", first + "<offset x=\"5\"/><offset x=\"7\"/>", "", 48,
       {"the header has more than one `<offset>`; the first, at line 3, is read, and this one is "
        "not (line 3, offset)"}},
      {"an offset and no georeference", "<offset x=\"5\" hdg=\"0.2\"/>", "", 0,
       {"the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0 "
        "(line 3, header)",
        "the header `<offset>` moves the map within the grid of its `<geoReference>`, and the "
        "document has none, so it is not read (line 3, offset)"}},
      // One that only turns the map still moves it.
      {"an offset that only turns and no georeference", "<offset hdg=\"0.2\"/>", "", 0,
       {"the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0 "
        "(line 3, header)",
        "the header `<offset>` moves the map within the grid of its `<geoReference>`, and the "
        "document has none, so it is not read (line 3, offset)"}},
      // An offset of nothing moves nothing.
      {"an offset of 0 and no georeference", "<offset x=\"0\" y=\"0\"/>", "", 0,
       {"the document has no `<geoReference>`, so the map is placed at latitude 0, longitude 0 "
        "(line 3, header)"}},
  };
  for (const auto& c : cases) {
    const auto read = read_text(document(c.beside, c.header));
    ASSERT_TRUE(read.ok()) << c.name;
    EXPECT_NEAR(read->network.metadata.origin.latitude, c.latitude, 1e-9) << c.name;
    std::vector<std::string> said;
    for (const std::string& w : read->warnings) {
      if (testing::without_place(w) == kAltitude || w.starts_with("the `<geoReference>` stands")) {
        continue;
      }
      said.push_back(w);
    }
    EXPECT_EQ(said, c.said) << c.name;
  }
}

// A `<geoReference>` written beside the `<header>` is read as the header's and named; the
// header's own wins over it.
TEST(ReadGeoreference, AGeoreferenceBesideTheHeaderIsRead) {
  const std::string beside =
      "<geoReference><![CDATA[+proj=tmerc +lat_0=48 +lon_0=11 +k=1 +x_0=0 +y_0=0]]>"
      "</geoReference>";
  const auto read = read_text(document(beside));
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->network.metadata.origin, (core::GeoOrigin{48, 11, 0}));
  EXPECT_EQ(read->warnings,
            (std::vector<std::string>{
                "the `<geoReference>` stands beside the `<header>`, not inside it, and is read "
                "as the header's (line 4, geoReference)",
                std::string(kAltitude) + " (line 4, geoReference)"}));
  const auto both = read_text(document(
      beside, "<geoReference><![CDATA[+proj=tmerc +lat_0=40 +lon_0=9 +k=1 +x_0=0 +y_0=0]]>"
              "</geoReference>"));
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->network.metadata.origin, (core::GeoOrigin{40, 9, 0}));
  // The altitude, and the one beside named as not read.
  EXPECT_EQ(both->warnings.size(), 2u);
}

TEST(ReadGeoreference, ACallersOriginWinsSilently) {
  ReadOptions options;
  options.origin = ReadOrigin{core::GeoOrigin{10, 20, 30}, core::Projection::Mgrs, std::nullopt};
  const auto read = read_opendrive_document(
      with_georeference("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0"), options);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->network.metadata.origin, (core::GeoOrigin{10, 20, 30}));
  EXPECT_EQ(read->network.metadata.projection, core::Projection::Mgrs);
  EXPECT_TRUE(read->warnings.empty());
}

TEST(ReadGeoreference, TheFirstRoadsRuleFixesTheTrafficSide) {
  using testing::straight_road;
  const std::string roads = straight_road("1", 0, "rule=\"LHT\"") + straight_road("2", 10) +
                            straight_road("3", 20, "rule=\"RHT\"") +
                            straight_road("4", 30, "rule=\"LHT\"") +
                            straight_road("5", 40, "rule=\"RHT\"") +
                            straight_road("6", 50, "rule=\"both\"");
  ReadOptions options;
  options.origin = ReadOrigin{};
  const auto handed = read_opendrive_document(document(roads), options);
  ASSERT_TRUE(handed.ok()) << handed.error().message();
  EXPECT_EQ(handed->network.metadata.handedness, core::Handedness::LeftHand);
  EXPECT_EQ(handed->warnings,
            std::vector<std::string>{
                "the IR keeps to one side of the road: 2 roads state the opposite `rule` from "
                "the first and are read with the first's (line 6, road 3; line 8, road 5)"});
  const auto plain = read_opendrive_document(document(straight_road("1")), options);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->network.metadata.handedness, core::Handedness::RightHand);
  EXPECT_EQ(plain->network.metadata.sampling.max_segment_length, 2.0);
}

TEST(ReadGeoreference, TheHeadersNameOrNone) {
  const auto named = read_text(document("", "", "name=\" Town \""));
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->network.metadata.name, " Town ");
  const auto unnamed = read_text(document("", "", ""));
  ASSERT_TRUE(unnamed.ok());
  EXPECT_EQ(unnamed->network.metadata.name, std::nullopt);
}

}  // namespace
}  // namespace korvane::opendrive
