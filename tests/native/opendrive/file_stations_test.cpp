// A Bezier road's records on the file's stations (s = t · length), and the records left out as
// they say nothing new: continuing cubic pieces and lines that run on.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "opendrive/file_stations.hpp"
#include "opendrive/merged_records.hpp"
#include "opendrive/odr_fixtures.hpp"
#include "opendrive/plan_view.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Point3;

// A quarter turn from (0, 0, 0) to (20, 20, 3) whose handles are of very unequal length, so
// that its parameter runs far from its arc length.
core::Bezier3 lopsided() {
  auto bezier = core::Bezier3::make({0, 0, 0}, {16, 0, 0}, {20, 18, 3}, {20, 20, 3}, 2.0);
  EXPECT_TRUE(bezier.ok());
  return *bezier;
}

TEST(FileStations, ABezierRoadIsWrittenOnItsParameter) {
  core::Map map;
  const core::Bezier3 bezier = lopsided();
  core::Road& road = add_road(map, "r", core::Curve{bezier});
  const FileStations stations = FileStations::of(road);
  ASSERT_FALSE(stations.same());
  const auto samples = core::Curve::sample(road.reference_line, 2.0);
  ASSERT_TRUE(samples.ok());
  const double length = samples->back().station;
  double farthest = 0;
  for (std::size_t i = 0; i < samples->size(); ++i) {
    const double t = static_cast<double>(i) / bezier.segments();
    EXPECT_NEAR(stations((*samples)[i].station), t * length, 1e-9) << i;
    farthest = std::max(farthest, std::abs(t * length - (*samples)[i].station));
  }
  EXPECT_GT(farthest, 0.5);  // the two stations do differ
  // Between samples: the file's station is that of the point s metres along the curve.
  for (const double s : {0.7, 5.3, 11.1, 19.9}) {
    EXPECT_NEAR(core::Bezier3::plan_length(bezier, 0, stations(s) / length), s, 1e-9) << s;
  }
  EXPECT_EQ(stations(-1), 0);
  EXPECT_EQ(stations(length + 1), length);

  // The heights are the Bezier's own cubic: a smoothstep from 0 to 3.
  const auto heights = stations.bezier_heights();
  ASSERT_TRUE(heights);
  for (const core::CurveSample& sample : *samples) {
    const double s = stations(sample.station);
    EXPECT_NEAR(heights->a + s * (heights->b + s * (heights->c + s * heights->d)), sample.point.z,
                1e-12);
  }
  EXPECT_EQ(heights->b, 0);
  EXPECT_NEAR(2 * heights->c + 3 * heights->d * length, 0, 1e-12);  // level at the end

  // A piece reaching a station keeps its value there on the file's station.
  const auto pieces = stations.pieces({{0, 1, 0.1, 0, 0}, {6, 1.6, 0, 0, 0}}, length);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].station, 0);
  EXPECT_NEAR(pieces[1].station, stations(6), 1e-12);
  EXPECT_NEAR(pieces[0].a + pieces[0].b * pieces[1].station, 1.6, 1e-12);
}

TEST(FileStations, OtherRoadsKeepTheMapsStations) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {40, 0, 0}));
  const FileStations stations = FileStations::of(road);
  EXPECT_TRUE(stations.same());
  EXPECT_EQ(stations(12.5), 12.5);
  EXPECT_FALSE(stations.bezier_heights());
  const std::vector<core::Poly3Piece> pieces{{0, 1, 2, 3, 4}, {5, 1, 0, 0, 0}};
  EXPECT_EQ(stations.pieces(pieces, 40), pieces);
}

TEST(FileStations, AConnectingRoadsRecordsAreKeyed) {
  core::Map map;
  core::Road& road = add_road(map, "r", core::Curve{lopsided()});
  core::Lane& lane = add_lane(map, road, core::Side::Right, 1);
  const double length = core::Curve::length(road.reference_line);
  lane.station_range = {0, length};
  lane.width = *core::WidthProfile::make({{0, 3}, {6, 3.5}, {length, 3.5}}, core::Taper::Linear);
  const FileStations stations = FileStations::of(road);
  const OpenDriveDocument document = export_document(map);
  const OdrElement& written = *nth(document.root, "road");
  const auto elevation = all(*nth(written, "elevationProfile"), "elevation");
  ASSERT_EQ(elevation.size(), 1u);
  EXPECT_NEAR(real(*elevation[0], "c"), 3 * 3 / (length * length), 1e-12);
  // The width reaches 3.5 m at the file's station of the map's 6 m; the knot at the end
  // covers nothing and is left out.
  const auto widths = all(*at(written, {"lanes", "laneSection", "right", "lane"}), "width");
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_NEAR(real(*widths[1], "sOffset"), stations(6), 1e-12);
  EXPECT_NEAR(real(*widths[0], "a") + real(*widths[0], "b") * stations(6), 3.5, 1e-12);
}

TEST(MergedRecords, ContinuingPiecesAreLeftOut) {
  struct Case {
    std::vector<core::Poly3Piece> pieces;
    std::size_t kept;
  };
  const std::vector<Case> cases = {
      {{{0, 0, 0.01, 0, 0}, {10, 0.1, 0.01, 0, 0}, {20, 0.2, 0.01, 0, 0}}, 1},
      {{{0, 0.05, 0, 0, 0}, {30, 0.05, 0, 0, 0}, {90, 0, 0, 0, 0}}, 2},
      // A cubic continued by its own re-expansion about 10.
      {{{0, 1, 0.5, 0.1, 0.01}, {10, 1 + 5 + 10 + 10, 0.5 + 2 + 3, 0.1 + 0.3, 0.01}}, 1},
      {{{0, 0, 0.01, 0, 0}, {10, 0.1, 0.0100005, 0, 0}}, 1},  // 5e-6 over 10 m
      {{{0, 0, 0.01, 0, 0}, {10, 0.1, 0.010002, 0, 0}}, 2},  // 2e-5 over 10 m
      {{{0, 0, 0, 0, 0}, {10, 0.1, 0, 0, 0}}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_continuations(c.pieces, 20).size(), c.kept) << c.pieces[1].station;
  }
}

TEST(MergedRecords, LinesThatRunOnAreJoined) {
  const core::Curve polyline{core::Polyline3{
      {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 1}, {20, 5, 1}, {25, 10, 0}, {30, 10.5, 0}}}};
  const auto samples = core::Curve::sample(polyline, 10.0);
  ASSERT_TRUE(samples.ok());
  auto records = plan_view_geometries(polyline, *samples, 0, 10.0);
  ASSERT_TRUE(records.ok());
  const auto joined = geometry_elements(with_lines_joined(*records));
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_DOUBLE_EQ(real(joined[0], "length"), 15);
  EXPECT_DOUBLE_EQ(real(joined[1], "s"), 15);
  EXPECT_NEAR(real(joined[1], "length"), 10 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(real(joined[2], "hdg"), std::atan2(0.5, 5), 1e-15);
  // Lines of one heading whose pieces do not meet (as a read file has them, 1.2 mm apart)
  // stay apart; those that meet are one.
  const auto line = [](double s, double x, double length) {
    return PlanRecord{.s = s, .x = x, .y = 0, .hdg = 0, .length = length, .shape = PlanLine{}};
  };
  EXPECT_EQ(with_lines_joined({line(0, 0, 10), line(10, 10.0012, 5)}).size(), 2u);
  EXPECT_EQ(with_lines_joined({line(0, 0, 10), line(10, 10.000001, 5)}).size(), 1u);
}

}  // namespace
}  // namespace korvane::opendrive
