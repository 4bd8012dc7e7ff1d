// Crosswalks landing on sidewalks: where their middle lines cut the sidewalks, the sidewalk
// pieces, the crosswalk lanelet from kerb to kerb and the walkways that join it to the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "lanelet2_export/road_furniture.hpp"
#include "lanelet2_export/walkway_cuts.hpp"
#include "lanelet2_export/walkway_folds.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using core::Direction;
using core::LaneType;

// road/main from x 0 to 100: a sidewalk (lane 0, y -5.5 to -3.5), a lane each way (1 and 2)
// and a sidewalk (lane 3, y 3.5 to 5.5); a crosswalk "mid" over x 40 to 44 and one "end" over
// x 96 to 100, each band reaching 0.3 m onto the sidewalks, its edges drawn from +y to -y.
core::Map street() {
  core::Map map = coarse_map();
  add_road(map, "main");
  std::vector<core::LaneId> lanes{
      add_lane(map, "main", {.left_edge = -1, .left_y = -3.5, .right_y = -5.5,
                             .type = LaneType::Sidewalk}),
      add_lane(map, "main", {.left_edge = 0, .left_y = 0, .right_y = -3.5}),
      add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0,
                             .direction = Direction::Backward}),
      add_lane(map, "main", {.left_edge = 2, .left_y = 5.5, .right_y = 3.5,
                             .type = LaneType::Sidewalk})};
  for (const auto& [name, x] : {std::pair{"mid", 40.0}, std::pair{"end", 96.0}}) {
    add_object(map, name, core::CrosswalkObject{},
               core::BandGeometry{line({x, 3.8, 0}, {x, -3.8, 0}),
                                  line({x + 4, 3.8, 0}, {x + 4, -3.8, 0})},
               lanes);
  }
  return map;
}

const core::LaneId kRight("lane/main/0");
const core::LaneId kLeft("lane/main/3");

TEST(Lanelet2Walkways, BandsCutTheSidewalksUnderTheirMiddleLines) {
  const core::Map map = street();
  auto found = find_walkway_cuts(map, map.metadata.sampling.max_segment_length);
  ASSERT_TRUE(found.ok());
  const WalkwayCuts& cuts = found.value();
  // Each sidewalk is cut once under each band, under its middle line.
  for (const core::LaneId& lane : {kRight, kLeft}) {
    std::vector<double> xs;
    for (const SidewalkCut& cut : cuts.by_lane.at(lane)) {
      xs.push_back(std::round(cut.centre.point.x * 1e6) / 1e6);
      EXPECT_FALSE(cut.at_end);
      EXPECT_NEAR(cut.left.point.x, cut.right.point.x, 1e-9);
      EXPECT_FALSE(cut.left.sample.has_value());
    }
    EXPECT_EQ(xs, (std::vector<double>{42, 98})) << lane.text();
  }
  // The edges and the middle line start on the left sidewalk, whose kerb is its right
  // boundary, and end on the right one, whose kerb is its left.
  const std::vector<CrosswalkLanding>& mid = cuts.by_crosswalk.at(core::ObjectId::named("mid"));
  ASSERT_EQ(mid.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(std::tuple(mid[0].lanes[k], mid[0].at_edge_start, mid[0].kerb_left[k]),
              std::tuple(kLeft, true, false));
    EXPECT_EQ(std::tuple(mid[1].lanes[k], mid[1].at_edge_start, mid[1].kerb_left[k]),
              std::tuple(kRight, false, true));
  }
  EXPECT_EQ(std::tuple(mid[0].middle_lane, mid[0].middle_kerb_left), std::tuple(kLeft, false));
  EXPECT_EQ(std::tuple(mid[1].middle_lane, mid[1].middle_kerb_left), std::tuple(kRight, true));
  EXPECT_LT(core::distance(mid[0].cuts[0].right.point, {40, 3.5, 0}), 1e-9);
  EXPECT_LT(core::distance(mid[0].cuts[1].left.point, {44, 5.5, 0}), 1e-9);
  EXPECT_LT(core::distance(mid[0].middle.centre.point, {42, 4.5, 0}), 1e-9);
  // The second edge of "end" lies on the road's end: there it meets the sidewalk's end.
  const std::vector<CrosswalkLanding>& end = cuts.by_crosswalk.at(core::ObjectId::named("end"));
  ASSERT_EQ(end.size(), 2u);
  EXPECT_TRUE(end[0].cuts[1].at_end);
  EXPECT_EQ(end[0].cuts[1].left.sample, std::optional<std::size_t>(1));
  EXPECT_EQ(end[0].cuts[1].left.point, (core::Point3{100, 5.5, 0}));
  EXPECT_FALSE(end[0].middle.at_end);
}

