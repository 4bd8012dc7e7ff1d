/*
 * Calls fit_point_road on one road at a time and checks the line, the stations and the errors that
 * come out. A corner between chords becomes an arc whose radius is the lane width on the inside of
 * the bend plus 6 m, or, for a road marked as a sampled curve, a radius taken from the points
 * themselves. Data placed by station must then move with the line, so most tests work out by hand
 * where an old station lands. The tests reach the result through the description, which is changed
 * in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "core/builder/fitting/fit_point_road.hpp"
#include "core/builder/fitting/restation.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

constexpr double kPi = std::numbers::pi;

// The station index is taken from the description before the fit changes it, so it holds stations
// on the line as it was given. Call this once per description: a second call would index the
// fitted line.
EditResult<void> fit(MapDescription& d, const RoadId& road) {
  return fit_point_road(d, index_road_stations(d), road);
}

// (0,0), (100,0), (100,100): one quarter turn to the left.
RoadSpec quarter_turn(std::vector<LaneSpec> lanes) {
  return named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}), std::move(lanes), "q");
}

}  // namespace

TEST(FitPointRoad, QuarterTurnIsLineArcLine) {
  MapDescription d = empty_description();
  RoadSpec spec = quarter_turn(two_way());
  // The second section starts exactly at the corner, station 100, so its new station shows how the
  // rounded stretch is mapped.
  spec.cross_sections.push_back(SectionSpec{two_way(), 100});
  const RoadId road = add_road(d, spec);
  ASSERT_TRUE(fit(d, road).ok());

  const Curve& line = spec_of(d, road).reference_line;
  const auto& pieces = pieces_of(line);
  ASSERT_EQ(pieces.size(), 3u);
  // The radius is 3.5 + 6 = 9.5 m. A 90° corner takes radius times tan 45° of each chord, again
  // 9.5 m, so the first line stops at 100 - 9.5 = 90.5.
  EXPECT_EQ(std::get<Shared<Line3>>(pieces[0].shape).get(), (Line3{{0, 0, 0}, {90.5, 0, 0}}));
  const Arc3& arc = std::get<Shared<Arc3>>(pieces[1].shape).get();
  EXPECT_EQ(arc.start, (Point3{90.5, 0, 0}));
  EXPECT_DOUBLE_EQ(arc.heading, 0);
  // Positive curvature bends to the left; the right turns further down expect a negative one.
  EXPECT_DOUBLE_EQ(arc.curvature, 1 / 9.5);
  EXPECT_DOUBLE_EQ(arc.horizontal_length, 9.5 * kPi / 2);
  const Line3& last = std::get<Shared<Line3>>(pieces[2].shape).get();
  EXPECT_NEAR(last.start.x, 100, 1e-9);
  EXPECT_NEAR(last.start.y, 9.5, 1e-9);
  EXPECT_EQ(last.end, (Point3{100, 100, 0}));
  EXPECT_NEAR(plan_distance(last.start, last.end), 90.5, 1e-9);

  const auto& sections = spec_of(d, road).cross_sections;
  EXPECT_DOUBLE_EQ(sections[0].station, 0);
  // The 19 m from old station 90.5 to 109.5 are now an arc of 14.92 m. Station 100 was half-way
  // through them, so it lands half-way along the arc, 7.46 m past 90.5.
  EXPECT_NEAR(sections[1].station, 90.5 + 9.5 * kPi / 4, 1e-9);
  EXPECT_NEAR(sections[1].station, 97.96, 0.005);
}

TEST(FitPointRoad, InnerWidthFollowsTheSideOfTheBend) {
  // A right turn: the forward lanes lie inside under right-hand traffic, the backward ones
  // under left-hand traffic.
  const struct {
    // Unequal lane widths, 3 m forward and 5 m backward, let the radius tell which side was
    // measured.
    Handedness handedness;
    double radius;
  } cases[] = {{Handedness::RightHand, 3.0 + 6}, {Handedness::LeftHand, 5.0 + 6}};
  for (const auto& c : cases) {
    MapMetadata metadata;
    metadata.handedness = c.handedness;
    MapDescription d = new_map_description(metadata);
    const RoadId road = add_road(
        d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, -100, 0}}),
                      {lane(Direction::Forward, std::nullopt, 3),
                       lane(Direction::Backward, std::nullopt, 5)},
                      "r"));
    ASSERT_TRUE(fit(d, road).ok());
    const Arc3& arc = std::get<Shared<Arc3>>(pieces_of(spec_of(d, road).reference_line)[1].shape).get();
    EXPECT_DOUBLE_EQ(arc.curvature, -1 / c.radius);
  }
}

TEST(FitPointRoad, LinesWithoutACornerStayAsDescribed) {
  const std::vector<Curve> lines = {
      plan_polyline({{0, 0, 0}, {100, 0, 0}, {200, 0.05, 0}}),  // deflection below 0.001 rad
      plan_polyline({{0, 0, 0}, {100, 0, 0}}),                  // two points
      Curve{Line3{{0, 0, 0}, {100, 0, 0}}},
  };
  for (const Curve& line : lines) {
    MapDescription d = empty_description();
    RoadSpec spec = named_road(line, two_way(), "s");
    spec.cross_sections.push_back(SectionSpec{two_way(), 50});
    const RoadId road = add_road(d, spec);
    const MapDescription before = d;
    ASSERT_TRUE(fit(d, road).ok());
    // Comparing whole descriptions also shows that the section at station 50 was not moved and
    // that the line kept its kind of shape.
    EXPECT_EQ(d, before);
  }
}

TEST(FitPointRoad, RefusesCornersItCannotRound) {
  const struct {
    std::vector<Point3> points;
    double lane_width;
    std::string message;
  } cases[] = {
      {{{0, 0, 0}, {100, 0, 0}, {0, 1, 0}},
       3.5,
       "road road/c bends by 179.4° at vertex 1 and the corner cannot be rounded: the road all "
       "but doubles back on itself. Give the bend an arc or spiral alignment, or more room"},
      // Two corners 10 m apart, each needing 11 m of tangent.
      {{{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0}},
       5.0,
       "road road/c bends by 90.0° at vertex 1 and the corner cannot be rounded: rounding it "
       "needs 11.0 m of straight road on each side and the chords either side leave 5.0 m. "
       "Give the bend an arc or spiral alignment, or more room"},
  };
  // In the second case the radius is 5 + 6 = 11 m, and so is the tangent at 90°. The 10 m chord is
  // shared by two equal corners, which leaves 5 m each and so a radius of 5 m, less than the width
  // of the inner lane plus 1 m.
  for (const auto& c : cases) {
    MapDescription d = empty_description();
    const RoadId road =
        add_road(d, named_road(plan_polyline(c.points), two_way(c.lane_width), "c"));
    auto fitted = fit(d, road);
    ASSERT_FALSE(fitted.ok());
    EXPECT_EQ(fitted.error().kind, MapEditError::Kind::CornerInRoad);
    EXPECT_EQ(fitted.error().message(), c.message);
  }
}

TEST(FitPointRoad, CloseCornersShareTheirChord) {
  // 3.5 m lanes: both radii scale by 10/19 to 5 m, above 3.5 + 1, and the arcs meet.
  MapDescription d = empty_description();
  const RoadId road = add_road(
      d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0}}),
                    two_way(), "z"));
  ASSERT_TRUE(fit(d, road).ok());
  const auto& pieces = pieces_of(spec_of(d, road).reference_line);
  // Line, left arc, right arc, line. The arcs use up the 10 m chord between the corners, so no
  // straight piece stands between them.
  ASSERT_EQ(pieces.size(), 4u);
  const Arc3& left = std::get<Shared<Arc3>>(pieces[1].shape).get();
  const Arc3& right = std::get<Shared<Arc3>>(pieces[2].shape).get();
  EXPECT_NEAR(left.curvature, 1 / 5.0, 1e-12);
  EXPECT_NEAR(right.curvature, -1 / 5.0, 1e-12);
  // A 5 m radius takes 5 m of chord on each side of a corner: the left arc runs from (95,0) to
  // (100,5), and the right one from there to (105,10).
  EXPECT_NEAR(left.start.x, 95, 1e-9);
  EXPECT_NEAR(plan_distance(Curve::end(pieces[1]), right.start), 0, 1e-9);
  EXPECT_NEAR(right.start.x, 100, 1e-9);
  EXPECT_NEAR(right.start.y, 5, 1e-9);
  EXPECT_NEAR(std::get<Shared<Line3>>(pieces[3].shape).get().start.x, 105, 1e-9);
}

TEST(FitPointRoad, PointsAboveEachOtherHaveNoChord) {
  MapDescription d = empty_description();
  // The second and third points differ only in height. Their distance in plan is zero, so there is
  // no direction from which to measure a bend.
  const RoadId road = add_road(
      d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, 0, 5}, {100, 100, 5}}),
                    two_way(), "v"));
  auto fitted = fit(d, road);
  ASSERT_FALSE(fitted.ok());
  EXPECT_EQ(fitted.error(), MapEditError::from(GeometryError::zero_length_vector()));
}

TEST(FitPointRoad, HeightsFollowTheChords) {
  // The corner's arc climbs from the height at its entry to that at its exit.
  MapDescription d = empty_description();
  const RoadId road = add_road(
      d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 10}, {100, 100, 20}}), two_way(), "h"));
  ASSERT_TRUE(fit(d, road).ok());
  const auto& pieces = pieces_of(spec_of(d, road).reference_line);
  const Arc3& arc = std::get<Shared<Arc3>>(pieces[1].shape).get();
  // The entry lies 90.5 m along a chord that rises 10 m, at 9.05 m. The exit lies 9.5 m along the
  // next, at 10.95 m.
  EXPECT_NEAR(arc.start.z, 10 * 90.5 / 100, 1e-9);
  EXPECT_NEAR(arc.end_z, 10 + 10 * 9.5 / 100, 1e-9);
}

TEST(FitPointRoad, RoadDataMovesOntoTheFittedLine) {
  MapDescription d = empty_description();
  RoadSpec spec = quarter_turn(two_way());
  LaneSpec& first = spec.cross_sections[0].lanes[0];
  // Each kind of data gets a knot at the corner, at station 150 or at the road's end, so that one
  // description covers the places where stations shift differently.
  first.width = *WidthProfile::make({{0, 3.5}, {100, 4.0}}, Taper::Smooth);
  first.height = *LaneHeight::between(0, 200, 0.1, 0.2, 0.3, 0.4);
  LaneSpec& second = spec.cross_sections[0].lanes[1];
  second.height.knots = {{0, 0, 0}, {150, 0, 0}};  // flat: becomes empty
  spec.superelevation = {{0, 0.01, 0, 0, 0}, {150, 0.02, 0, 0, 0}};
  const RoadId road = add_road(d, spec);
  // The span starts on the first straight, where stations do not change, and ends beyond the bend,
  // where they do.
  ASSERT_TRUE(add_structure(d, StructureSpec{{RoadSpan{road, 20, 150}}, {}, {}, BridgeSpec{}}).ok());
  ASSERT_TRUE(d.add_crosswalk(road, 0.5, 3).ok());  // station 100
  ASSERT_TRUE(fit(d, road).ok());

  const double corner = 90.5 + 9.5 * kPi / 4;      // station 100
  // Old station 150 is 40.5 m past the arc's old exit at 109.5. Beyond the bend stations keep
  // their spacing, so the same 40.5 m are added to the arc's new exit.
  const double beyond = 90.5 + 9.5 * kPi / 2 + 40.5;  // station 150
  const double length = 181 + 9.5 * kPi / 2;         // station 200
  const RoadSpec& fitted = spec_of(d, road);
  const LaneSpec& lane0 = fitted.cross_sections[0].lanes[0];
  ASSERT_EQ(lane0.width.knots.size(), 2u);
  EXPECT_NEAR(lane0.width.knots[1].station, corner, 1e-9);
  EXPECT_EQ(lane0.width.taper, Taper::Smooth);
  ASSERT_EQ(lane0.height.knots.size(), 2u);
  EXPECT_EQ(lane0.height.knots[0].station, 0);
  EXPECT_NEAR(lane0.height.knots[1].station, length, 1e-9);
  // Only stations move. The values at the knots are carried over exactly, hence the comparison
  // without a tolerance.
  EXPECT_EQ(lane0.height.knots[1].outer, 0.4);
  EXPECT_TRUE(fitted.cross_sections[0].lanes[1].height.knots.empty());
  ASSERT_EQ(fitted.superelevation.size(), 2u);
  EXPECT_NEAR(fitted.superelevation[1].station, beyond, 1e-9);
  EXPECT_EQ(fitted.superelevation[1].a, 0.02);
  EXPECT_NEAR(d.structures[0].spans[0].from, 20, 1e-12);
  EXPECT_NEAR(d.structures[0].spans[0].to, beyond, 1e-9);
  EXPECT_NEAR(std::get<ObjectAcrossRoad>(d.objects[0].spec).station, corner, 1e-9);
}

namespace {

// 100 m straight, then a left turn of radius `radius` through `turn` radians sampled every
// 5 m of chord, then 100 m straight again.
std::vector<Point3> sampled_bend(double radius, double turn) {
  std::vector<Point3> points{{-100, 0, 0}, {0, 0, 0}};
  // A chord of length 5 on a circle spans an angle of 2·asin(2.5 / radius). The radius must
  // therefore be at least 2.5 m.
  const double step = 2 * std::asin(2.5 / radius);
  // Rounding up and then dividing the turn evenly makes the last sample fall exactly on `turn`,
  // with chords of no more than 5 m. For radius 32.25 and 1.2 rad, 7.73 steps become 8 of 0.15
  // rad.
  const int n = static_cast<int>(std::ceil(turn / step));
  for (int i = 1; i <= n; ++i) {
    const double a = turn * i / n;
    points.push_back({radius * std::sin(a), radius * (1 - std::cos(a)), 0});
  }
  const Point3 end = points.back();
  // The closing straight leaves along the tangent at the end of the bend, so the last sampled
  // vertex turns by half a step, like the first.
  points.push_back({end.x + 100 * std::cos(turn), end.y + 100 * std::sin(turn), 0});
  return points;
}

}  // namespace

TEST(FitPointRoad, ASampledCurveIsRoundedWithItsOwnRadius) {
  for (const double radius : {350.0, 32.25}) {
    MapDescription d = empty_description();
    RoadSpec spec = named_road(plan_polyline(sampled_bend(radius, 1.2)), two_way(), "ramp");
    // This flag sets the road apart from the one further down, which has the same kind of points
    // and is given the lanes' least radius.
    spec.sampled_curve = true;
    const RoadId road = add_road(d, spec);
    ASSERT_TRUE(fit(d, road).ok()) << radius;
    const auto& pieces = pieces_of(spec_of(d, road).reference_line);
    // A line, the arcs of the bend one after another without a straight between them, a line.
    ASSERT_GE(pieces.size(), 4u);
    EXPECT_TRUE(shape_if<Line3>(pieces.front()) != nullptr);
    EXPECT_TRUE(shape_if<Line3>(pieces.back()) != nullptr);
    // The bounds skip the first and last pieces, which were checked as lines above.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
      const Arc3* arc = shape_if<Arc3>(pieces[i]);
      ASSERT_NE(arc, nullptr) << radius << " piece " << i;
      // The arcs at the bend's ends stand half-way between the straight and the bend.
      const double expected = i == 1 || i + 2 == pieces.size() ? 2 * radius : radius;
      EXPECT_NEAR(1 / arc->curvature, expected, 0.05 * expected) << radius << " piece " << i;
    }
  }

  // The same points given by a caller keep the least radius the lanes allow: 3.5 + 6 m.
  MapDescription d = empty_description();
  const RoadId road =
      add_road(d, named_road(plan_polyline(sampled_bend(350, 1.2)), two_way(), "given"));
  ASSERT_TRUE(fit(d, road).ok());
  for (const Curve& piece : pieces_of(spec_of(d, road).reference_line)) {
    // Lines are passed over here because straights remain between the arcs: at 9.5 m radius, a
    // vertex turning 0.0143 rad takes only about 0.07 m of each 5 m chord.
    if (const Arc3* arc = shape_if<Arc3>(piece)) {
      EXPECT_DOUBLE_EQ(arc->curvature, 1 / 9.5);
    }
  }
}

TEST(FitPointRoad, ASampledCornerTakesTheCircleThroughItsNeighboursOrTheLanesLeastRadius) {
  struct Case {
    std::vector<Point3> points;
    double radius;
  };
  const std::vector<Case> cases = {
      // The circle through the three points: 100·√2 / 2.
      {{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 50 * std::sqrt(2.0)},
      // That circle (7.07 m) is tighter than the lanes allow: 3.5 + 6 m.
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 9.5},
  };
  for (const Case& c : cases) {
    MapDescription d = empty_description();
    RoadSpec spec = named_road(plan_polyline(c.points), two_way(), "corner");
    spec.sampled_curve = true;
    const RoadId road = add_road(d, spec);
    ASSERT_TRUE(fit(d, road).ok());
    const auto& pieces = pieces_of(spec_of(d, road).reference_line);
    // Both corners fit on their chords and leave a straight on either side: 29.3 m in the first
    // case, where the tangent is 70.7 m, and 0.5 m in the second.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NEAR(1 / std::get<Shared<Arc3>>(pieces[1].shape).get().curvature, c.radius, 1e-9);
  }
}
