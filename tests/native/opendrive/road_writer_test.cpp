// Road records: plan view of every curve kind, the collapsed elevation profile, lateral
// profile, lane offsets, links and type.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string_view>
#include <vector>

#include "opendrive/odr_fixtures.hpp"
#include "opendrive/plan_view.hpp"
#include "opendrive/road_writer.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Point3;

// Checks how roads become plan view, elevation, lateral profile, lane and link records. The plan
// view tests mostly go through geometries_of, which samples a curve at this step and hands both
// curve and samples to the writer; the elevation test feeds hand-made samples straight to
// elevation_records. The remaining tests build a map, export it whole and read attributes from the
// element tree, whose elements are borrowed from the document and live as long as it does. One
// last case expects the export to fail.
constexpr double kStep = 2.0;

// Runs one curve through sampling and plan view conversion without building a map. The same step
// goes to both calls. The checks are EXPECT because the ASSERT macros cannot be used in a function
// that returns a value.
std::vector<OdrElement> geometries_of(const core::Curve& curve) {
  auto samples = core::Curve::sample(curve, kStep);
  EXPECT_TRUE(samples.ok());
  auto view = plan_view_geometries(curve, *samples, 0, kStep);
  EXPECT_TRUE(view.ok());
  return geometry_elements(view->records);
}

TEST(PlanView, AStraightRoadRisingFiveMetres) {
  core::Map map;
  add_road(map, "r", line({0, 0, 0}, {100, 0, 5}));
  const OpenDriveDocument document = export_document(map);
  const OdrElement& road = present(nth(document.root, "road"));
  // The length is measured in plan: 100, not the 100.12 or so of the sloping line itself.
  EXPECT_DOUBLE_EQ(real(road, "length"), 100);
  const auto geometry = all(present(nth(road, "planView")), "geometry");
  ASSERT_EQ(geometry.size(), 1u);
  EXPECT_DOUBLE_EQ(real(*geometry[0], "hdg"), 0);
  EXPECT_DOUBLE_EQ(real(*geometry[0], "length"), 100);
  EXPECT_NE(nth(*geometry[0], "line"), nullptr);
  const auto elevation = all(present(nth(road, "elevationProfile")), "elevation");
  ASSERT_EQ(elevation.size(), 1u);
  EXPECT_DOUBLE_EQ(real(*elevation[0], "a"), 0);
  // The grade is rise over plan length, 5 / 100 = 0.05, and being constant it needs one elevation
  // record however many samples the road has.
  EXPECT_NEAR(real(*elevation[0], "b"), 0.05, 1e-15);
}

TEST(PlanView, APolylineGivesOneLinePerSamplePair) {
  const core::Curve polyline{core::Polyline3{{{0, 0, 0}, {10, 0, 0}, {10, 7, 1}}}};
  const auto samples = core::Curve::sample(polyline, kStep);
  const auto records = geometries_of(polyline);
  // A polyline is written from its samples, not its vertices, so n samples give n - 1 line
  // records.
  ASSERT_EQ(records.size(), samples->size() - 1);
  double total = 0;
  for (const OdrElement& g : records) total += real(g, "length");
  // Only plan length counts: 10 along x plus 7 along y is 17, and the 1 m rise on the second leg
  // adds nothing.
  EXPECT_NEAR(total, 17, 1e-12);
  EXPECT_NEAR(real(records.back(), "hdg"), M_PI / 2, 1e-12);
}

TEST(PlanView, ACompositeStartsEachPieceAtItsStation) {
  // The arc starts where the line ends, at (30, 0). Each piece keeps its own exact shape, so two
  // records are expected instead of one per sample pair, the second with s and x both 30.
  auto composite = core::Curve::join(line({0, 0, 0}, {30, 0, 0}),
                                     core::Curve{core::Arc3{{30, 0, 0}, 0, 0.02, 25, 0}});
  ASSERT_TRUE(composite.ok());
  const auto records = geometries_of(*composite);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_DOUBLE_EQ(real(records[0], "s"), 0);
  EXPECT_NE(nth(records[0], "line"), nullptr);
  EXPECT_DOUBLE_EQ(real(records[1], "s"), 30);
  EXPECT_DOUBLE_EQ(real(records[1], "x"), 30);
  EXPECT_DOUBLE_EQ(real(present(nth(records[1], "arc")), "curvature"), 0.02);
  EXPECT_DOUBLE_EQ(real(records[1], "length"), 25);
}

