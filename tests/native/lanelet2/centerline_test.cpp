/*
 * Checks the segment intersection test and the centre line computed between a lanelet's two
 * bounds. The centre line cases build both bounds from point records, compute the line and compare
 * its coordinates as text with a list worked out by hand. The expected points are midpoints
 * between one left and one right point, so each can be traced back to the pair it came from.
 * Whether the bounds share a point record, and not just a place, changes the result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lanelet2/centerline.hpp"
#include "lanelet2_fixtures.hpp"
#include "support/format.hpp"

using namespace korvane::lanelet2;
using namespace korvane::lanelet2::fixtures;

// Segments include their end points, and a segment of zero length counts as a point. Each pair is
// tried in both orders, since the answer must not depend on which segment comes first.
TEST(SegmentsIntersect, TouchingCounts) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    PlaneSegment s, t;
    bool meet;
  } cases[] = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true},        // crossing
      {{{0, 0}, {1, 0}}, {{1, 0}, {1, 5}}, true},        // touching at an end
      {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, true},        // collinear, overlapping
      {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, false},       // collinear, apart
      {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, false},       // parallel
      {{{0, 0}, {2, 0}}, {{1, 1}, {1, 0.5}}, false},     // would meet if extended
      {{{0, 0}, {0, 0}}, {{0, 0}, {1, 1}}, true},        // a point on the other segment
      {{{0, 0}, {1, 1}}, {{kNaN, 0}, {kNaN, 1}}, false}, // not a number meets nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(segments_intersect(c.s, c.t), c.meet);
    EXPECT_EQ(segments_intersect(c.t, c.s), c.meet);
  }
}

namespace {

// The bounds are held as point records and not as coordinates, so that a case can put the same
// record into both of them.
struct CentreCase {
  const char* name;
  std::vector<LaneletPoint> left;
  std::vector<LaneletPoint> right;
  std::vector<XYZ> centre;
};

std::vector<XYZ> coordinates_of(const LineString& line) {
  std::vector<XYZ> out;
  for (const Coordinates& c : point_coordinates(line.points())) out.push_back({c.x, c.y, c.z});
  return out;
}

// XYZ has no equality operator, so lists are compared through this text, which also makes a
// failure readable.
std::string text(const std::vector<XYZ>& points) {
  std::string out;
  for (const XYZ& p : points) {
    out += korvane::support::format("({}, {}, {})", p.x, p.y, p.z);
  }
  return out;
}

}  // namespace

TEST(ComputeCenterline, Examples) {
  // Handles that can go into both bounds of a case; points() makes new records on each call. With
  // the shared record the line goes on to (1, 0), (1.5, 0) and (2, 0), while separate records at
  // the same place give (0.5, 0.5) and then (2, 0).
  const LaneletPoint shared = point(0, 0);
  const LaneletPoint lone = point(0, 0);
  // Midpoints can be left out. With two left points and five right ones, x = 3 comes from left 4
  // and right 2, and the next is 4 from left 4 and right 4: the 3.5 that right 3 would give is
  // absent. With the bounds swapped just the two ends remain.
  std::vector<CentreCase> cases = {
      {"straight pair", points({{0, 1}, {1, 1}, {2, 1}}), points({{0, -1}, {1, -1}, {2, -1}}),
       {{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}}},
      {"two left points, five right", points({{0, 1}, {4, 1}}),
       points({{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}}),
       {{0, 0}, {0.5, 0}, {1, 0}, {3, 0}, {4, 0}}},
      {"shared first point record", {shared, point(1, 1), point(2, 1)},
       {shared, point(1, -1), point(2, -1)}, {{0, 0}, {1, 0}, {1.5, 0}, {2, 0}}},
      {"two first points at one place", points({{0, 0}, {1, 1}, {2, 1}}),
       points({{0, 0}, {1, -1}, {2, -1}}), {{0, 0}, {0.5, 0.5}, {2, 0}}},
      {"bounds swapped", points({{0, -1}, {1, -1}, {2, -1}}), points({{0, 1}, {1, 1}, {2, 1}}),
       {{0, 0}, {2, 0}}},
      {"z is the mean", points({{0, 1, 2}, {1, 1, 4}}), points({{0, -1, 0}, {1, -1, 0}}),
       {{0, 0, 1}, {0.5, 0, 2}, {1, 0, 2}}},
      {"two single points", points({{0, 1, 3}}), points({{2, -1, 5}}), {{1, 0, 4}}},
      {"empty left bound", {}, points({{0, -1}, {1, -1}}), {}},
      {"empty right bound", points({{0, 1}}), {}, {}},
      // A one-point left bound that is also the right bound's first point.
      {"one shared left point", {lone}, {lone, point(1, -1), point(2, -1)},
       {{0, 0}, {0.5, -0.5}, {1, -0.5}}},
  };
  for (const CentreCase& c : cases) {
    const LineString left = LineString::create(0, c.left, {});
    const LineString right = LineString::create(0, c.right, {});
    const LineString first = compute_centerline(left, right);
    EXPECT_EQ(first.id(), 0);
    EXPECT_FALSE(first.inverted());
    EXPECT_TRUE(first.attributes().empty());
    const std::vector<XYZ> got = coordinates_of(first);
    EXPECT_EQ(text(got), text(c.centre)) << c.name;
    // The computed points are unnumbered like the line itself.
    for (const LaneletPoint& p : first.points()) EXPECT_EQ(p.id(), 0) << c.name;
    // Equal distances and equal values resolve the same way every time.
    EXPECT_EQ(text(coordinates_of(compute_centerline(left, right))), text(got)) << c.name;
  }
}

TEST(ComputeCenterline, ReadsBoundsThroughTheirHandles) {
  // The straight pair given backwards through inverted handles walks the same way.
  const LineString left = line({{2, 1}, {1, 1}, {0, 1}}).invert();
  // Both handles read from x = 0 to x = 2 although the records store the reverse, so the first
  // midpoint is (0, 0) and not (2, 0).
  const LineString right = line({{2, -1}, {1, -1}, {0, -1}}).invert();
  EXPECT_EQ(text(coordinates_of(compute_centerline(left, right))),
            text({{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}}));
}