TEST(Lanelet2Walkways, SamplesBetweenTwoCuts) {
  struct Case {
    LineCut from;
    LineCut to;
    std::vector<std::optional<std::size_t>> samples;
  };
  const auto at = [](double along, std::optional<std::size_t> sample = std::nullopt) {
    return LineCut{along, {}, sample};
  };
  const Case cases[] = {
      {at(0.4), at(2.5), {std::nullopt, 1, 2, std::nullopt}},
      {at(0, 0), at(3, 3), {0, 1, 2, 3}},
      {at(1, 1), at(1.5), {1, std::nullopt}},
      {at(0.2), at(0.7), {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(samples_between(c.from, c.to, 4), c.samples) << c.from.along << " " << c.to.along;
  }
}

// Points equal within a nanometre: a cut point is where an edge's line crosses a boundary, to
// within a unit in the last place.
void expect_points(const std::vector<core::Point3>& got, const std::vector<core::Point3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_LT(core::distance(got[i], want[i]), 1e-9)
        << i << ": " << got[i].x << " " << got[i].y << " " << got[i].z;
  }
}

struct Exported {
  core::Map map;
  Lanelet2Builder builder;
  explicit Exported(core::Map m) : map(std::move(m)), builder(new_builder(map)) {
    EXPECT_TRUE(build_section_boundaries(builder).ok());
    EXPECT_TRUE(build_lane_lanelets(builder).ok());
    EXPECT_TRUE(build_road_furniture(builder).ok());
  }
  std::vector<core::Point3> points(const LineString& line) const {
    std::vector<core::Point3> out;
    for (PrimitiveId id : point_ids(builder, line)) {
      const auto c = made_point(builder, id).coordinates();
      out.push_back({c.x, c.y, c.z});
    }
    return out;
  }
};

TEST(Lanelet2Walkways, SidewalkPiecesCrosswalkFromKerbToKerbAndJoins) {
  const Exported out(street());
  // The left sidewalk in three pieces, each bounded and centred by its share of the lane.
  std::vector<std::vector<double>> pieces;
  for (const Lanelet& piece : out.builder.walkway_pieces.at(kLeft)) {
    std::vector<double> x = xs(out.builder, piece.left_bound());
    for (double& v : x) v = std::round(v * 1e6) / 1e6;
    pieces.push_back(x);
    EXPECT_EQ(x.size(), xs(out.builder, piece.right_bound()).size());
    EXPECT_EQ(x.size(), xs(out.builder, piece.centerline()).size());
  }
  EXPECT_EQ(pieces, (std::vector<std::vector<double>>{{0, 42}, {42, 98}, {98, 100}}));
  EXPECT_EQ(out.builder.lanelets_by_lane.at(kLeft).id(),
            out.builder.walkway_pieces.at(kLeft).front().id());

  // Each bound of the crosswalk's lanelet runs from the point where the pieces' centre lines
  // meet to its edge's kerb point, across the road and back to the other side's such point.
  const core::ObjectId mid = core::ObjectId::named("mid");
  const std::vector<LineString>& bounds = out.builder.crosswalk_bounds.at(mid);
  ASSERT_EQ(bounds.size(), 2u);
  expect_points(out.points(bounds[0]), {{42, 4.5, 0}, {40, 3.5, 0}, {40, -3.5, 0}, {42, -4.5, 0}});
  expect_points(out.points(bounds[1]), {{42, 4.5, 0}, {44, 3.5, 0}, {44, -3.5, 0}, {42, -4.5, 0}});
  const Lanelet& piece = out.builder.walkway_pieces.at(kLeft)[1];
  EXPECT_EQ(point_ids(out.builder, bounds[0]).front(), point_ids(out.builder, piece.centerline()).front());

  // Two joins on each sidewalk, one over each half of it beside the band, from that point to
  // the pieces' cap: on the left sidewalk, towards x 40, then towards x 44.
  const std::vector<Lanelet>& joins = out.builder.crosswalk_joins.at(mid);
  ASSERT_EQ(joins.size(), 4u);
  expect_points(out.points(joins[0].left_bound()), {{42, 4.5, 0}, {42, 3.5, 0}});
  expect_points(out.points(joins[0].right_bound()),
                {{42, 4.5, 0}, {40, 3.5, 0}, {40, 5.5, 0}, {42, 5.5, 0}});
  EXPECT_EQ(joins[0].attributes().at("subtype"), "walkway");
  expect_points(out.points(joins[1].left_bound()),
                {{42, 4.5, 0}, {44, 3.5, 0}, {44, 5.5, 0}, {42, 5.5, 0}});
  expect_points(out.points(joins[1].right_bound()), {{42, 4.5, 0}, {42, 3.5, 0}});
  // The pieces' cap under the middle line is where both joins end.
  EXPECT_EQ(point_ids(out.builder, joins[0].right_bound()).back(),
            point_ids(out.builder, piece.left_bound()).front());
  EXPECT_EQ(point_ids(out.builder, joins[1].right_bound()).back(),
            point_ids(out.builder, piece.right_bound()).front());
}

TEST(Lanelet2Walkways, ABandAcrossAChangeOfSectionLandsOnBothSidewalks) {
  // Two sections meeting at x 50, each with a lane and a sidewalk (y 3.5 to 5.5); the band
  // over x 47 to 51 ends on the first section's sidewalk under its left edge and its middle
  // line, and on the second's under its right edge.
  core::Map map = coarse_map();
  add_road(map, "main", 2);
  std::vector<core::LaneId> lanes;
  for (std::uint64_t k = 0; k < 2; ++k) {
    const double x0 = 50.0 * static_cast<double>(k);
    lanes.push_back(add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0,
                                           .section = k, .x0 = x0, .x1 = x0 + 50}));
    lanes.push_back(add_lane(map, "main", {.left_edge = 2, .left_y = 5.5, .right_y = 3.5,
                                           .section = k, .x0 = x0, .x1 = x0 + 50,
                                           .type = LaneType::Sidewalk}));
  }
  add_object(map, "walk", core::CrosswalkObject{},
             core::BandGeometry{line({47, 3.8, 0}, {47, -0.3, 0}), line({51, 3.8, 0}, {51, -0.3, 0})},
             lanes);
  const Exported out(std::move(map));
  const core::ObjectId walk = core::ObjectId::named("walk");
  const CrosswalkLanding& landing = out.builder.walkway_cuts.by_crosswalk.at(walk).at(0);
  EXPECT_EQ(landing.lanes[0], lanes[1]);
  EXPECT_EQ(landing.lanes[1], lanes[3]);
  EXPECT_EQ(landing.middle_lane, lanes[1]);
  std::vector<std::vector<double>> got;
  for (const Lanelet& piece : out.builder.walkway_pieces.at(lanes[1])) {
    std::vector<double> x = xs(out.builder, piece.left_bound());
    for (double& v : x) v = std::round(v * 1e6) / 1e6;
    got.push_back(x);
  }
  EXPECT_EQ(got, (std::vector<std::vector<double>>{{0, 49}, {49, 50}}));
  EXPECT_FALSE(out.builder.walkway_pieces.contains(lanes[3]));
  const std::vector<Lanelet>& joins = out.builder.crosswalk_joins.at(walk);
  ASSERT_EQ(joins.size(), 2u);
  expect_points(out.points(joins[0].right_bound()),
                {{49, 4.5, 0}, {47, 3.5, 0}, {47, 5.5, 0}, {49, 5.5, 0}});
  expect_points(out.points(joins[1].left_bound()),
                {{49, 4.5, 0}, {51, 3.5, 0}, {51, 5.5, 0}, {49, 5.5, 0}});
}