TEST(PlanView, AClothoidIsOneSpiral) {
  const core::Curve clothoid{core::Clothoid3{{1, 2, 0}, 0.5, 0, 0.04, 40, 0}};
  const auto records = geometries_of(clothoid);
  // The curvature changes evenly from 0 to 0.04 over the curve, which one spiral can express, so
  // no chords are written.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_DOUBLE_EQ(real(records[0], "hdg"), 0.5);
  EXPECT_DOUBLE_EQ(real(present(nth(records[0], "spiral")), "curvEnd"), 0.04);
}

TEST(PlanView, ABeziersParamPoly3MeetsTheCurve) {
  auto bezier = core::Bezier3::make({5, -3, 0}, {25, 10, 1}, {40, -20, 2}, {60, 8, 3}, kStep);
  ASSERT_TRUE(bezier.ok());
  const auto records = geometries_of(core::Curve{*bezier});
  ASSERT_EQ(records.size(), 1u);
  const OdrElement& g = records[0];
  const OdrElement& poly = present(nth(g, "paramPoly3"));
  EXPECT_EQ(text(poly, "pRange"), "normalized");
  const double hdg = real(g, "hdg");
  // The polynomials give u and v in a frame at the record's x and y, turned by hdg. Each pair is
  // rotated back to map coordinates and compared with the Bezier at the same p, which works
  // because the normalized range runs from 0 to 1 like the curve's own parameter.
  for (const double p : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const double u = real(poly, "aU") + p * (real(poly, "bU") + p * (real(poly, "cU") +
                                                                     p * real(poly, "dU")));
    const double v = real(poly, "aV") + p * (real(poly, "bV") + p * (real(poly, "cV") +
                                                                     p * real(poly, "dV")));
    const Point3 expected = core::Bezier3::point_at(*bezier, p);
    EXPECT_NEAR(real(g, "x") + u * std::cos(hdg) - v * std::sin(hdg), expected.x, 1e-9) << p;
    EXPECT_NEAR(real(g, "y") + u * std::sin(hdg) + v * std::cos(hdg), expected.y, 1e-9) << p;
  }
  const auto lengths = core::Bezier3::segment_lengths(*bezier);
  // The record's length has to be the sum of the curve's own segment lengths. The start value 0.0
  // makes accumulate add in double; a plain 0 would cut every partial sum to an integer.
  EXPECT_DOUBLE_EQ(real(g, "length"), std::accumulate(lengths.begin(), lengths.end(), 0.0));
}

TEST(Elevation, CollapsesStraightGradesAndKeepsChanges) {
  // Builds samples for a road along x from pairs of station and height, so each case below states
  // just its height profile.
  const auto samples = [](std::vector<std::pair<double, double>> sz) {
    std::vector<core::CurveSample> out;
    for (const auto& [s, z] : sz) out.push_back(core::CurveSample{s, {s, 0, z}, {1, 0, 0}});
    return out;
  };
  EXPECT_EQ(elevation_records(samples({{0, 0}, {10, 0}, {20, 0}})).size(), 1u);
  EXPECT_EQ(elevation_records(samples({{0, 0}, {10, 1}, {20, 2}})).size(), 1u);
  // The grade is 0.1 up to station 10 and 0 after it. The change opens a second record there,
  // starting from the height reached, 1.
  const auto bent = elevation_records(samples({{0, 0}, {10, 1}, {20, 1}}));
  ASSERT_EQ(bent.size(), 2u);
  EXPECT_DOUBLE_EQ(bent[1].station, 10);
  EXPECT_DOUBLE_EQ(bent[1].a, 1);
  EXPECT_DOUBLE_EQ(bent[1].b, 0);
  // One sample has no neighbour to take a grade from, yet it must still give a record that holds
  // its height.
  const auto single = elevation_records(samples({{0, 4}}));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_DOUBLE_EQ(single[0].a, 4);
}

