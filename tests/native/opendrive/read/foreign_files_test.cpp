// What other programs write and the reader reads as the file says: a lane offset that steps
// where a section starts, a piece of no length, a lane opening from nothing, pieces with
// millimetre joints, lane centres on an arc, direct junctions, links to what is not there,
// and the places every warning and error names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/validation/validate_map.hpp"
#include "opendrive/read/read_fixtures.hpp"
#include "support/cancellation.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::geometry;
using testing::read_text;

// The reference points into `read`, so `read` must outlive it; a temporary map would leave it
// dangling. A missing lane records a failure and gives back a shared empty list, so a caller's
// loop runs no rounds instead of touching a null pointer. A centreline that is not a polyline
// makes `std::get` throw.
const std::vector<core::Point3>& centre(const ReadMap& read, std::string_view lane) {
  const core::Lane* found = read.network.lanes.get(core::LaneId(lane));
  EXPECT_NE(found, nullptr) << lane;
  static const std::vector<core::Point3> none;
  if (found == nullptr) return none;
  return std::get<core::Polyline3>(found->centerline.shape).points;
}

// On a failed read the failure is recorded and an empty map returned, so the test goes on and its
// lookups find nothing. The message is built only when the expectation fails, so `error()` is not
// asked of a good read.
ReadMap read_ok(const std::string& body, double sampling = 2.0) {
  auto read = read_text(document(body), sampling);
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? std::move(read).value() : ReadMap{};
}

// The warnings that begin with `start`.
std::vector<std::string> warnings_starting(const ReadMap& read, std::string_view start) {
  std::vector<std::string> out;
  for (const std::string& w : read.warnings) {
    // The match is on the beginning because a warning opens with its count and ends with its
    // places: a prefix such as "29 plan-view" also checks the count.
    if (w.starts_with(start)) out.push_back(w);
  }
  return out;
}

// A width record is the cubic a + b·ds + c·ds² + d·ds³, with ds counted from `sOffset`. With c and
// d zero it is a straight taper: a = 0 and b = 0.175 gives 3.5 m after 20 m.
std::string width(double s, double a, double b = 0) {
  return support::format("<width sOffset=\"{}\" a=\"{}\" b=\"{}\" c=\"0\" d=\"0\"/>", s, a, b);
}

// The section holds the widthless centre lane 0 and the given right-hand lanes, whose ids must be
// negative. It has no end of its own: it runs to the next section's `s` or to the road's end.
std::string right_lanes(double s, const std::string& lanes) {
  return support::format(
      "<laneSection s=\"{}\"><center><lane id=\"0\" type=\"none\"/></center><right>{}</right>"
      "</laneSection>",
      s, lanes);
}

// `id` carries the side in its sign: negative lanes lie right of the reference line, with -1 next
// to it.
std::string driving(int id, const std::string& widths) {
  return support::format("<lane id=\"{}\" type=\"driving\">{}</lane>", id, widths);
}

TEST(ReadForeignFiles, ALaneOffsetThatStepsWhereASectionStartsHoldsFromThere) {
  // A 20 m road whose lane offset steps from 0 to 3.5 m at s = 10, where its second section
  // starts: the first section's lane runs at y = -1.75 all the way to s = 10.
  const ReadMap read = read_ok(
      "<road id=\"1\" length=\"20\" junction=\"-1\"><planView>" + geometry(0, 0, 0, 0, 20) +
      "</planView><lanes><laneOffset s=\"0\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<laneOffset s=\"10\" a=\"3.5\" b=\"0\" c=\"0\" d=\"0\"/>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + right_lanes(10, driving(-1, width(0, 3.5))) +
      "</lanes></road>");
  // A lane's number in its id runs on across the sections of a road, so `lane/1/0` is lane -1 of
  // the first section and `lane/1/1` is lane -1 of the second. Were the step blended in ahead of s
  // = 10, the last points here would leave -1.75.
  for (const core::Point3& p : centre(read, "lane/1/0")) {
    EXPECT_NEAR(p.y, -1.75, 1e-9) << p.x;
    EXPECT_LE(p.x, 10 + 1e-9);
  }
  // The offset of 3.5 m less half the lane's 3.5 m puts the second centreline at 3.5 - 1.75 =
  // 1.75.
  for (const core::Point3& p : centre(read, "lane/1/1")) EXPECT_NEAR(p.y, 1.75, 1e-9) << p.x;
}

