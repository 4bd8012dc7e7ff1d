/*
 * Rounds the corner where two roads are joined and checks both roads afterwards. collect_joints
 * lists the linked ends, and round_joint replaces the straight approaches with one arc that is
 * split at its middle, each road taking half. Before that the inner lane width of both roads sets
 * the radius, and available_run limits how much straight road may be used. A road's stations
 * follow its new line, or an error names the two roads and the angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "core/builder/fitting/joint_curves.hpp"
#include "core/builder/fitting/joints.hpp"
#include "core/builder/fitting/restation.hpp"
#include "core/geometry/alignment.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

constexpr double kPi = std::numbers::pi;

Curve line(Point3 from, Point3 to) { return Curve{Line3{from, to}}; }

// The index is taken once, before any joint is rounded, while each joint works on the lines left
// by those before it. The first refusal ends the loop, and joints already rounded by then stay so
// in d.
EditResult<void> round_all(MapDescription& d) {
  const RoadStationIndex index = index_road_stations(d);
  for (const Joint& joint : collect_joints(d)) {
    if (auto rounded = round_joint(d, index, joint); !rounded) return rounded;
  }
  return {};
}

// Road a east from (0,0) to (`a_length`,0), road b north from (`a_length`,0); a's end joined to
// b's start.
struct RightAngle {
  MapDescription d = empty_description();
  RoadId a;
  RoadId b;

  // b_turn sets the side of the bend: 1 sends b north for a left turn, -1 sends it south for a
  // right turn.
  explicit RightAngle(double a_length = 100, std::vector<LaneSpec> a_lanes = two_way(),
                      std::vector<LaneSpec> b_lanes = two_way(), double b_turn = 1) {
    a = add_road(d, named_road(line({0, 0, 0}, {a_length, 0, 0}), std::move(a_lanes), "a"));
    b = add_road(d, named_road(line({a_length, 0, 0}, {a_length, 100 * b_turn, 0}),
                               std::move(b_lanes), "b"));
    KORVANE_ASSERT(d.connect(a, End::End, b, End::Start, std::nullopt).ok(), "joined");
  }
};

}  // namespace

TEST(Joints, RightAngleGetsTwoHalfArcs) {
  RightAngle f;
  // The second knots lie 5 m from the joint on each road, inside the 9.5 m that the arc replaces,
  // so both must move.
  f.d.roads[0].spec.superelevation = {{0, 0, 0, 0, 0}, {95, 0.01, 0, 0, 0}};
  f.d.roads[1].spec.superelevation = {{0, 0, 0, 0, 0}, {5, 0.01, 0, 0, 0}};
  ASSERT_TRUE(round_all(f.d).ok());

  // Each road gives up 9.5 m of straight and receives half of the quarter circle, 7.46 m.
  const double half = 9.5 * kPi / 4;
  const RoadSpec& a = spec_of(f.d, f.a);
  const RoadSpec& b = spec_of(f.d, f.b);
  EXPECT_NEAR(Curve::length(a.reference_line), 90.5 + half, 1e-9);
  EXPECT_NEAR(Curve::length(b.reference_line), 90.5 + half, 1e-9);
  EXPECT_NEAR(Curve::length(a.reference_line), 97.96, 0.005);

  const auto& a_pieces = pieces_of(a.reference_line);
  ASSERT_EQ(a_pieces.size(), 2u);
  EXPECT_EQ(std::get<Shared<Line3>>(a_pieces[0].shape).get(), (Line3{{0, 0, 0}, {90.5, 0, 0}}));
  const Point3 a_end = Curve::end(a.reference_line);
  // Half-way round the arc, the point is 90.5 + 9.5·sin 45° along and 9.5·(1 - cos 45°) to the
  // left.
  EXPECT_NEAR(a_end.x, 97.22, 0.005);
  EXPECT_NEAR(a_end.y, 2.78, 0.005);
  // Each road turns through half of the right angle, so a leaves at 45°.
  const Point3 a_tangent = *Curve::end_tangent(a.reference_line);
  EXPECT_NEAR(std::atan2(a_tangent.y, a_tangent.x), kPi / 4, 1e-12);

  const auto& b_pieces = pieces_of(b.reference_line);
  ASSERT_EQ(b_pieces.size(), 2u);
  // On b the half arc comes first and the line second, the reverse of a, because b is joined at
  // its start.
  EXPECT_NEAR(plan_distance(Curve::start(b.reference_line), a_end), 0, 1e-9);
  const Line3& b_line = std::get<Shared<Line3>>(b_pieces[1].shape).get();
  EXPECT_NEAR(b_line.start.x, 100, 1e-9);
  EXPECT_NEAR(b_line.start.y, 9.5, 1e-9);
  EXPECT_EQ(b_line.end, (Point3{100, 100, 0}));

  // Station 95 was 4.5 m into the replaced 9.5 m. It keeps that share of the half arc: 4.5 · 7.46
  // / 9.5 = 3.53 m past 90.5.
  EXPECT_NEAR(a.superelevation[1].station, 90.5 + 4.5 * half / 9.5, 1e-9);
  EXPECT_NEAR(a.superelevation[1].station, 94.03, 0.005);
  // b's replaced stretch begins at station 0, so the 5 m are scaled from there.
  EXPECT_NEAR(b.superelevation[1].station, 5 * half / 9.5, 1e-9);
  EXPECT_NEAR(b.superelevation[1].station, 3.93, 0.005);
}

TEST(Joints, SmoothJointsStayAsDescribed) {
  // End to start, head to head (b running back towards a), and a turn below 0.001 rad.
  const std::vector<std::pair<Curve, End>> cases = {
      {line({100, 0, 0}, {200, 0, 0}), End::Start},
      {line({200, 0, 0}, {100, 0, 0}), End::End},
      {line({100, 0, 0}, {200, 0.05, 0}), End::Start},
  };
  // In the head to head case b's own direction is opposite to a's, yet the way through the joint
  // is straight. The angle must be taken along that way, not between the two lines' directions.
  for (const auto& [b_line, b_end] : cases) {
    MapDescription d = empty_description();
    const RoadId a = add_road(d, named_road(line({0, 0, 0}, {100, 0, 0}), two_way(), "a"));
    const RoadId b = add_road(d, named_road(b_line, two_way(), "b"));
    ASSERT_TRUE(d.connect(a, End::End, b, b_end, std::nullopt).ok());
    const MapDescription before = d;
    ASSERT_TRUE(round_all(d).ok());
    EXPECT_EQ(d, before);
  }
}

TEST(Joints, RefusesJointsItCannotRound) {
  const std::string tail = ". Join them with an arc or spiral alignment, or through a junction";
  {
    RightAngle f(5);  // run 4 m, R' = 4 m, below 3.5 + 1
    auto rounded = round_all(f.d);
    ASSERT_FALSE(rounded.ok());
    EXPECT_EQ(rounded.error().message(),
              "roads road/a and road/b meet at 90.0° and the corner cannot be rounded: rounding "
              "it needs 9.5 m of straight road on each side and the shorter of the two has 4.0 m "
              "to spare" + tail);
  }
  {
    // An arc 30° to the left at a's end.
    MapDescription d = empty_description();
    Alignment alignment = Alignment::at({0, 0, 0}, 0);
    // The arc is 50·π/6 = 26.2 m long with a radius of 50 m, which turns the road by 30°.
    ASSERT_TRUE(Alignment::line(alignment, 50, 0).ok());
    ASSERT_TRUE(Alignment::arc(alignment, 50 * kPi / 6, 1 / 50.0, 0).ok());
    const RoadId a =
        add_road(d, named_road(*Curve::composite(alignment.pieces), two_way(), "a"));
    const Point3 end = alignment.position;
    // b sets off due east while a arrives at 30°, so there is a corner, and a has no straight
    // segment at that end to shorten.
    const RoadId b = add_road(d, named_road(line(end, end + Point3{100, 0, 0}), two_way(), "b"));
    ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
    auto rounded = round_all(d);
    ASSERT_FALSE(rounded.ok());
    EXPECT_EQ(rounded.error().message(),
              "roads road/a and road/b meet at 30.0° and the corner cannot be rounded: road "
              "road/a arrives at the joint on a curve; give it an alignment that is "
              "tangent-continuous with the road it meets" + tail);
  }
  {
    MapDescription d = empty_description();
    const RoadId a = add_road(d, named_road(line({0, 0, 0}, {100, 0, 0}), two_way(), "a"));
    // b runs back at 5.7° to a, which makes a turn of 174.3°. That is refused because of the
    // angle, although both roads have 100 m to offer.
    const RoadId b = add_road(d, named_road(line({100, 0, 0}, {0, 10, 0}), two_way(), "b"));
    ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
    auto rounded = round_all(d);
    ASSERT_FALSE(rounded.ok());
    EXPECT_EQ(rounded.error().message(),
              "roads road/a and road/b meet at 174.3° and the corner cannot be rounded: the "
              "roads all but double back on each other" + tail);
  }
}

TEST(Joints, ACurvedEndMeetingSmoothlyIsAccepted) {
  MapDescription d = empty_description();
  Alignment alignment = Alignment::at({0, 0, 0}, 0);
  ASSERT_TRUE(Alignment::arc(alignment, 50 * kPi / 6, 1 / 50.0, 0).ok());
  const RoadId a = add_road(d, named_road(alignment.pieces[0], two_way(), "a"));
  const Point3 end = alignment.position;
  // b turns away by 0.0005 rad, under the 0.001 rad at which a corner begins. With nothing to
  // round, the curved end of a does no harm.
  const double h = alignment.heading + 0.0005;
  const RoadId b = add_road(
      d, named_road(line(end, end + Point3{100 * std::cos(h), 100 * std::sin(h), 0}), two_way(),
                    "b"));
  ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
  const MapDescription before = d;
  ASSERT_TRUE(round_all(d).ok());
  EXPECT_EQ(d, before);
}

TEST(Joints, RunEndsAtTheLastCrossSection) {
  RightAngle f;
  // Rounding may not reach back past the start of the last section. From 95 to the end are 5 m, of
  // which 1 m is held back, so the run is 4 m.
  f.d.roads[0].spec.cross_sections.push_back(SectionSpec{two_way(), 95});
  const auto joints = collect_joints(f.d);
  ASSERT_EQ(joints.size(), 1u);
  auto run = available_run(f.d, joints[0], kPi / 2, joints[0].a, spec_of(f.d, f.a).reference_line);
  ASSERT_TRUE(run.ok());
  EXPECT_DOUBLE_EQ(*run, 4);
  // At a start the run ends at the second cross section.
  f.d.roads[1].spec.cross_sections.push_back(SectionSpec{two_way(), 30});
  // 30 m to the second section, less the same 1 m.
  run = available_run(f.d, joints[0], kPi / 2, joints[0].b, spec_of(f.d, f.b).reference_line);
  ASSERT_TRUE(run.ok());
  EXPECT_DOUBLE_EQ(*run, 29);
}

TEST(Joints, CollectedOnceInOrderOfFirstMention) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, named_road(line({0, 0, 0}, {100, 0, 0}), two_way(), "a"));
  const RoadId b = add_road(d, named_road(line({100, 0, 0}, {0, 0, 0}), two_way(), "b"));
  const RoadId c = add_road(d, named_road(line({0, 50, 0}, {100, 50, 0}), two_way(), "c"));
  // A ring of two roads, and a road linked to its own other end.
  ASSERT_TRUE(d.connect(b, End::End, a, End::Start, std::nullopt).ok());
  ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
  // The links are written straight into the road, naming c itself on both sides. A road joined to
  // itself gives no joint.
  d.roads[2].successor = RoadEndpoint{c, End::Start};
  d.roads[2].predecessor = RoadEndpoint{c, End::End};
  // Each link is stored on both of its roads but appears once, under the end that is met first.
  EXPECT_EQ(collect_joints(d), (std::vector<Joint>{{{a, End::Start}, {b, End::End}},
                                                   {{a, End::End}, {b, End::Start}}}));
}

TEST(Joints, RingOfTwoRoadsRoundsBothJoints) {
  // A triangle-ish ring: a east, b back west-north-west to a's start; the second joint sees
  // the lines the first left.
  MapDescription d = empty_description();
  const RoadId a = add_road(d, named_road(line({0, 0, 0}, {100, 0, 0}), two_way(), "a"));
  // The corner of b at (50,80) stays as it is, since only joints are rounded here. Both joints
  // turn left by 122° and need about 17 m of each road, which the 94 m chords of b and the 100 m
  // of a can give.
  const RoadId b = add_road(
      d, named_road(plan_polyline({{100, 0, 0}, {50, 80, 0}, {0, 0, 0}}), two_way(), "b"));
  ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
  ASSERT_TRUE(d.connect(b, End::End, a, End::Start, std::nullopt).ok());
  ASSERT_TRUE(round_all(d).ok());
  const Curve& a_line = spec_of(d, a).reference_line;
  const Curve& b_line = spec_of(d, b).reference_line;
  EXPECT_NEAR(plan_distance(Curve::end(a_line), Curve::start(b_line)), 0, 1e-9);
  EXPECT_NEAR(plan_distance(Curve::end(b_line), Curve::start(a_line)), 0, 1e-9);
  // The ring is checked in both directions. A zero cross product alone would also pass for roads
  // that meet head on, so the dot product must be positive too.
  for (const auto& [from, to] : {std::pair{a_line, b_line}, std::pair{b_line, a_line}}) {
    const Point3 out = *Curve::end_tangent(from);
    const Point3 in = *Curve::start_tangent(to);
    EXPECT_NEAR(out.x * in.y - out.y * in.x, 0, 1e-9);
    EXPECT_GT(dot(out, in), 0);
  }
  // Both of a's ends were rounded: it now begins and ends on half arcs.
  EXPECT_EQ(end_segment(a_line, End::Start), std::nullopt);
  EXPECT_EQ(end_segment(a_line, End::End), std::nullopt);
}

TEST(Joints, RadiusLeavesRoomForTheInnerLanesOfBothRoads) {
  // A right turn from a one-lane road into a three-lane one: the inside of the bend is the
  // right of both, where b carries 10.5 m of lanes.
  std::vector<LaneSpec> three = {lane(Direction::Forward, std::nullopt, 3.5),
                                 lane(Direction::Forward, std::nullopt, 3.5),
                                 lane(Direction::Forward, std::nullopt, 3.5)};
  // The wider of the two inner widths counts: 10.5 + 6 = 16.5 m, not the 9.5 m that a's single
  // lane would ask for.
  RightAngle f(100, {lane(Direction::Forward, std::nullopt, 3.5)}, three, -1);
  ASSERT_TRUE(round_all(f.d).ok());
  const auto& pieces = pieces_of(spec_of(f.d, f.a).reference_line);
  EXPECT_DOUBLE_EQ(std::get<Shared<Arc3>>(pieces[1].shape).get().curvature, -1 / 16.5);
  // A left turn the other way round: b's lanes lie outside, a's single lane sets nothing
  // either (it lies on the right), so only the margin remains.
  RightAngle g(100, {lane(Direction::Forward, std::nullopt, 3.5)}, three, 1);
  ASSERT_TRUE(round_all(g.d).ok());
  EXPECT_DOUBLE_EQ(std::get<Shared<Arc3>>(pieces_of(spec_of(g.d, g.a).reference_line)[1].shape).get().curvature,
                   1 / 6.0);
  // Head to head: b runs north into a's end and the way turns right, south, down b. b's
  // backward lanes lie on its left, which is the inside of the bend.
  MapDescription d = empty_description();
  const RoadId a = add_road(d, named_road(line({0, 0, 0}, {100, 0, 0}),
                                          {lane(Direction::Forward, std::nullopt, 3.5)}, "a"));
  // Seen from the way through the joint, b is driven against its own direction, so its left side
  // becomes the right one. The inner width is again 10.5 m.
  std::vector<LaneSpec> back(3, lane(Direction::Backward, std::nullopt, 3.5));
  const RoadId b = add_road(d, named_road(line({100, -100, 0}, {100, 0, 0}), back, "b"));
  ASSERT_TRUE(d.connect(a, End::End, b, End::End, std::nullopt).ok());
  ASSERT_TRUE(round_all(d).ok());
  EXPECT_DOUBLE_EQ(std::get<Shared<Arc3>>(pieces_of(spec_of(d, a).reference_line)[1].shape).get().curvature,
                   -1 / 16.5);
  // Both roads are joined at their ends, so end is compared with end.
  EXPECT_NEAR(plan_distance(Curve::end(spec_of(d, a).reference_line),
                            Curve::end(spec_of(d, b).reference_line)),
              0, 1e-9);
}

TEST(Joints, InnerWidthIsSeenLookingOutOfTheEnd) {
  MapDescription d = empty_description();
  const RoadId r = add_road(
      d, named_road(line({0, 0, 0}, {100, 0, 0}),
                    {lane(Direction::Forward, std::nullopt, 3),
                     lane(Direction::Backward, std::nullopt, 4)},
                    "r"));
  const struct {
    End end;
    Side side;
    double width;
  } cases[] = {{End::End, Side::Right, 3}, {End::End, Side::Left, 4},
               {End::Start, Side::Right, 4}, {End::Start, Side::Left, 3}};
  // Looking out of the end is looking along the road, with the forward lane on the right. Looking
  // out of the start is looking back, so the sides change places and the 4 m backward lane is on
  // the right.
  for (const auto& c : cases) {
    auto width = inner_width_at_end(d, RoadEndpoint{r, c.end}, c.side);
    ASSERT_TRUE(width.ok());
    EXPECT_EQ(*width, c.width);
  }
  // An end of a road that is not in the description gives an error and not a width of zero, which
  // would pass for a side without lanes.
  EXPECT_EQ(inner_width_at_end(d, RoadEndpoint{RoadId::named("x"), End::End}, Side::Left)
                .error()
                .kind,
            MapEditError::Kind::NoSuchRoad);
}
