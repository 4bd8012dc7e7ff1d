// The plain OSM export's driver: the projection, the root element, the ids and the errors.
#include <gtest/gtest.h>

#include <string>

#include "osm/osm_builder.hpp"
#include "osm/osm_export.hpp"
#include "osm/osm_fixtures.hpp"
#include "support/text_pieces.hpp"

namespace korvane::osm {
namespace {

using namespace testing;

// Exercises the export from map to XML text, together with the failures that can end it. Most
// tests start from this one-road map, whose projection and origin latitude they vary; five equal
// segments give it six vertices and so six nodes. osm_xml yields the text alone, while
// write_osm_export also yields the trace and keeps the text in pieces that have to be joined
// before searching. Failures are told apart by kind: a bad origin is a georeference error, a bad
// curve a geometry error.
core::Map one_road(core::Projection projection, double latitude) {
  core::Map map;
  map.metadata.projection = projection;
  map.metadata.origin = {latitude, 11, 500};
  core::Road& road = add_road(map, "a", dotted({0, 0, 0}, {10, 0, 0}, 5));
  add_lane(map, road, core::Direction::Forward);
  return map;
}

// Both entry points are tried on a map with nothing in it: the text is just the root element, and
// the trace names its format but has no files or links.
TEST(OsmExport, AnEmptyMapIsTheRootAlone) {
  const auto xml = osm_xml(core::Map{});
  ASSERT_TRUE(xml.ok());
  EXPECT_EQ(*xml,
            "<?xml version=\"1.0\"?>\n"
            "<osm version=\"0.6\" upload=\"false\" generator=\"korvane\">\n</osm>\n");
  const auto exported = write_osm_export(core::Map{});
  ASSERT_TRUE(exported.ok());
  EXPECT_EQ(exported->trace.format, "osm");
  EXPECT_TRUE(exported->trace.files.empty());
  EXPECT_TRUE(exported->trace.links.empty());
  EXPECT_FALSE(exported->trace.imported);
}

TEST(OsmExport, IdsCountDownFromMinusOneAndNothingSaysLanelet2) {
  core::Map map = one_road(core::Projection::LocalCartesian, 48);
  // Put there as bait: if the name were written, the search for it below would find it.
  map.metadata.name = "lanelet2";  // a name is not written
  const auto xml = osm_xml(map);
  ASSERT_TRUE(xml.ok());
  EXPECT_EQ(xml->find("lanelet2"), std::string::npos);
  // Six vertices, then the way.
  for (int id = -1; id >= -6; --id) {
    EXPECT_NE(xml->find("<node id=\"" + std::to_string(id) + "\""), std::string::npos) << id;
  }
  EXPECT_NE(xml->find("<way id=\"-7\">"), std::string::npos);
  // Six nodes and one way use up -1 to -7, so an id of -8 would mean something extra was made.
  EXPECT_EQ(xml->find("id=\"-8\""), std::string::npos);
  // In the order OSM tools read a file in (-1, -2, ...): the first node made comes first.
  for (int id = -1; id > -6; --id) {
    EXPECT_LT(xml->find("<node id=\"" + std::to_string(id) + "\""),
              xml->find("<node id=\"" + std::to_string(id - 1) + "\""))
        << id;
  }
}

TEST(OsmExport, MgrsMapsUseTheTangentPlaneAtTheOrigin) {
  const auto mgrs = osm_xml(one_road(core::Projection::Mgrs, 48));
  const auto local = osm_xml(one_road(core::Projection::LocalCartesian, 48));
  ASSERT_TRUE(mgrs.ok() && local.ok());
  EXPECT_EQ(*mgrs, *local);
}

TEST(OsmExport, UtmMapsArePlacedOnTheGridOfTheOriginsZone) {
  const auto exported = write_osm_export(one_road(core::Projection::Utm, 48));
  ASSERT_TRUE(exported.ok()) << exported.error().message();
  const std::string xml = support::join_pieces(exported->xml);
  // The road's start is the origin itself.
  EXPECT_NE(xml.find("<node id=\"-1\" lat=\"48\" lon=\"11\" />"), std::string::npos) << xml;
}

// The upper limit is exclusive, so 84 itself is refused, as is -80.5 below the lower end at -80.
// The same origins export without error on the tangent plane, which shows that the limit belongs
// to the UTM projection.
TEST(OsmExport, OriginsOutsideTheUtmBandCannotBeProjected) {
  for (const double latitude : {84.0, -80.5}) {
    const auto exported = write_osm_export(one_road(core::Projection::Utm, latitude));
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().kind, exports::ExportError::Kind::Georeference);
    EXPECT_EQ(exported.error().message(),
              "the map cannot be projected: Latitude " + std::string(latitude > 0 ? "84" : "-80.5") +
                  " is outside the UTM band; UPS is not supported");
    EXPECT_TRUE(osm_xml(one_road(core::Projection::LocalCartesian, latitude)).ok());
  }
}

TEST(OsmExport, ErrorTexts) {
  EXPECT_EQ(osm_projection_error(geo::ProjectionError::forward("Zone 0 is out of range")).message(),
            "the map cannot be projected: Zone 0 is out of range");
}

TEST(OsmExport, AGeometryErrorEndsTheExport) {
  core::Map map;
  // A polyline of a single point has no length or direction, so it cannot be sampled as a road.
  add_road(map, "bad", core::Curve{core::Polyline3{{{0, 0, 0}}}});
  const auto exported = write_osm_export(map);
  ASSERT_FALSE(exported.ok());
  EXPECT_EQ(exported.error().kind, exports::ExportError::Kind::Geometry);
}

}  // namespace
}  // namespace korvane::osm
