/*
 * Checks which stations a curve is sampled at, and the point and tangent found there. Lines, arcs
 * and polylines measure stations in plan, so a climb changes the height but not the station. The
 * tests begin with single kinds of curve and go on to composites, then to one station on its own,
 * extra stations merged into a sampling, conversion to a polyline, and the limit on the number of
 * points. Values that must come from the same arithmetic are compared exactly, the others within a
 * small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/curve.hpp"
#include "fixtures/curves.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;
using Stations = std::vector<double>;

// A straight line needs only its two ends, so a step of 2 adds nothing over 10 m. The last station
// is the plan length 10, not the slope length of about 10.2.
TEST(CurveSample, LineIsNeverSubdivided) {
  const auto samples = samples_of(line({0, 0, 0}, {10, 0, 2}), 2);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(stations_of(samples), (Stations{0, 10}));
  EXPECT_EQ(samples[1].point, (Point3{10, 0, 2}));
  EXPECT_EQ(samples[0].tangent, samples[1].tangent);
  // A line between two equal points has no direction to give as a tangent.
  EXPECT_EQ(Curve::sample(line({1, 1, 1}, {1, 1, 1}), 2).error(),
            GeometryError::zero_length_vector());
}

// The length is cut into equal intervals, as few as keep each within the step: 10 / 3 rounds up to
// 4 intervals of 2.5, and a step longer than the arc leaves one interval.
TEST(CurveSample, ArcStationSets) {
  const struct {
    double step;
    Stations stations;
  } cases[] = {
      {3, {0, 2.5, 5, 7.5, 10}},
      {2.5, {0, 2.5, 5, 7.5, 10}},  // ceil of exactly 4 stays 4
      {20, {0, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stations_of(samples_of(arc(10, 0.05), c.step)), c.stations) << c.step;
  }
}

TEST(CurveSample, ArcPointsLieOnTheCircle) {
  // A quarter circle of radius 10 from the origin heading +x, rising 2 m.
  const Curve quarter{Arc3{{0, 0, 0}, 0, 0.1, 5 * std::numbers::pi, 2}};
  const auto samples = samples_of(quarter, 2);
  expect_near(samples.back().point, {10, 10, 2}, 1e-12);
  for (const auto& s : samples) {
    // Positive curvature turns left, so the centre lies one radius to the left of the start, at
    // (0, 10).
    EXPECT_NEAR(std::hypot(s.point.x, s.point.y - 10), 10, 1e-12);
    EXPECT_NEAR(norm(s.tangent), 1, 1e-15);
  }
  // Exact, because the last station has to be the arc's own length, free of rounding gathered from
  // the steps.
  EXPECT_EQ(samples.back().station, 5 * std::numbers::pi);
}

// The cases fit one interval for each 0.01 of ds, made even as Simpson's rule needs and held
// between 16 and 4096: 0.25 asks for 25 and gets 26. Zero, negative and NaN inputs fall to the
// lower bound.
TEST(CurveSample, ClothoidIntervalCounts) {
  const struct {
    double ds;
    std::uint64_t intervals;
  } cases[] = {{0.05, 16}, {0.25, 26}, {0.3, 30}, {100, 4096}, {0, 16}, {-1, 16}, {NAN, 16}};
  for (const auto& c : cases) EXPECT_EQ(simpson_intervals(c.ds), c.intervals) << c.ds;
}

// With equal curvature at both ends a clothoid is an arc, so the arc's exact points check the
// numerical integration.
TEST(CurveSample, ClothoidOfConstantCurvatureFollowsTheArc) {
  const Clothoid3 clothoid{{1, 2, 3}, 0.5, 0.02, 0.02, 40, 5};
  const Arc3 circle{{1, 2, 3}, 0.5, 0.02, 40, 5};
  const auto spiral = samples_of(Curve{clothoid}, 3);
  const auto round = samples_of(Curve{circle}, 3);
  ASSERT_EQ(spiral.size(), round.size());
  // 40 / 3 rounds up to 14 intervals, hence 15 samples.
  ASSERT_EQ(spiral.size(), 15u);
  for (std::size_t i = 0; i < spiral.size(); ++i) {
    EXPECT_EQ(spiral[i].station, round[i].station);
    expect_near(spiral[i].point, round[i].point, 1e-12);
    expect_near(spiral[i].tangent, round[i].tangent, 1e-15);
  }
}

// The walk carries its plan position from one station to the next and never goes back, so callers
// who need true positions must pass stations in rising order. The second 10 adds no distance and
// gives the same position again.
TEST(CurveSample, ClothoidPointsAtIntegratesForwardOnly) {
  const Clothoid3 clothoid{{0, 0, 0}, 0, 0, 0.1, 20, 2.5};
  const double stations[] = {5, 10, 10, 3, 20};
  const auto points = Clothoid3::points_at(clothoid, stations);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[2].x, points[1].x);
  // A station before the last keeps the plan position but takes its own height.
  EXPECT_EQ(points[3].x, points[1].x);
  EXPECT_EQ(points[3].y, points[1].y);
  // Height runs evenly along the length: 2.5 · 3 / 20 = 0.375.
  EXPECT_EQ(points[3].z, 0.375);
  EXPECT_EQ(Curve::end(Curve{clothoid}).z, 2.5);
  // Heading at the end: 0.5·0.1·20 = 1 rad.
  const Point3 t = Curve::end_tangent(Curve{clothoid}).value();
  EXPECT_NEAR(std::atan2(t.y, t.x), 1, 1e-15);
}

// The counts fit the largest of three: 8, the control polygon's length over the step (100 / 2 =
// 50), and one segment for each 5 degrees between the end directions (90 / 5 = 18).
TEST(CurveSample, BezierSegmentCounts) {
  const struct {
    Point3 p0, p1, p2, p3;
    std::uint32_t segments;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}, 8},     // collinear, 10 m polygon
      {{0, 0, 0}, {30, 0, 0}, {70, 0, 0}, {100, 0, 0}, 50},  // 100 m polygon
      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, 18},     // end directions at right angles
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bezier3::make(c.p0, c.p1, c.p2, c.p3, 2).value().segments(), c.segments);
  }
  EXPECT_EQ(Bezier3::make({0, 0, 0}, {NAN, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2).error(),
            GeometryError::non_finite_coordinate());
}

// The segment count is fixed when the curve is made, so sampling gives one sample more than that
// whatever step it is passed. The stations are running sums of the segment lengths, which is why
// the first length and the total can be compared exactly.
TEST(CurveSample, BezierStationsMatchItsLength) {
  const auto bezier = Bezier3::make({0, 0, 0}, {4, 0, 1}, {8, 4, 2}, {8, 8, 3}, 2).value();
  const Curve curve{bezier};
  const auto samples = samples_of(curve, 0.5);  // the step plays no part
  ASSERT_EQ(samples.size(), bezier.segments() + 1u);
  EXPECT_EQ(samples.back().station, Curve::length(curve));
  EXPECT_EQ(samples.front().point, (Point3{0, 0, 0}));
  EXPECT_EQ(samples.back().point, (Point3{8, 8, 3}));
  const auto lengths = Bezier3::segment_lengths(bezier);
  EXPECT_EQ(samples[1].station, lengths[0]);
  EXPECT_EQ(Curve::start_tangent(curve).value(), samples.front().tangent);
  EXPECT_EQ(Curve::end_tangent(curve).value(), samples.back().tangent);
  // A straight Bezier measures its chord.
  const Curve straight{Bezier3::make({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 2).value()};
  EXPECT_NEAR(Curve::length(straight), 3, 1e-14);
}

TEST(CurveSample, BezierKeptLengthsServeOnlyTheCurveMeasured) {
  const Bezier3 made = Bezier3::make({0, 0, 0}, {4, 0, 1}, {8, 4, 2}, {8, 8, 3}, 2).value();
  const Bezier3 bare = Bezier3::unmeasured(made.control(), made.segments());
  ASSERT_EQ(Bezier3::kept_lengths(made).size(), made.segments());
  ASSERT_TRUE(Bezier3::kept_lengths(bare).empty());
  // Equality looks past the kept lengths, so a curve that holds them equals one that does not.
  EXPECT_EQ(made, bare);
  // Kept or measured on asking, the same bits.
  EXPECT_EQ(Bezier3::segment_lengths(made), Bezier3::segment_lengths(bare));
  EXPECT_EQ(Bezier3::length(made), Bezier3::length(bare));
  EXPECT_EQ(samples_of(Curve{made}, 2), samples_of(Curve{bare}, 2));
  const auto& p = made.control();
  // The reversed curve must match, to the last bit, one measured from the control points in
  // reverse order.
  EXPECT_EQ(Curve::length(Curve::reversed(Curve{made}, 2).value()),
            Bezier3::length(Bezier3::unmeasured({p[3], p[2], p[1], p[0]}, made.segments())));
  // Another control point or segment count is another curve, measured on its own.
  const Bezier3 moved = Bezier3::measured({p[0], p[1], p[2], Point3{16, 8, 3}}, made.segments());
  const Bezier3 finer = Bezier3::measured(p, made.segments() * 2);
  // The finer curve has the same control points, so its length differs from the first one's only
  // through the finer measuring. That small difference is enough to show that the old lengths were
  // not carried over.
  for (const Bezier3& changed : {moved, finer}) {
    EXPECT_NE(changed, made);
    const Bezier3 fresh = Bezier3::unmeasured(changed.control(), changed.segments());
    EXPECT_EQ(Bezier3::length(changed), Bezier3::length(fresh));
    EXPECT_NE(Bezier3::length(changed), Bezier3::length(made));
  }
}

TEST(CurveSample, BezierWithAVanishingDerivativeIsNudged) {
  // P0 = P1: the derivative vanishes at t = 0, and the nudge finds the direction.
  const Bezier3 bezier =
      Bezier3::unmeasured({Point3{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 8);
  const auto t = Bezier3::tangent_at(bezier, 0);
  ASSERT_TRUE(t.has_value());
  expect_near(*t, {1, 0, 0}, 1e-12);
  // With all four control points equal there is no direction at any parameter, so the nudge cannot
  // help: tangent_at gives nothing and sampling reports an error.
  const Bezier3 point =
      Bezier3::unmeasured({Point3{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 8);
  EXPECT_FALSE(Bezier3::tangent_at(point, 0.5).has_value());
  EXPECT_EQ(Curve::sample(Curve{point}, 2).error(), GeometryError::zero_length_vector());
}

// Vertices alone set the stations, whatever the step: 5 is the plan length of (3, 4), and 6 more
// makes 11. The tangent does take in the climb, hence the root of 3² + 4² + 1² = 26.
TEST(CurveSample, PolylineIsSampledAtItsVertices) {
  const auto samples = samples_of(polyline({{0, 0, 0}, {3, 4, 1}, {3, 10, 2}}), 1);
  EXPECT_EQ(stations_of(samples), (Stations{0, 5, 11}));
  EXPECT_EQ(samples[0].tangent, (Point3{3, 4, 1} / std::sqrt(26.0)));
  // No points at all give an empty sampling, while a single point is an error because it has a
  // place but no direction.
  EXPECT_TRUE(samples_of(polyline({}), 1).empty());
  EXPECT_EQ(Curve::sample(polyline({{1, 2, 3}}), 1).error(), GeometryError::too_few_points(1));
  EXPECT_EQ(Curve::sample(polyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}), 1).error(),
            GeometryError::zero_length_vector());
}

// An inner vertex takes the direction midway between its two segments. Here (1, 0, 0) and (-1, 0,
// 0) cancel out, so the outgoing one is used; at the right-angled corner below, the sum (1, 1, 0)
// scales to √0.5 on each axis.
TEST(CurveSample, PolylineTurningStraightBackTakesTheOutgoingDirection) {
  const std::vector<Point3> points{{0, 0, 0}, {5, 0, 0}, {2, 0, 0}};
  EXPECT_EQ(Polyline3::vertex_tangent(points, 1).value(), (Point3{-1, 0, 0}));
  EXPECT_EQ(Polyline3::vertex_tangent(points, 2).value(), (Point3{-1, 0, 0}));
  const std::vector<Point3> corner{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  expect_near(Polyline3::vertex_tangent(corner, 1).value(), {std::sqrt(0.5), std::sqrt(0.5), 0},
              1e-15);
  const std::vector<Point3> one{{0, 0, 0}};
  EXPECT_EQ(Polyline3::vertex_tangent(one, 0).error(), GeometryError::too_few_points(1));
}

// The end of one piece and the start of the next are the same place, and only one sample is kept
// for it, also where the next piece is a composite.
TEST(CurveSample, CompositeDoesNotRepeatItsJoints) {
  const auto two_lines = Curve::composite({line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {15, 0, 0})});
  EXPECT_EQ(stations_of(samples_of(two_lines.value(), 2)), (Stations{0, 10, 15}));

  // A line, then nested: an arc and a line along its end tangent.
  const Curve bend = arc(10, 0.01, {10, 0, 0});
  const Point3 bend_end = Curve::end(bend);
  const Point3 ahead = bend_end + 4 * Curve::end_tangent(bend).value();
  const auto inner = Curve::composite({bend, line(bend_end, ahead)});
  const auto outer = Curve::composite({line({0, 0, 0}, {10, 0, 0}), inner.value()});
  const auto stations = stations_of(samples_of(outer.value(), 3));
  ASSERT_EQ(stations.size(), 7u);
  // The first six stations are exact. The last is only near 24, because the final line's length is
  // worked out from computed end points.
  EXPECT_EQ((Stations{stations.begin(), stations.begin() + 6}),
            (Stations{0, 10, 12.5, 15, 17.5, 20}));
  EXPECT_NEAR(stations[6], 24, 1e-12);
}

TEST(CurveSample, SampleIntoAppendsAndLeavesNothingOnFailure) {
  std::vector<CurveSample> out = samples_of(line({0, 0, 0}, {1, 0, 0}), 1);
  // The appended stations start again from 0; they do not carry on from the samples already in the
  // vector.
  ASSERT_TRUE(Curve::sample_into(arc(10, 0.05), 20, out).ok());
  EXPECT_EQ(stations_of(out), (Stations{0, 1, 0, 10}));
  const auto broken =
      Curve{CompositeCurve{{arc(10, 0.05), line({0, 0, 0}, {0, 0, 0})}}};
  // The arc comes first and can be sampled, so the failure arises in the second piece. The vector
  // must then be back at its 4 earlier samples, with none of the arc's left behind.
  EXPECT_EQ(Curve::sample_into(broken, 2, out).error(), GeometryError::zero_length_vector());
  EXPECT_EQ(out.size(), 4u);
}

// Past an end, the curve goes on in its own manner: a line keeps its slope (1 m in 10 gives 1.5 at
// 15), and a polyline extends its first or last segment. The path is 12 m long, so 16 lies 4 m
// past (4, 8).
TEST(CurveSampleAt, ContinuesPastEitherEnd) {
  const Curve straight = line({0, 0, 0}, {10, 0, 1});
  EXPECT_EQ(Curve::sample_at(straight, 15, 2).value().point, (Point3{15, 0, 1.5}));

  const Curve path = polyline({{0, 0, 0}, {4, 0, 0}, {4, 8, 0}});
  const auto past = Curve::sample_at(path, 16, 2).value();
  EXPECT_EQ(past.station, 16);
  EXPECT_EQ(past.point, (Point3{4, 12, 0}));
  EXPECT_EQ(Curve::sample_at(path, -2, 2).value().point, (Point3{-2, 0, 0}));
  EXPECT_EQ(Curve::sample_at(path, 2, 2).value().point, (Point3{2, 0, 0}));

  const Curve circle = arc(10, 0.1);
  // The arc is only 10 m long, but 20π is the full circumference at radius 10, so going on round
  // the circle comes back to the start.
  const auto beyond = Curve::sample_at(circle, 20 * std::numbers::pi, 2).value();
  expect_near(beyond.point, {0, 0, 0}, 1e-12);
}

// Stations off the ends go to the first or last piece, which continues past its own end: 16 is 6 m
// along the second line, though that line is 5 m long.
TEST(CurveSampleAt, CompositeFindsItsPiece) {
  const Curve joined = Curve::composite({line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 5, 0})}).value();
  const struct {
    double s;
    Point3 point;
  } cases[] = {{-1, {-1, 0, 0}}, {10, {10, 0, 0}}, {12, {10, 2, 0}}, {16, {10, 6, 0}}};
  for (const auto& c : cases) {
    const auto sample = Curve::sample_at(joined, c.s, 2).value();
    EXPECT_EQ(sample.station, c.s);
    EXPECT_EQ(sample.point, c.point) << c.s;
  }
  // With no pieces there is nothing to place a station on.
  EXPECT_EQ(Curve::sample_at(Curve{CompositeCurve{}}, 1, 2).error(),
            GeometryError::no_horizontal_extent());
}

TEST(CurveSampleWithStations, IgnoresStationsOutsideAndNearSamples) {
  const Curve curve = arc(10, 0.05);
  // Dropped are stations that are not finite, lie at or beyond an end, or come within a hair of a
  // sample, as 7.5 + 5e-10 does. Of the three around 1, the one listed first is kept.
  const double extras[] = {7.5 + 5e-10, 0, -1, 10, 11, NAN, INFINITY, 6, 1, 1 + 5e-10, 1 - 5e-10};
  const auto samples = Curve::sample_with_stations(curve, 3, extras).value();
  EXPECT_EQ(stations_of(samples), (Stations{0, 1, 2.5, 5, 6, 7.5, 10}));
  const auto at_six = Curve::sample_at(curve, 6, 3).value();
  // An added sample is the same as the one sample_at gives for that station.
  EXPECT_EQ(samples[4], at_six);
}

TEST(CurveSampleWithStations, ExtrasOnPolylinesAndComposites) {
  const Curve path = polyline({{0, 0, 0}, {4, 0, 0}, {4, 8, 0}});
  // Extras may come in any order; the result is sorted. Station 10 is 6 m past the corner at 4,
  // hence (4, 6).
  const double extras[] = {10, 2};
  const auto samples = Curve::sample_with_stations(path, 2, extras).value();
  EXPECT_EQ(stations_of(samples), (Stations{0, 2, 4, 10, 12}));
  EXPECT_EQ(samples[3].point, (Point3{4, 6, 0}));

  const Curve joined = Curve::composite({line({0, 0, 0}, {10, 0, 0}), arc(10, 0.05, {10, 0, 0})}).value();
  // At step 5 the arc already has a sample at 15, so that extra adds nothing, while 12.5 falls
  // between two samples and 3 falls on the line.
  const double more[] = {12.5, 3, 15};
  const auto both = Curve::sample_with_stations(joined, 5, more).value();
  EXPECT_EQ(stations_of(both), (Stations{0, 3, 10, 12.5, 15, 20}));
  EXPECT_EQ(both[1].point, (Point3{3, 0, 0}));
}

TEST(CurveToPolyline, DropsRepeatedPointsAndRefusesTooFew) {
  // The ends of so short an arc count as one repeated point, and a polyline needs two.
  EXPECT_EQ(Curve::to_polyline(arc(1e-10, 0.1), 2).error(), GeometryError::too_few_points(1));
  const auto points = Curve::to_polyline(arc(10, 0.05), 5).value().points;
  EXPECT_EQ(points.size(), 3u);
  const Curve bad{Arc3{{INFINITY, 0, 0}, 0, 0.05, 10, 0}};
  EXPECT_EQ(Curve::to_polyline(bad, 5).error(), GeometryError::non_finite_coordinate());
}

TEST(CurveSample, TooFineAStepIsRefusedNotAllocated) {
  // 10 / 1e-300 is far beyond any count an integer can hold, so the largest 64-bit value stands in
  // for it in the error.
  const GeometryError too_many = GeometryError::too_many_points(UINT64_MAX);
  EXPECT_EQ(Curve::sample(arc(10, 0.05), 1e-300).error(), too_many);
  EXPECT_EQ(Curve::sample(Curve{Clothoid3{{}, 0, 0, 0.1, 10, 0}}, 1e-300).error(), too_many);
  EXPECT_EQ(Curve::reversed(arc(10, 0.05), 1e-300).error(), too_many);
  // A million intervals need 1000001 points, one over the limit; the slightly longer step on the
  // next line gives exactly 1000000, which is still allowed.
  EXPECT_EQ(Curve::sample(arc(10, 0.05), 1e-5).error(), GeometryError::too_many_points(1000001));
  EXPECT_EQ(Curve::sample(arc(10, 0.05), 1e-5 * 10 / 9.99998).value().size(), 1000000u);
  EXPECT_EQ(Bezier3::make({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1e-300).error(), too_many);
  // unmeasured takes the segment count as given, so a count far over the limit can reach sample.
  const Bezier3 huge =
      Bezier3::unmeasured({Point3{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 4000000000u);
  EXPECT_EQ(Curve::sample(Curve{huge}, 2).error(), GeometryError::too_many_points(4000000001));

  // Pieces that fit one by one but not together.
  std::vector<Curve> pieces;
  // With curvature 0 these arcs are straight and meet end to end. Each needs about 400000
  // intervals at the step below, and three of them pass the million, so the limit must be counted
  // over the whole composite.
  for (int i = 0; i < 3; ++i) pieces.push_back(arc(4, 0, {4.0 * i, 0, 0}));
  const Curve joined = Curve::composite(std::move(pieces)).value();
  EXPECT_EQ(Curve::sample(joined, 1e-5).error().kind, GeometryError::Kind::TooManyPoints);
}
