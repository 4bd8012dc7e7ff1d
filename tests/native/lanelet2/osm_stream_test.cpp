// The map written element by element must give the bytes and problems of the conversion to a
// whole document followed by the writer, whatever the map holds: problems, shared ids,
// polygons, areas, negative ids.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lanelet2/osm_conversion.hpp"
#include "lanelet2/osm_stream.hpp"
#include "lanelet2/osm_writer.hpp"
#include "lanelet2_fixtures.hpp"
#include "support/text_pieces.hpp"

using namespace korvane::lanelet2;
using namespace korvane::lanelet2::fixtures;
using korvane::geo::GeoPoint;
using korvane::geo::LocalPoint;
using korvane::geo::ProjectionError;
using korvane::geo::Projector;

namespace {

void add_all(LaneletMap& map, const std::vector<Primitive>& primitives) {
  for (const Primitive& primitive : primitives) ASSERT_TRUE(map.add(primitive).ok());
}

// A point the projector refuses, used by two ways and named by an element that also names a
// lanelet that is gone.
void problems(LaneletMap& map) {
  const LaneletPoint west = LaneletPoint::create(-5, {{"k", "v"}}, -1, 0, 0);
  ParameterMap parameters;
  parameters["refers"] = {west};
  {
    const Lanelet gone = straight_lanelet();
    parameters["yield"] = {gone.ref()};
  }
  add_all(map, {LineString::create(0, {west, point(1, 0, 2.5)}, {}),
                LineString::create(0, {point(1, 1), west}, {{"type", "virtual"}}),
                RegulatoryElement::create(1, 0, {}, parameters)});
}

// Ids shared across layers of one OSM kind: a polygon and a line string, a lanelet, an area
// and an element; negative ids before positive ones.
void shared_ids(LaneletMap& map) {
  const LineString bound = line({{0, 1}, {5, 1}}, 40);
  const Lanelet lanelet = Lanelet::create(-4, bound, line({{0, -1}, {5, -1}}), {{"a", "b"}});
  lanelet.set_centerline(line({{0, 0}, {5, 0}}, 41));
  const Area area =
      Area::create(-4, {line({{0, 9}, {1, 9}}, -40), line({{1, 9}, {0, 9}}, -41)}, {}, {});
  ParameterMap parameters;
  parameters["refers"] = {bound, lanelet.ref(), area.ref()};
  const RegulatoryElement element = RegulatoryElement::create(0, 7, {{"x", "<&\">"}}, parameters);
  lanelet.add_regulatory_element(element);
  add_all(map, {LaneletPoint::create(-9, {}, 0, 0, 0), lanelet, area, element,
                Polygon::create(40, points({{3, 3}, {4, 3}, {4, 4}}), {{"area", "no"}}),
                Lanelet::create(7, line({{9, 1}, {8, 1}}), line({{9, 0}, {8, 0}}), {})});
}

struct Case {
  const char* name;
  std::function<void(LaneletMap&)> fill;
};

}  // namespace

TEST(OsmStream, SameBytesAndProblemsAsTheWholeDocument) {
  const Case cases[] = {{"empty", [](LaneletMap&) {}}, {"problems", problems},
                        {"shared ids", shared_ids}};
  for (const Case& c : cases) {
    LaneletMap map;
    c.fill(map);
    const OsmConversion whole = lanelet_map_to_osm(map, PlaneProjector(100));
    for (const bool centimetres : {false, true}) {
      korvane::support::StringSink sink;
      const OsmStreamOutcome streamed =
          write_lanelet_map_osm(map, PlaneProjector(100), sink, true, centimetres, "gen");
      EXPECT_FALSE(streamed.stopped) << c.name;
      EXPECT_EQ(streamed.errors, whole.errors) << c.name;
      EXPECT_EQ(sink.take(), korvane::support::join_pieces(
                                 write_osm_xml(whole.document, true, centimetres, "gen")))
          << c.name;
    }
  }
}

TEST(OsmStream, ProblemsOfTheDocumentFollowTheConversionsOrder) {
  LaneletMap map;
  problems(map);
  korvane::support::StringSink sink;
  const OsmStreamOutcome streamed =
      write_lanelet_map_osm(map, PlaneProjector(100), sink, false, false);
  ASSERT_EQ(streamed.errors.size(), 5u);
  EXPECT_EQ(streamed.errors.front(), "Error projecting point with id -5: West of the plane");
  EXPECT_EQ(streamed.errors[2], "Way has a point that is not in the map!");
}

TEST(OsmStream, StopsWhenAsked) {
  LaneletMap map;
  shared_ids(map);
  korvane::support::Cancellation cancel([] { return true; }, 1);
  korvane::support::StringSink sink;
  const OsmStreamOutcome streamed =
      write_lanelet_map_osm(map, PlaneProjector(100), sink, false, false, "lanelet2", &cancel);
  EXPECT_TRUE(streamed.stopped);
  EXPECT_TRUE(streamed.errors.empty());
}