TEST(ReadForeignFiles, APieceOfNoLengthIsLeftOutWithAWarning) {
  // `geometry` takes s, x, y, heading and length. The middle piece is 1.1e-13 m long, far below
  // the 1e-9 m limit, and the third starts at the same s and x, so leaving the middle one out
  // opens no gap.
  const ReadMap read = read_ok(
      "<road id=\"7\" length=\"20\" junction=\"-1\"><planView>" + geometry(0, 0, 0, 0, 10) +
      geometry(10, 10, 0, 0, 1.1e-13) + geometry(10, 10, 0, 0, 10) + "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>");
  const core::Road* road = read.network.roads.get(core::RoadId("road/7"));
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(std::get<core::CompositeCurve>(road->reference_line.shape).pieces.size(), 2u);
  EXPECT_EQ(warnings_starting(read, "1 plan-view piece of no length"),
            std::vector<std::string>{"1 plan-view piece of no length (1e-9 m or less) is left "
                                     "out (line 4, road 7 at s=10)"});
}

TEST(ReadForeignFiles, ALaneOpeningFromNothingIsZeroWideWhereTheFileSaysSo) {
  // Lane -1 opens from 0 to 3.5 m over the road; lane -2 beside it keeps 3 m.
  const ReadMap read = read_ok(
      "<road id=\"1\" length=\"20\" junction=\"-1\"><planView>" + geometry(0, 0, 0, 0, 20) +
      "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 0, 0.175)) + driving(-2, width(0, 3))) +
      "</lanes></road>");
  const core::Lane* outer = read.network.lanes.get(core::LaneId("lane/1/1"));
  ASSERT_NE(outer, nullptr);
  // The left boundary of lane -2 is the outer edge of lane -1, so it shows that lane's width
  // directly: y is 0 at the start and -(0.175 · 20) = -3.5 at the end.
  const auto& inner_edge = std::get<core::Polyline3>(outer->left_boundary.shape).points;
  EXPECT_NEAR(inner_edge.front().y, 0, 1e-12);
  EXPECT_NEAR(inner_edge.back().y, -3.5, 1e-12);
  // A lane that is zero wide at one end only must not be reported as widened to the floor.
  EXPECT_TRUE(warnings_starting(read, "a lane width is greater than zero").empty());
  // A lane no wider than the floor anywhere keeps the floor (a tenth of a millimetre, so
  // that the lanes outside it stay within a millimetre of the file's).
  const ReadMap thin = read_ok(
      "<road id=\"1\" length=\"20\" junction=\"-1\"><planView>" + geometry(0, 0, 0, 0, 20) +
      "</planView><lanes>" + right_lanes(0, driving(-1, width(0, 0))) + "</lanes></road>");
  EXPECT_NEAR(std::get<core::Polyline3>(
                  thin.network.lanes.get(core::LaneId("lane/1/0"))->right_boundary.shape)
                  .points.front()
                  .y,
              -1e-4, 1e-12);
}