TEST(Lanelet2Walkways, ACrosswalkOnNoSidewalkKeepsItsEdges) {
  core::Map map = coarse_map();
  add_road(map, "main");
  const core::LaneId lane = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
  add_object(map, "walk", core::CrosswalkObject{},
             core::BandGeometry{line({40, 3.8, 0}, {40, -0.3, 0}), line({44, 3.8, 0}, {44, -0.3, 0})},
             {lane});
  const Exported out(std::move(map));
  const core::ObjectId walk = core::ObjectId::named("walk");
  EXPECT_FALSE(out.builder.crosswalk_bounds.contains(walk));
  EXPECT_FALSE(out.builder.crosswalk_joins.contains(walk));
  EXPECT_TRUE(out.builder.walkway_pieces.empty());
  const auto& lanelets = out.builder.lanelets;
  const auto crosswalk = std::find_if(lanelets.begin(), lanelets.end(), [&](const Lanelet& l) {
    return l.id() == out.builder.crosswalk_lanelets.at(walk);
  });
  ASSERT_NE(crosswalk, lanelets.end());
  EXPECT_EQ(crosswalk->left_bound().id(), out.builder.line_strings_by_object.at(walk)[0].id());
}

// road/corner from x 0 to 1: one sidewalk (y 0 to 2) whose right boundary runs on 0.2 m past
// its end and back to it, as the inner edge of a walkway round an acute corner folds, and whose
// centre line runs to x `centre_end`.
core::Map folded(double centre_end = 1) {
  core::Map map = coarse_map();
  add_road(map, "corner");
  const core::LaneId lane = add_lane(map, "corner", {.left_y = 2, .right_y = 0, .x1 = 1,
                                                     .type = LaneType::Sidewalk});
  lane_of(map, lane).right_boundary = core::Curve{core::Polyline3{{{0, 0, 0}, {1.2, 0, 0}, {1, 0, 0}}}};
  lane_of(map, lane).centerline = line({0, 1, 0}, {centre_end, 1, 0});
  return map;
}

