// A Bezier road's records on the map's stations, the length along its curve (where every
// reader of the file puts a station of its paramPoly3), and the records left out as they say
// nothing new: continuing cubic pieces and lines that run on.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "opendrive/bezier_elevation.hpp"
#include "opendrive/merged_records.hpp"
#include "opendrive/odr_fixtures.hpp"
#include "opendrive/plan_view.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Point3;

// A quarter turn from (0, 0, 0) to (20, 20, 3) whose handles are of very unequal length, so
// that its parameter runs far from its length, and whose heights climb in a smoothstep of
// the parameter.
core::Bezier3 lopsided() {
  auto bezier = core::Bezier3::make({0, 0, 0}, {16, 0, 0}, {20, 18, 3}, {20, 20, 3}, 2.0);
  EXPECT_TRUE(bezier.ok());
  return *bezier;
}

TEST(BezierElevation, TheHeightsAreWrittenByTheLengthAlongTheCurve) {
  const core::Bezier3 bezier = lopsided();
  const std::vector<core::Poly3Piece> pieces = bezier_elevation(bezier);
  // No one cubic of the length is this cubic of the parameter.
  ASSERT_GT(pieces.size(), 1u);
  EXPECT_EQ(pieces.front().station, 0);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    EXPECT_GT(pieces[i].station, pieces[i - 1].station) << i;
  }
  const core::Poly3Profile written{pieces};
  // At every sample of the map and halfway between two, the map's station there (its
  // segments' lengths added up) gives the Bezier's height.
  const std::uint32_t n = bezier.segments();
  const auto samples = core::Curve::sample(core::Curve{bezier}, 2.0);
  ASSERT_TRUE(samples.ok());
  ASSERT_EQ(samples->size(), n + 1);
  double farthest = 0;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const core::CurveSample& sample = (*samples)[i];
    EXPECT_NEAR(core::Poly3Profile::value_at(written, sample.station), sample.point.z,
                kBezierHeightTolerance)
        << i;
    if (i == n) break;
    const double t = (i + 0.5) / n;
    const double s = sample.station + core::Bezier3::plan_length(bezier, double(i) / n, t);
    EXPECT_NEAR(core::Poly3Profile::value_at(written, s), core::Bezier3::point_at(bezier, t).z,
                kBezierHeightTolerance)
        << t;
    // The height at the parameter's share of the length, as the file kept it before.
    farthest = std::max(farthest, std::abs(core::Poly3Profile::value_at(
                                               written, t * samples->back().station) -
                                           core::Bezier3::point_at(bezier, t).z));
  }
  EXPECT_GT(farthest, 0.1);
  // Level at both ends, as the Bezier is.
  EXPECT_EQ(pieces.front().b, 0);
  const core::Poly3Piece& last = pieces.back();
  const double h = samples->back().station - last.station;
  EXPECT_NEAR(last.b + h * (2 * last.c + 3 * h * last.d), 0, 1e-9);
}

TEST(BezierElevation, AConnectingRoadsRecordsAreKeyedToItsLength) {
  core::Map map;
  const core::Bezier3 bezier = lopsided();
  core::Road& road = add_road(map, "r", core::Curve{bezier});
  core::Lane& lane = add_lane(map, road, core::Side::Right, 1);
  const double length = core::Curve::length(road.reference_line);
  lane.station_range = {0, length};
  lane.width = *core::WidthProfile::make({{0, 3}, {6, 3.5}, {length, 3.5}}, core::Taper::Linear);
  const OpenDriveDocument document = export_document(map);
  const OdrElement& written = *nth(document.root, "road");
  const OdrElement& geometry = *at(written, {"planView", "geometry"});
  EXPECT_DOUBLE_EQ(real(geometry, "length"), core::Bezier3::length(bezier));
  const auto elevation = all(*nth(written, "elevationProfile"), "elevation");
  const std::vector<core::Poly3Piece> heights = bezier_elevation(bezier);
  ASSERT_EQ(elevation.size(), heights.size());
  for (std::size_t i = 0; i < heights.size(); ++i) {
    EXPECT_EQ(real(*elevation[i], "s"), heights[i].station) << i;
    EXPECT_EQ(real(*elevation[i], "c"), heights[i].c) << i;
  }
  // The width reaches 3.5 m at the map's 6 m; the knot at the end covers nothing and is
  // left out.
  const auto widths = all(*at(written, {"lanes", "laneSection", "right", "lane"}), "width");
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_DOUBLE_EQ(real(*widths[1], "sOffset"), 6);
  EXPECT_NEAR(real(*widths[0], "a") + real(*widths[0], "b") * 6, 3.5, 1e-12);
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
  auto view = plan_view_geometries(polyline, *samples, 0, 10.0);
  ASSERT_TRUE(view.ok());
  const auto joined = geometry_elements(with_lines_joined(view->records));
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