TEST(ReadForeignFiles, MillimetreJointsNeverAddUp) {
  // 30 pieces of 1 m along +x, each starting 5 mm beyond where the one before ends.
  std::string pieces;
  // Stations advance by 1 m and x by 1.005 m, so each joint has a gap of 5 mm. Were each piece
  // moved to the end of the one before, the shifts would sum to 29 · 0.005 = 0.145 m at the last
  // piece.
  for (int k = 0; k < 30; ++k) pieces += geometry(k, k * 1.005, 0, 0, 1);
  const ReadMap read = read_ok(
      "<road id=\"1\" length=\"30\" junction=\"-1\"><planView>" + pieces + "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>");
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  ASSERT_NE(road, nullptr);
  const auto& read_pieces = std::get<core::CompositeCurve>(road->reference_line.shape).pieces;
  ASSERT_EQ(read_pieces.size(), 30u);
  // Every piece where the file puts it: the last starts at 29.145, not 29.
  EXPECT_DOUBLE_EQ(core::Curve::start(read_pieces.back()).x, 29 * 1.005);
  // Thirty pieces have 29 joints, and all of them go into one warning.
  const auto joints = warnings_starting(read, "29 plan-view pieces start away");
  ASSERT_EQ(joints.size(), 1u);
  // The first three places are written out and the others only counted: 29 - 3 = 26.
  EXPECT_TRUE(joints[0].ends_with("(line 4, road 1, 0.0050 m at s=1; line 4, road 1, 0.0050 m "
                                  "at s=2; line 4, road 1, 0.0050 m at s=3; 26 more places)"))
      << joints[0];
  // The joints are the file's: the map keeps them and does not refuse itself for them.
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadForeignFiles, LaneCentresLieOnTheFilesArc) {
  // A quarter circle of radius 5 m turning left, lanes of 3 m on both sides.
  const double length = 2 * std::atan(1.0) * 5;
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"{}\" junction=\"-1\"><planView><geometry s=\"0\" x=\"0\" "
      "y=\"-5\" hdg=\"0\" length=\"{}\"><arc curvature=\"0.2\"/></geometry></planView>"
      "<lanes><laneSection s=\"0\"><left><lane id=\"2\" type=\"driving\">{}</lane><lane "
      "id=\"1\" type=\"driving\">{}</lane></left><center><lane id=\"0\" type=\"none\"/>"
      "</center><right><lane id=\"-1\" type=\"driving\">{}</lane><lane id=\"-2\" "
      "type=\"driving\">{}</lane></right></laneSection></lanes></road>",
      length, length, width(0, 1), width(0, 3), width(0, 3), width(0, 3)));
  // Centred on the origin: lane -1 at radius 6.5, -2 at 9.5, 1 at 3.5, 2 at 1.5.
  const double radii[] = {6.5, 9.5, 3.5, 1.5};
  // Lanes are numbered from the right side outwards and then the left side outwards, hence -1, -2,
  // 1, 2. The arc has radius 1 / 0.2 = 5, and a left turn puts the left lanes inside: lane 1 spans
  // radii 5 to 2 with its centre at 3.5, and lane 2, 1 m wide, spans 2 to 1 with its centre at
  // 1.5.
  for (int lane = 0; lane < 4; ++lane) {
    const auto& points = centre(read, support::format("lane/1/{}", lane));
    // An empty centreline would let the loop below pass without checking a point.
    ASSERT_FALSE(points.empty());
    for (const core::Point3& p : points) {
      // The arc starts at (0, -5) heading along +x, so its centre is the origin and the distance
      // from there is the radius. The millimetre allowed is tight: a chord spanning 0.4 rad at
      // radius 9.5 sags about 0.19 m, so a point on such a chord would fail.
      EXPECT_NEAR(std::hypot(p.x, p.y), radii[lane], 1e-3) << "lane " << lane << " at " << p.x;
    }
  }
}

