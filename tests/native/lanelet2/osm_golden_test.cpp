// A small Lanelet2 map converted through a local tangent plane at (48, 11, 0) and written as
// OSM XML must match the checked-in file byte for byte; tests/python loads that same file with
// the lanelet2 and osmium packages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "lanelet2/osm_conversion.hpp"
#include "lanelet2/osm_stream.hpp"
#include "lanelet2/osm_writer.hpp"
#include "support/number.hpp"
#include "support/text_pieces.hpp"

using namespace korvane::lanelet2;
using korvane::geo::LocalCartesianProjector;

namespace {

// A point carrying its own local coordinates as tags, for the readers to check against.
LaneletPoint tagged_point(PrimitiveId id, double x, double y, double z) {
  // The tags hold the plain local values while x, y and z go through the projector, so the file
  // carries both forms of every point.
  AttributeMap tags{{"local_x", korvane::support::shortest(x)},
                    {"local_y", korvane::support::shortest(y)},
                    {"local_z", korvane::support::shortest(z)}};
  return LaneletPoint::create(id, std::move(tags), x, y, z);
}

// All ids in this map are written out, down to the points, because they are part of the text that
// is compared. An id left to automatic numbering could change the file.
LineString path(PrimitiveId id, std::vector<LaneletPoint> points, AttributeMap tags) {
  return LineString::create(id, std::move(points), std::move(tags));
}

// Two lanes of 3.5 m side by side along +x sharing their middle bound, a traffic light with
// its stop line that both lanes refer to, and a parking area beside them.
void fill_two_lane_map(LaneletMap& map) {
  const AttributeMap solid{{"subtype", "solid"}, {"type", "line_thin"}};
  const AttributeMap dashed{{"subtype", "dashed"}, {"type", "line_thin"}};
  // The road climbs evenly by 1 in 100: z is 0.25 at x = 25 and 0.5 at x = 50. The stop line at x
  // = 45 therefore lies at 0.45.
  const LineString left = path(
      1101, {tagged_point(101, 0, 3.5, 0), tagged_point(102, 25, 3.5, 0.25),
             tagged_point(103, 50, 3.5, 0.5)},
      solid);
  // One object serves as right bound of the first lanelet and left bound of the second, so both
  // relations name way 1102.
  const LineString middle = path(
      1102, {tagged_point(104, 0, 0, 0), tagged_point(105, 25, 0, 0.25),
             tagged_point(106, 50, 0, 0.5)},
      dashed);
  const LineString right = path(
      1103, {tagged_point(107, 0, -3.5, 0), tagged_point(108, 25, -3.5, 0.25),
             tagged_point(109, 50, -3.5, 0.5)},
      solid);
  const LineString stop_line = path(
      1104, {tagged_point(110, 45, 3.5, 0.45), tagged_point(111, 45, -3.5, 0.45)},
      {{"type", "stop_line"}});
  const LineString light = path(
      1105, {tagged_point(112, 52, 5, 5.5), tagged_point(113, 52, 5.5, 5.5)},
      {{"height", "0.5"}, {"subtype", "red_yellow_green"}, {"type", "traffic_light"}});

  ParameterMap parameters;
  parameters["refers"] = {light};
  parameters["ref_line"] = {stop_line};
  const RegulatoryElement traffic_light = RegulatoryElement::create(
      0, 1301, {{"subtype", "traffic_light"}, {"type", "regulatory_element"}}, parameters);

  const AttributeMap road{{"location", "urban"},     {"one_way", "yes"},
                          {"participant:vehicle", "yes"}, {"speed_limit", "50"},
                          {"subtype", "road"},       {"type", "lanelet"}};
  const Lanelet first = Lanelet::create(1201, left, middle, road);
  const Lanelet second = Lanelet::create(1202, middle, right, road);
  // Both lanelets get the same element, so each has a member that refers to the one relation 1301.
  first.add_regulatory_element(traffic_light);
  second.add_regulatory_element(traffic_light);

  // The corner and far points are shared by both outer lines, which makes the ring close: (0, 10),
  // (20, 10), (20, 20), (0, 20) and back to (0, 10).
  const LaneletPoint corner = tagged_point(114, 0, 10, 0);
  const LaneletPoint far = tagged_point(116, 20, 20, 0);
  const LineString outer_a = path(
      1106, {corner, tagged_point(115, 20, 10, 0), far}, {{"type", "curbstone"}});
  const LineString outer_b = path(
      1107, {far, tagged_point(117, 0, 20, 0), corner}, {{"type", "curbstone"}});
  const Area parking = Area::create(1401, {outer_a, outer_b}, {},
                                    {{"subtype", "parking"}, {"type", "multipolygon"}});

  // Lines, points and the traffic light come in with these three. The ASSERT macros of GoogleTest
  // return from the function they stand in, so this helper has to return void.
  for (const Primitive& primitive : std::vector<Primitive>{first, second, parking}) {
    ASSERT_TRUE(map.add(primitive).ok());
  }
}

// Binary mode keeps line breaks as they are on every platform, which a comparison by bytes needs.
// A file that cannot be opened reads as an empty string and so shows up as a difference.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(OsmGolden, TwoLanesWithATrafficLightAndAnArea) {
  LaneletMap map;
  fill_two_lane_map(map);
  const OsmConversion c = lanelet_map_to_osm(map, LocalCartesianProjector({48, 11, 0}));
  ASSERT_TRUE(c.errors.empty()) << c.errors.front();
  const std::string written = korvane::support::join_pieces(write_osm_xml(c.document, false, false));
  const std::string golden_path = std::string(KORVANE_TEST_DATA_DIR) + "/lanelet2/two_lanes.osm";
  const std::string golden = read_file(golden_path);
  // Compared by hand instead of with EXPECT_EQ, so that a failure names a kept copy of the new
  // text rather than printing two whole documents.
  if (written != golden) {
    const std::string actual = korvane::fixtures::kept_copy("two_lanes.osm", written);
    ADD_FAILURE() << "differs from " << golden_path << "; the text written is in " << actual;
  }
}

TEST(OsmGolden, WrittenElementByElement) {
  LaneletMap map;
  fill_two_lane_map(map);
  // Gathers what the streaming writer puts out, so that this path is held to the same file as the
  // path through a whole document.
  korvane::support::StringSink sink;
  const OsmStreamOutcome streamed =
      write_lanelet_map_osm(map, LocalCartesianProjector({48, 11, 0}), sink, false, false);
  ASSERT_TRUE(streamed.errors.empty()) << streamed.errors.front();
  EXPECT_EQ(sink.take(),
            read_file(std::string(KORVANE_TEST_DATA_DIR) + "/lanelet2/two_lanes.osm"));
}
