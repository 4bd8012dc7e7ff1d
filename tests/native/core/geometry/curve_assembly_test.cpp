/*
 * Exercises how curves are chained, reversed and built up piece by piece. An Alignment carries
 * position, heading and curvature along, so each call starts where the last one ended and the
 * order of calls decides the shape. Its pieces can then go to Curve::composite, which takes them
 * only if their ends meet within a tolerance, and the composite to Curve::reversed. Refusals are
 * compared as whole error values, including the numbers they carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry/alignment.hpp"
#include "core/geometry/curve.hpp"
#include "fixtures/curves.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

TEST(CurveComposite, GapTolerance) {
  const Curve first = line({-10, 0, 0}, {0, 0, 0});
  // A gap of exactly 1 mm is still joined, and 1.1 mm is refused with the distance in the error.
  // The join below has its gap sideways, in y, so the distance is not measured along x alone.
  EXPECT_TRUE(Curve::composite({first, line({0.001, 0, 0}, {5, 0, 0})}).ok());
  EXPECT_EQ(Curve::composite({first, line({0.0011, 0, 0}, {5, 0, 0})}).error(),
            GeometryError::disjoint_segments(0.0011));
  EXPECT_EQ(Curve::join(first, line({0, 0.0011, 0}, {5, 0, 0})).error(),
            GeometryError::disjoint_segments(0.0011));
  EXPECT_EQ(Curve::composite({}).error(), GeometryError::too_few_points(0));
  // A single piece comes back as itself, not wrapped in a composite.
  EXPECT_EQ(Curve::composite({first}).value(), first);
}

// The distance to a NaN point is NaN, and NaN is never greater than a tolerance. A plain
// comparison would accept the gap, so it has to be refused separately.
TEST(CurveComposite, RefusesAGapThatIsNotANumber) {
  const Curve first = line({-10, 0, 0}, {0, 0, 0});
  const Curve broken = line({NAN, 0, 0}, {5, 0, 0});
  EXPECT_EQ(Curve::composite({first, broken}).error(), GeometryError::non_finite_coordinate());
  EXPECT_EQ(Curve::join(first, broken).error(), GeometryError::non_finite_coordinate());
}

TEST(CurveComposite, JoinKeepsExactlyTwoPiecesAndNestsComposites) {
  const Curve a = line({0, 0, 0}, {1, 0, 0});
  const Curve b = line({1, 0, 0}, {2, 0, 0});
  const Curve ab = Curve::join(a, b).value();
  const Curve abc = Curve::join(ab, line({2, 0, 0}, {3, 0, 0})).value();
  const auto& pieces = std::get<CompositeCurve>(abc.shape).pieces;
  // The first join stays whole as one piece of the second; flattening it would give three. Code
  // that walks the pieces therefore has to expect composites inside composites.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], ab);
  EXPECT_EQ(Curve::length(abc), 3);
  EXPECT_EQ(Curve::start(abc), (Point3{0, 0, 0}));
  EXPECT_EQ(Curve::end(abc), (Point3{3, 0, 0}));
}

TEST(CurveReversed, ArcTurnsTheOtherWayFromItsEnd) {
  const Curve forward{Arc3{{1, 2, 3}, 0.25, 0.05, 12, 5}};
  const Curve back = Curve::reversed(forward, 2).value();
  const auto& arc = std::get<Shared<Arc3>>(back.shape).get();
  const PointTangent end = Arc3::eval(std::get<Shared<Arc3>>(forward.shape).get(), 12);
  EXPECT_EQ(arc.start, end.point);
  // The forward arc ends at heading 0.25 + 0.05 · 12 = 0.85, and the way back points half a turn
  // from that. The expected value goes through atan2 because the comparison is exact and a sum
  // worked out by hand could differ in the last bit.
  EXPECT_EQ(arc.heading, std::atan2(end.tangent.y, end.tangent.x) + std::numbers::pi);
  EXPECT_EQ(arc.curvature, -0.05);
  EXPECT_EQ(arc.horizontal_length, 12);
  // The way back ends at the height the forward arc started from.
  EXPECT_EQ(arc.end_z, 3);
}

TEST(CurveReversed, RefusesPiecesWithoutExtent) {
  // Extent is judged in plan, so a line rising 5 m on the spot has none. A NaN passed as the first
  // number of arc() is refused for lack of extent too, whereas a NaN in the start point is
  // reported as a coordinate that is not finite.
  const struct {
    Curve curve;
    GeometryError error;
  } cases[] = {
      {line({1, 1, 0}, {1, 1, 5}), GeometryError::no_horizontal_extent()},
      {arc(1e-9, 0.1), GeometryError::no_horizontal_extent()},
      {arc(NAN, 0.1), GeometryError::no_horizontal_extent()},
      {Curve{Clothoid3{{}, 0, 0, 0.1, 0, 0}}, GeometryError::no_horizontal_extent()},
      {Curve{Arc3{{0, 0, NAN}, 0, 0.1, 5, 0}}, GeometryError::non_finite_coordinate()},
      {polyline({{0, 0, 0}}), GeometryError::too_few_points(1)},
  };
  for (const auto& c : cases) EXPECT_EQ(Curve::reversed(c.curve, 2).error(), c.error);
}

// Points and stations match; tangents may not where two pieces meet at a corner, since each
// direction keeps the sample of the piece it leaves.
TEST(CurveReversed, SamplesAreTheForwardSamplesReversed) {
  auto alignment = Alignment::at({0, 0, 0}, 0.5);
  ASSERT_TRUE(Alignment::line(alignment, 10, 1).ok());
  ASSERT_TRUE(Alignment::spiral(alignment, 20, 0.05, 0.5).ok());
  ASSERT_TRUE(Alignment::arc(alignment, 15, 0.05, -1).ok());
  std::vector<Curve> pieces = alignment.pieces;
  // The polyline starts at alignment.position and the Bezier below at the polyline's end, so that
  // no gap stops the composite.
  pieces.push_back(polyline({alignment.position, alignment.position + Point3{4, 0, 0},
                             alignment.position + Point3{4, 4, 1}}));
  const Point3 p = Curve::end(pieces.back());
  pieces.push_back(Curve{Bezier3::make(p, p + Point3{3, 0, 0}, p + Point3{6, 3, 0},
                                       p + Point3{6, 6, 1}, 2)
                             .value()});
  const Curve forward = Curve::composite(std::move(pieces)).value();
  const Curve back = Curve::reversed(forward, 2).value();

  // Reversing turns the order of the pieces round as well as each piece, so the last one, the
  // Bezier, now comes first.
  const auto& back_pieces = std::get<CompositeCurve>(back.shape).pieces;
  ASSERT_EQ(back_pieces.size(), 5u);
  EXPECT_EQ(back_pieces[0].kind(), Curve::Kind::Bezier);
  EXPECT_EQ(back_pieces[4].kind(), Curve::Kind::Line);

  const auto there = samples_of(forward, 2);
  const auto home = samples_of(back, 2);
  // The sizes have to agree before the loop, which indexes home from its end by the length of
  // there.
  ASSERT_EQ(there.size(), home.size());
  const double length = there.back().station;
  EXPECT_NEAR(home.back().station, length, 1e-9);
  for (std::size_t i = 0; i < there.size(); ++i) {
    const auto& a = there[i];
    // Sample i going forward meets sample n - 1 - i coming back, and their stations add up to the
    // whole length: on a 10 m curve, station 4 pairs with station 6.
    const auto& b = home[home.size() - 1 - i];
    expect_near(b.point, a.point, 1e-9);
    EXPECT_NEAR(b.station, length - a.station, 1e-9);
  }
}

TEST(Alignment, LineArcSpiral) {
  auto alignment = Alignment::at({0, 0, 0}, 0);
  ASSERT_TRUE(Alignment::line(alignment, 10, 0).ok());
  EXPECT_EQ(alignment.position, (Point3{10, 0, 0}));
  EXPECT_EQ(alignment.curvature, 0);

  // Curvature 0.1 is a radius of 10, so 5π along it is a quarter turn to the left: from (10, 0) to
  // (20, 10), with the heading up by 5π · 0.1 = π/2.
  ASSERT_TRUE(Alignment::arc(alignment, 5 * std::numbers::pi, 0.1, 0).ok());
  expect_near(alignment.position, {20, 10, 0}, 1e-12);
  EXPECT_NEAR(alignment.heading, std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(alignment.curvature, 0.1);

  ASSERT_TRUE(Alignment::spiral(alignment, 20, 0, 2).ok());
  const auto& spiral = std::get<Shared<Clothoid3>>(alignment.pieces.back().shape).get();
  // The call states only the curvature to end with; the start is taken over from the arc before
  // it.
  EXPECT_EQ(spiral.curvature_start, 0.1);
  EXPECT_EQ(spiral.curvature_end, 0);
  EXPECT_EQ(spiral.start, Curve::end(alignment.pieces[1]));
  EXPECT_EQ(alignment.curvature, 0);
  // Heading π/2 + 0.1·20 − ½·0.1·20 = π/2 + 1.
  EXPECT_NEAR(alignment.heading, std::numbers::pi / 2 + 1, 1e-12);
  EXPECT_EQ(alignment.position.z, 2);
  EXPECT_EQ(alignment.pieces.size(), 3u);
  EXPECT_TRUE(Curve::composite(alignment.pieces).ok());
}

TEST(Alignment, RefusalsAppendNothing) {
  using Kind = PieceError::Kind;
  using Argument = PieceError::Argument;
  const auto start = Alignment::at({1, 2, 3}, 0.5);
  // From (1, 2, 3) heading 0.5 rad a piece 1.2e9 m long reaches past the 1e9 a map holds; a
  // rise of 1e9 takes the end to a height of 1000000003.
  const struct {
    const char* what;
    korvane::support::Result<void, PieceError> (*op)(Alignment&);
    // The error names the argument at fault as well as the kind. An infinite length counts as not
    // finite, not as past the range. The arc of 1.2e9 m at curvature 1e-9 turns by 1.2 rad and
    // ends at a y of about 1.006e9.
    PieceError error;
  } cases[] = {
      {"arc 1e-9", [](Alignment& a) { return Alignment::arc(a, 1e-9, 0.1, 0); },
       {Kind::NoExtent, Argument::Length}},
      {"arc inf", [](Alignment& a) { return Alignment::arc(a, INFINITY, 0.1, 0); },
       {Kind::NotFinite, Argument::Length}},
      {"arc nan curvature", [](Alignment& a) { return Alignment::arc(a, 5, NAN, 0); },
       {Kind::NotFinite, Argument::Curvature}},
      {"arc past the range", [](Alignment& a) { return Alignment::arc(a, 1.2e9, 1e-9, 0); },
       {Kind::BeyondMapRange, Argument::Length}},
      {"arc rising past it", [](Alignment& a) { return Alignment::arc(a, 5, 0.1, 1e9); },
       {Kind::BeyondMapRange, Argument::Rise}},
      {"spiral rise", [](Alignment& a) { return Alignment::spiral(a, 5, 0.1, INFINITY); },
       {Kind::NotFinite, Argument::Rise}},
      {"spiral 0", [](Alignment& a) { return Alignment::spiral(a, 0, 0.1, 0); },
       {Kind::NoExtent, Argument::Length}},
      {"spiral past the range", [](Alignment& a) { return Alignment::spiral(a, 1e9, 0, 0); },
       {Kind::BeyondMapRange, Argument::Length}},
      {"spiral rising past it", [](Alignment& a) { return Alignment::spiral(a, 5, 0, 1e9); },
       {Kind::BeyondMapRange, Argument::Rise}},
      {"line 1e-10", [](Alignment& a) { return Alignment::line(a, 1e-10, 0); },
       {Kind::NoExtent, Argument::Length}},
      {"line nan", [](Alignment& a) { return Alignment::line(a, NAN, 0); },
       {Kind::NotFinite, Argument::Length}},
      {"line inf", [](Alignment& a) { return Alignment::line(a, -INFINITY, 0); },
       {Kind::NotFinite, Argument::Length}},
      {"line rise", [](Alignment& a) { return Alignment::line(a, 5, NAN); },
       {Kind::NotFinite, Argument::Rise}},
      {"line past the range", [](Alignment& a) { return Alignment::line(a, 1.2e9, 0); },
       {Kind::BeyondMapRange, Argument::Length}},
      {"line rising past it", [](Alignment& a) { return Alignment::line(a, 5, 1e9); },
       {Kind::BeyondMapRange, Argument::Rise}},
  };
  for (const auto& c : cases) {
    // Each row works on its own copy, so the comparison with start shows that a refusal leaves the
    // pieces, position, heading and curvature untouched.
    Alignment alignment = start;
    const auto refused = c.op(alignment);
    ASSERT_FALSE(refused.ok()) << c.what;
    EXPECT_EQ(refused.error(), c.error) << c.what;
    EXPECT_EQ(alignment, start) << c.what;
  }
}

// The pieces that stay within what a map holds are taken, up to its edge.
TEST(Alignment, PiecesUpToTheMapsEdgeAreTaken) {
  auto alignment = Alignment::at({0, 0, 0}, 0);
  // The limit itself is allowed, in plan and in height, and the two are judged apart: this end
  // point is about 1.41e9 from the origin.
  ASSERT_TRUE(Alignment::line(alignment, 1e9, 1e9).ok());
  EXPECT_EQ(alignment.position, (Point3{1e9, 0, 1e9}));
  // A circle 200 m across, 100 m back from the edge: however long the arc, it stays inside.
  alignment = Alignment::at({1e9 - 200, 0, 0}, 0);
  // At a radius of 100 m one round is about 628 m, so 1000 m goes round more than once and x never
  // passes 1e9 - 100. The fall of 1e9 reaches the lower edge of the height range.
  ASSERT_TRUE(Alignment::arc(alignment, 1000, 0.01, -1e9).ok());
  EXPECT_EQ(alignment.position.z, -1e9);
}

TEST(Alignment, NegativeLineLengthRunsBackwards) {
  auto alignment = Alignment::at({0, 0, 1}, 0);
  // The sign of the length moves the end back along the heading without turning it, and the rise
  // is added as given: 1 + 0.5 = 1.5.
  ASSERT_TRUE(Alignment::line(alignment, -4, 0.5).ok());
  EXPECT_EQ(alignment.position, (Point3{-4, 0, 1.5}));
  EXPECT_EQ(alignment.heading, 0);
}