TEST(RoadRecord, LinksJunctionTypeAndProfiles) {
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {50, 0, 0}));
  // This is the one link set by hand. The links expected on road b come from the lane connections
  // added further down.
  a.link.predecessor = core::RoadEndpoint{core::RoadId("road/b"), core::End::End};
  a.superelevation =
      *core::Poly3Profile::make({{0, 0, 0, 0, 0}, {10, 0.01, 0, 0, 0}, {20, 0, 0, 0, 0}});
  a.lane_offset = core::Poly3Profile::constant(0.5);
  a.speed_limit = core::SpeedLimit{13.5};
  add_road(map, "b", line({-50, 0, 0}, {0, 0, 0}));
  const core::JunctionId j("junction/j");
  map.junctions.insert(j, core::Junction{j, std::nullopt, {}, {core::RoadId("road/b")},
                                          std::nullopt});
  // Roads are fetched by id once more roads have been added, and the reference a is not used after
  // that, so nothing here relies on a reference staying valid across an insert.
  map.roads.get_mut(core::RoadId("road/b"))->junction = core::JunctionId("junction/j");
  // Road c's lane enters b: the junction has a connection, so it is written and b is in it.
  const core::LaneId c1 = add_lane(map, add_road(map, "c", line({-100, 0, 0}, {-50, 0, 0})),
                                   core::Side::Right, 1)
                              .id;
  const core::LaneId b1 =
      add_lane(map, *map.roads.get_mut(core::RoadId("road/b")), core::Side::Right, 1).id;
  add_connection(map, c1, core::End::End, b1, core::End::Start, j);
  // a's lane is entered from b's: a movement through a's link, which is written with it.
  const core::LaneId a1 =
      add_lane(map, *map.roads.get_mut(core::RoadId("road/a")), core::Side::Right, 1).id;
  add_connection(map, b1, core::End::End, a1, core::End::Start, j);

  const OpenDriveDocument document = export_document(map);
  const OdrElement& ra = present(nth(document.root, "road", 0));
  const OdrElement& rb = present(nth(document.root, "road", 1));
  EXPECT_EQ(text(ra, "junction"), "-1");
  // Roads and junctions share one run of numbers: a, b and c take 0, 1 and 2, so the junction gets
  // 3. Road a, outside any junction, has -1.
  EXPECT_EQ(text(rb, "junction"), "3");
  EXPECT_EQ(text(ra, "rule"), "RHT");
  const OdrElement& link = present(nth(ra, "link"));
  ASSERT_EQ(link.children.size(), 1u);
  EXPECT_EQ(text(link.children[0], "elementId"), "1");
  EXPECT_EQ(text(link.children[0], "contactPoint"), "end");
  // b, linked to nothing in the map, is written linked to where its movements come from and
  // lead.
  const OdrElement& b_link = present(nth(rb, "link"));
  // The movement from c's end into b's start gives the predecessor, road 2 at its end. The
  // movement from b's end into a's start gives the successor, road 0 at its start.
  ASSERT_EQ(b_link.children.size(), 2u);
  EXPECT_EQ(b_link.children[0].name, "predecessor");
  EXPECT_EQ(text(b_link.children[0], "elementId"), "2");
  EXPECT_EQ(text(b_link.children[0], "contactPoint"), "end");
  EXPECT_EQ(b_link.children[1].name, "successor");
  EXPECT_EQ(text(b_link.children[1], "elementId"), "0");
  EXPECT_EQ(text(b_link.children[1], "contactPoint"), "start");
  EXPECT_DOUBLE_EQ(real(present(at(ra, {"type", "speed"})), "max"), 13.5);
  EXPECT_EQ(at(rb, {"type", "speed"}), nullptr);
  EXPECT_EQ(all(present(nth(ra, "lateralProfile")), "superelevation").size(), 3u);
  // Road b has no superelevation, speed limit or lane offset, and the matching elements are left
  // out instead of being written with zeros.
  EXPECT_EQ(nth(rb, "lateralProfile"), nullptr);
  EXPECT_DOUBLE_EQ(real(present(at(ra, {"lanes", "laneOffset"})), "a"), 0.5);
  EXPECT_EQ(at(rb, {"lanes", "laneOffset"}), nullptr);
  EXPECT_EQ(nth(ra, "objects"), nullptr);
  EXPECT_EQ(nth(ra, "signals"), nullptr);
}