TEST(ReadForeignFiles, WarningsAreOneLinePerKindWithTheirPlaces) {
  // Three roads of an unknown type on three lines: one line, the count and the places.
  std::string roads;
  for (int k = 1; k <= 4; ++k) {
    roads += support::format(
        "<road id=\"{}\" length=\"10\" junction=\"-1\"><type s=\"0\" type=\"townArterial\"/>"
        "<planView>{}</planView><lanes>{}</lanes></road>\n",
        k, geometry(0, 0, 10.0 * k, 0, 10), right_lanes(0, driving(-1, width(0, 3.5))));
  }
  const ReadMap read = read_ok(roads);
  EXPECT_EQ(warnings_starting(read, "the IR has five road types"),
            std::vector<std::string>{
                "the IR has five road types, so 4 roads of type TownArterial are read as town "
                "(line 4, road 1; line 5, road 2; line 6, road 3; 1 more place)"});
  // With the file's name.
  ReadOptions options;
  // The source name only goes before the places in a warning; the document itself is still read
  // from the string.
  options.source = "town.xodr";
  const auto named = read_opendrive_document(document(roads), options);
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->warnings.front(),
            "the document has no `<geoReference>`, so the map is placed at latitude 0, "
            "longitude 0 (town.xodr: line 3, header)");
}