TEST(Lanelet2Walkways, AFoldedWalkwayIsTwoLaneletsThroughThePointHalfwayAlongIt) {
  const core::LaneId lane("lane/corner/0");
  const core::Map plain = street();
  EXPECT_FALSE(walkway_fold(*plain.lanes.get(kLeft), 1000).value().has_value());
  const core::Map map = folded();
  const std::optional<WalkwayFold> fold = walkway_fold(*map.lanes.get(lane), 1000).value();
  ASSERT_TRUE(fold.has_value());
  ASSERT_TRUE(fold->hub.has_value());
  EXPECT_EQ(*fold->hub, (core::Point3{0.5, 1, 0}));

  const Exported out(folded());
  const std::vector<Lanelet>& halves = out.builder.walkway_pieces.at(lane);
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(out.builder.lanelets_by_lane.at(lane).id(), halves[0].id());
  expect_points(out.points(halves[0].left_bound()), {{0, 2, 0}, {0.5, 1, 0}});
  expect_points(out.points(halves[0].right_bound()), {{0, 0, 0}, {0.5, 1, 0}});
  expect_points(out.points(halves[1].left_bound()), {{0.5, 1, 0}, {1, 2, 0}});
  expect_points(out.points(halves[1].right_bound()), {{0.5, 1, 0}, {1, 0, 0}});
  expect_points(out.points(halves[1].centerline()), {{0.5, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(halves[1].attributes().at("subtype"), "walkway");

  // Where the point halfway along the centre line lies beyond the walkway's end cap, no two
  // lanelets through it join the walkway's ends: the lanelet is written as it is.
  const core::Map beyond = folded(3);
  const std::optional<WalkwayFold> far = walkway_fold(*beyond.lanes.get(lane), 1000).value();
  ASSERT_TRUE(far.has_value());
  EXPECT_FALSE(far->hub.has_value());
  const Exported kept(folded(3));
  EXPECT_FALSE(kept.builder.walkway_pieces.contains(lane));
  EXPECT_TRUE(kept.builder.lanelets_by_lane.contains(lane));
}

}  // namespace
}  // namespace korvane::lanelet2_export