// Records a hair past the start of their road or lane section (float noise of a file read) start
// there exactly, and a profile whose first piece starts later holds that piece's value from the
// start, as the map does: a reader finds a record in force at every station.
TEST(RecordStarts, EveryRecordStartsWhereItsRoadOrSectionDoes) {
  constexpr double kNoise = 3.5527136788005009e-15;
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {50, 0, 0}));
  // The second piece starts at the noise station and is moved to 0, where it replaces the first
  // piece. That leaves records at 0 and 20, both with value 0.25.
  a.lane_offset = *core::Poly3Profile::make(
      {{0, 1.7763568394002505e-15, 0, 0, 0}, {kNoise, 0.25, 0, 0, 0}, {20, 0.25, 0.01, 0, 0}});
  // The first piece starts at 10, so an added record at 0 carries its value 0.02 up to there.
  a.superelevation = *core::Poly3Profile::make({{10, 0.02, 0.001, 0, 0}});
  a.sections.front().station = kNoise;
  a.pavement.spans = {{kNoise, core::PavedSurface::Concrete}};
  core::Lane& lane = add_lane(map, a, core::Side::Right, 1);
  lane.station_range.first = kNoise;
  add_object(map, "sign", core::TrafficSignObject{"274"}, core::PointGeometry{{1e-12, -3, 0}},
             {lane.id});
  const OpenDriveDocument document = export_document(map);
  const OdrElement& road = present(nth(document.root, "road"));

  // One row per kind of record. The pointers lead into document, which must outlive the table;
  // station names the attribute that holds the start, "s" on the road or "sOffset" within the lane
  // section.
  struct Case {
    std::string_view what;
    std::vector<const OdrElement*> records;
    std::string_view station;
    std::vector<double> stations;
    std::vector<double> a;  // empty: not checked
  };
  const OdrElement& section = present(at(road, {"lanes", "laneSection"}));
  const OdrElement& lane_record = present(at(section, {"right", "lane"}));
  const std::vector<Case> cases = {
      {"laneOffset", all(present(nth(road, "lanes")), "laneOffset"), "s", {0, 20}, {0.25, 0.25}},
      {"superelevation", all(present(nth(road, "lateralProfile")), "superelevation"), "s", {0, 10},
       {0.02, 0.02}},
      {"laneSection", all(present(nth(road, "lanes")), "laneSection"), "s", {0}, {}},
      {"width", all(lane_record, "width"), "sOffset", {0}, {3.5}},
      {"material", all(lane_record, "material"), "sOffset", {0}, {}},
      {"signal", all(present(nth(road, "signals")), "signal"), "s", {0}, {}},
  };
  for (const Case& c : cases) {
    // Stops before the loop could index past the expected values, and also catches a leftover
    // noise record, which would show up as one record too many.
    ASSERT_EQ(c.records.size(), c.stations.size()) << c.what;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const OdrElement& record = *c.records[i];
      // Compared exactly: a start of 1e-12 or 3.6e-15 is what this test must reject, and a
      // tolerance such as 1e-9 would let it through.
      EXPECT_EQ(real(record, c.station), c.stations[i]) << c.what << " " << i;
      if (!c.a.empty()) {
        EXPECT_DOUBLE_EQ(real(record, "a"), c.a[i]) << c.what << " " << i;
      }
    }
  }
}

TEST(RoadRecord, ARoadWithoutSectionsFailsTheExport) {
  core::Map map;
  add_road(map, "a", line({0, 0, 0}, {50, 0, 0})).sections.clear();
  // Calls the builder directly with default options because the test needs the failed result and
  // its error message, not a finished document.
  const auto document = build_opendrive_document(map, {});
  ASSERT_FALSE(document.ok());
  EXPECT_EQ(document.error().message(), "a road has no lane section");
}

}  // namespace
}  // namespace korvane::opendrive