TEST(ReadForeignFiles, ErrorsNameTheirLineAndElement) {
  // The road has no lanes either, but the curvature is what must be reported. The text "inf" is
  // refused as not finite and not carried into the geometry.
  const auto read = read_text(document(
      "<road id=\"1\" length=\"10\" junction=\"-1\"><planView>" +
      std::string("<geometry s=\"0\" x=\"0\" y=\"0\" hdg=\"0\" length=\"10\"><arc "
                  "curvature=\"inf\"/></geometry>") +
      "</planView></road>"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(),
            "the document is not OpenDRIVE: line 4: the curvature of <arc> is \"inf\", which is "
            "not a finite number (line 4, road 1)");
  // `located` puts the file's name into the closing place only; the wording before it is the same
  // as that of `message`.
  EXPECT_EQ(read.error().located("town.xodr"),
            "the document is not OpenDRIVE: line 4: the curvature of <arc> is \"inf\", which is "
            "not a finite number (town.xodr: line 4, road 1)");
}

TEST(ReadForeignFiles, LinksToWhatIsNotThereAreDroppedWithAWarning) {
  const std::string road_one =
      "<road id=\"1\" length=\"10\" junction=\"-1\"><link><successor elementType=\"road\" "
      "elementId=\"9\" contactPoint=\"start\"/></link><planView>" +
      geometry(0, 0, 0, 0, 10) + "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>\n";
  const std::string road_two =
      "<road id=\"2\" length=\"10\" junction=\"5\"><planView>" + geometry(0, 10, 0, 0, 10) +
      "</planView><lanes>" + right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>\n";
  // The first lane link joins lanes that exist; the second starts from lane -3, which road 1 does
  // not have.
  const std::string junction =
      "<junction id=\"5\"><connection id=\"0\" incomingRoad=\"1\" connectingRoad=\"2\" "
      "contactPoint=\"start\"><laneLink from=\"-1\" to=\"-1\"/><laneLink from=\"-3\" "
      "to=\"-1\"/></connection></junction>";
  const ReadMap read = read_ok(road_one + road_two + junction);
  EXPECT_EQ(warnings_starting(read, "1 road link names a road"),
            std::vector<std::string>{"1 road link names a road the document does not describe, "
                                     "and is read as leading nowhere (line 4, road 1 to 9)"});
  EXPECT_EQ(warnings_starting(read, "1 lane link names a lane"),
            std::vector<std::string>{"1 lane link names a lane the document does not describe, "
                                     "and is dropped (line 6, junction 5, connection 0, lane -3 "
                                     "to lane -1)"});
  // Only the link from -1 to -1 becomes a connection: a bad lane link is dropped by itself and
  // does not take its neighbour along.
  EXPECT_EQ(read.network.connections.size(), 1u);
}

TEST(ReadForeignFiles, ADirectJunctionKeepsItsConnections) {
  // A direct junction has no connecting road: `linkedRoad` names the road to go on to, and both
  // roads carry junction -1 because neither lies inside it.
  const std::string roads =
      "<road id=\"1\" length=\"10\" junction=\"-1\"><link><successor elementType=\"junction\" "
      "elementId=\"5\"/></link><planView>" +
      geometry(0, 0, 0, 0, 10) + "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>\n" +
      "<road id=\"2\" length=\"10\" junction=\"-1\"><link><predecessor elementType=\"junction\" "
      "elementId=\"5\"/></link><planView>" +
      geometry(0, 10, 0, 0, 10) + "</planView><lanes>" +
      right_lanes(0, driving(-1, width(0, 3.5))) + "</lanes></road>\n" +
      "<junction id=\"5\" type=\"direct\"><connection id=\"0\" incomingRoad=\"1\" "
      "linkedRoad=\"2\" contactPoint=\"start\"><laneLink from=\"-1\" to=\"-1\"/></connection>"
      "</junction>";
  const ReadMap read = read_ok(roads);
  ASSERT_EQ(read.network.connections.size(), 1u);
  // The movement goes straight from road 1's lane to road 2's, with no junction lane between them.
  const core::LaneConnection& movement = *read.network.connections.begin();
  EXPECT_EQ(movement.from.lane, core::LaneId("lane/1/0"));
  EXPECT_EQ(movement.to.lane, core::LaneId("lane/2/0"));
}

TEST(ReadForeignFiles, OlderSpellingsAndLeftOutNumbersReadWithTheirDefaults) {
  // The `<paramPoly3/>` has no coefficients. With all of them zero its curve never leaves its
  // start, so it counts as a piece of no length although its `length` says 5. The bare
  // `<elevation/>` must not stop the read either.
  const ReadMap read = read_ok(
      "<road id=\"1\" length=\"10\" junction=\"-1\"><planView>" +
      std::string("<geometry s=\"0\" x=\"0\" y=\"0\" hdg=\"0\" length=\"10\"><line/></geometry>"
                  "<geometry s=\"10\" x=\"10\" y=\"0\" hdg=\"0\" length=\"5\"><paramPoly3/>"
                  "</geometry>") +
      "</planView><elevationProfile><elevation/></elevationProfile><lanes>" +
      right_lanes(0, "<lane id=\"-1\" type=\"sidewalk\">" + width(0, 2) +
                         "<height sOffset=\"0\" heightInner=\"0.12\" heightOuter=\"0.15\"/>"
                         "</lane>") +
      "</lanes></road>");
  const core::Lane* walk = read.network.lanes.get(core::LaneId("lane/1/0"));
  ASSERT_NE(walk, nullptr);
  // The spellings `heightInner` and `heightOuter` must fill the same two numbers of the one height
  // knot.
  ASSERT_EQ(walk->height.knots.size(), 1u);
  EXPECT_DOUBLE_EQ(walk->height.knots[0].inner, 0.12);
  EXPECT_DOUBLE_EQ(walk->height.knots[0].outer, 0.15);
  EXPECT_EQ(warnings_starting(read, "1 plan-view piece of no length").size(), 1u);
}

TEST(ReadForeignFiles, AStopAskedForEndsTheRead) {
  // The callback says yes whenever it is asked. `options` keeps only a pointer, so `stop` has to
  // live until the read returns.
  support::Cancellation stop([] { return true; }, 1);
  ReadOptions options;
  options.cancellation = &stop;
  const auto read = read_opendrive_document(
      document("<road id=\"1\" length=\"10\" junction=\"-1\"><planView>" +
               geometry(0, 0, 0, 0, 10) + "</planView></road>"),
      options);
  ASSERT_FALSE(read.ok());
  // The kind lets a caller tell a stop it asked for from a document that cannot be read.
  EXPECT_EQ(read.error().kind, OpenDriveReadError::Kind::Stopped);
}

}  // namespace
}  // namespace korvane::opendrive
