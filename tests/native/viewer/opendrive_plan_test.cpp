#include "viewer/opendrive_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace korvane::viewer {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

PlanGeometry line(double s, double x, double y, double hdg, double length) {
  PlanGeometry g;
  g.s = s;
  g.x = x;
  g.y = y;
  g.hdg = hdg;
  g.length = length;
  return g;
}

PlanGeometry arc(double curvature, double length) {
  PlanGeometry g = line(0, 0, 0, 0, length);
  g.kind = PlanGeometryKind::Arc;
  g.curvature = curvature;
  return g;
}

PlanGeometry spiral(double start, double end, double length) {
  PlanGeometry g = line(0, 0, 0, 0, length);
  g.kind = PlanGeometryKind::Spiral;
  g.curvature = start;
  g.curvature_end = end;
  return g;
}

// u = aU + bU·p + cU·p², v = cV·p²; p_end as given.
PlanGeometry param_poly3(double b_u, double c_v, double length, double p_end, double hdg = 0) {
  PlanGeometry g = line(0, 0, 0, hdg, length);
  g.kind = PlanGeometryKind::ParamPoly3;
  g.b_u = b_u;
  g.c_v = c_v;
  g.p_end = p_end;
  return g;
}

void expect_pose(const PlanPose& got, double x, double y, double heading, double tolerance,
                 const char* what) {
  EXPECT_NEAR(got.x, x, tolerance) << what;
  EXPECT_NEAR(got.y, y, tolerance) << what;
  EXPECT_NEAR(got.heading, heading, tolerance) << what;
}

TEST(OpenDrivePlan, GeometryPoses) {
  // The arc of a circle of radius 100 through a quarter turn.
  const PlanGeometry quarter = arc(0.01, 50 * kPi);
  // A spiral from curvature 0 to 0.1 over 10 m, against a fine integration of its heading.
  const PlanGeometry clothoid = spiral(0.0, 0.1, 10);
  double fine_x = 0, fine_y = 0;
  const int fine = 100000;
  for (int i = 0; i < fine; ++i) {
    const double u = (i + 0.5) * 10.0 / fine;
    fine_x += std::cos(0.005 * u * u) * 10.0 / fine;
    fine_y += std::sin(0.005 * u * u) * 10.0 / fine;
  }
  // u = 10p, v = 2p² over p in [0, 1]: its length by the same 64-step midpoint rule the
  // evaluation uses, so that the end is p = 1 exactly.
  double curved_length = 0;
  for (int n = 0; n < 64; ++n) {
    const double p = (n + 0.5) / 64;
    curved_length += std::hypot(10.0, 4 * p) / 64;
  }
  const struct {
    const char* what;
    PlanGeometry g;
    double ds, x, y, heading, tolerance;
  } cases[] = {
      {"line", line(0, 1, 2, kPi / 2, 10), 4, 1, 6, kPi / 2, 1e-12},
      {"arc 1e-13 is a line", arc(1e-13, 100), 10, 10, 0, 0, 0},
      // y = r·(1 − cos θ) cancels to 0 in doubles; the heading shows the arc.
      {"arc 1e-11 is an arc", arc(1e-11, 100), 10, 10, 0, 1e-10, 1e-12},
      {"quarter circle", quarter, 50 * kPi, 100, 100, kPi / 2, 1e-9},
      {"spiral", clothoid, 10, fine_x, fine_y, 0.5, 1e-3},
      {"spiral of length 0", spiral(0.1, 0.5, 0), 3, 0, 0, 0, 0},
      {"paramPoly3 normalized", param_poly3(10, 2, curved_length, 1), curved_length, 10, 2,
       std::atan2(4, 10), 1e-6},
      {"paramPoly3 arcLength", param_poly3(1, 0, 10, 10), 10, 10, 0, 0, 1e-9},
      {"straight paramPoly3 along u", param_poly3(1, 0, 10, 10, 0.5), 3.7, 3.7 * std::cos(0.5),
       3.7 * std::sin(0.5), 0.5, 1e-12},
      {"beyond the end", line(0, 0, 0, 0, 10), 12, 10, 0, 0, 0},
      {"before the start", arc(0.01, 10), -3, 0, 0, 0, 0},
      {"NaN length", line(0, 5, 6, 1, kNaN), 3, 5, 6, 1, 0},
      {"negative length", spiral(0.1, 0.2, -4), 3, 0, 0, 0, 0},
      {"NaN distance", arc(0.01, 10), kNaN, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    expect_pose(geometry_pose(c.g, c.ds), c.x, c.y, c.heading, c.tolerance, c.what);
  }
  // The poly3 piece is a line along its start heading.
  PlanGeometry poly3 = line(0, 0, 0, kPi, 5);
  poly3.kind = PlanGeometryKind::Poly3;
  expect_pose(geometry_pose(poly3, 5), -5, 0, kPi, 1e-12, "poly3");
}

TEST(OpenDrivePlan, SpiralStepsAtMostAQuarterMetre) {
  const PlanGeometry g = spiral(0, 0.1, 10);
  EXPECT_EQ(spiral_steps(g, 10), 40);
  EXPECT_EQ(spiral_steps(g, 0.1), 1);
  EXPECT_EQ(spiral_steps(g, 2.6), 11);
  EXPECT_EQ(spiral_steps(g, 50), 40);  // clamped to the length
  EXPECT_EQ(spiral_steps(arc(0.1, 10), 10), 0);
  // One step of 0.1 m: the heading at its midpoint.
  const PlanPose p = geometry_pose(g, 0.1);
  EXPECT_DOUBLE_EQ(p.x, std::cos(0.005 * 0.05 * 0.05) * 0.1);
  EXPECT_DOUBLE_EQ(p.heading, 0.005 * 0.1 * 0.1);
}

TEST(OpenDrivePlan, TheGeometryAtAStation) {
  const ReferenceLine sorted = ReferenceLine::make(
      {line(5, 0, 0, 0, 10), line(15, 10, 0, kPi / 2, 10)}, 0);
  const ReferenceLine unsorted = ReferenceLine::make(
      {line(15, 10, 0, kPi / 2, 10), line(5, 0, 0, 0, 10)}, 40);
  EXPECT_TRUE(sorted.starts_ascending);
  EXPECT_FALSE(unsorted.starts_ascending);
  EXPECT_EQ(sorted.length, 25);   // the last geometry's end
  EXPECT_EQ(unsorted.length, 40);  // the road's length
  EXPECT_EQ(ReferenceLine::make({line(0, 0, 0, 0, kNaN)}, 7).length, 7);
  EXPECT_EQ(ReferenceLine::make({line(0, 0, 0, 0, 3)}, kNaN).length, 3);
  const struct {
    double s;
    double x, y, heading;
  } cases[] = {
      {15 - 5e-10, 10, 0, kPi / 2},  // within 1e-9 before the second start
      {15 - 2e-9, 10 - 2e-9, 0, 0},  // still on the first
      {2, 0, 0, 0},                  // before the first start: the first at distance 0
      {20, 10, 5, kPi / 2},
      {30, 10, 10, kPi / 2},  // past the end: the end point
  };
  for (const auto& c : cases) {
    expect_pose(reference_pose(sorted, c.s), c.x, c.y, c.heading, 1e-9, "sorted");
  }
  // Unsorted starts are scanned from the end: the last in document order that has started.
  expect_pose(reference_pose(unsorted, 20), 10, 0, 0, 1e-9, "unsorted");
  expect_pose(reference_pose(unsorted, 2), 10, 0, kPi / 2, 1e-9, "unsorted, before both");
  expect_pose(reference_pose(sorted, kNaN), 0, 0, 0, 0, "a NaN station: the first");
}

TEST(OpenDrivePlan, LaneOffsetsAndStations) {
  const std::vector<CubicRecord> offsets = {{0, 1, 0.1, 0, 0}, {50, 2, 0, 0.01, 0}};
  EXPECT_DOUBLE_EQ(lane_offset_at(offsets, 50 - 1e-10), 2);
  EXPECT_DOUBLE_EQ(lane_offset_at(offsets, 50 - 1e-8), 1 + 0.1 * (50 - 1e-8));
  EXPECT_DOUBLE_EQ(lane_offset_at(offsets, 60), 3);
  EXPECT_EQ(lane_offset_at({}, 10), 0);
  EXPECT_EQ(lane_offset_at(std::vector<CubicRecord>{{5, 1, 0, 0, 0}}, 4), 0);

  EXPECT_EQ(piece_stations(10.0, 12.5),
            (std::vector<double>{10.0, 10.0 + 2.5 / 3, 10.0 + 2 * 2.5 / 3, 12.5}));
  EXPECT_EQ(piece_stations(10.0, 10.2), (std::vector<double>{10.0, 10.2}));
  EXPECT_EQ(piece_stations(0, 2).size(), 3U);
}

TEST(OpenDrivePlan, LaneEdges) {
  const ReferenceLine road = ReferenceLine::make({line(0, 0, 0, 0, 10)}, 10);
  const std::vector<double> stations = {0, 5, 10};
  const std::vector<CubicRecord> offset = {{0, 1.0, 0, 0, 0}};
  const LaneEdge reference = lane_reference_edge(road, offset, stations);
  EXPECT_NEAR(reference.points[1].y, 1.0, 1e-12);
  EXPECT_EQ(reference.offsets, (std::vector<double>{0, 0, 0}));

  // A right lane 3.5 wide beside a lane offset of 1.0: its outer edge at −2.5.
  const std::vector<LaneWidthRecord> width = {{LaneWidthKind::Width, {0, 3.5, 0, 0, 0}}};
  const LaneEdge right = accumulate_lane_edge(road, offset, stations, 0, width, reference, -1);
  EXPECT_EQ(right.offsets, (std::vector<double>{3.5, 3.5, 3.5}));
  for (const Point& p : right.points) EXPECT_NEAR(p.y, -2.5, 1e-12);
  const std::vector<Point> centre = lane_centre_line(reference, right);
  EXPECT_NEAR(centre[2].x, 10, 1e-12);
  EXPECT_NEAR(centre[2].y, -0.75, 1e-12);

  // The record in force is found by the station within its section; a width that turns
  // negative adds nothing; a border below the inner edge leaves no width; NaN adds nothing.
  const std::vector<LaneWidthRecord> changing = {
      {LaneWidthKind::Width, {0, 2, 0, 0, 0}},
      {LaneWidthKind::Width, {3, 1, -0.25, 0, 0}},  // 0.5 at s = 5, below 0 at s = 10
  };
  const LaneEdge grown = accumulate_lane_edge(road, {}, stations, 0, changing, right, 1);
  EXPECT_EQ(grown.offsets, (std::vector<double>{5.5, 4.0, 3.5}));
  // Stations before the section's first record: no width.
  const LaneEdge late = accumulate_lane_edge(road, {}, stations, 2, changing, right, 1);
  EXPECT_EQ(late.offsets, (std::vector<double>{3.5, 4.5, 3.5}));
  const std::vector<LaneWidthRecord> border = {{LaneWidthKind::Border, {0, 2, 0.2, 0, 0}}};
  const LaneEdge bordered = accumulate_lane_edge(road, {}, stations, 0, border, right, 1);
  EXPECT_EQ(bordered.offsets, (std::vector<double>{3.5, 3.5, 4}));
  const std::vector<LaneWidthRecord> nan = {{LaneWidthKind::Width, {0, kNaN, 0, 0, 0}},
                                            {LaneWidthKind::Border, {4, kNaN, 0, 0, 0}}};
  EXPECT_EQ(accumulate_lane_edge(road, {}, stations, 0, nan, right, 1).offsets,
            right.offsets);
  // Without a record in force a lane has no width.
  const std::vector<LaneWidthRecord> later = {{LaneWidthKind::Width, {6, 3, 0, 0, 0}}};
  EXPECT_EQ(accumulate_lane_edge(road, {}, stations, 0, later, reference, 1).offsets,
            (std::vector<double>{0, 0, 3}));

  // The deck 0.8 m beyond the outermost edge on each side.
  const std::vector<Point> left_deck =
      deck_edge_points(stations, road, offset, reference.offsets, 3, 1.0);
  const std::vector<Point> right_deck =
      deck_edge_points(stations, road, offset, right.offsets, 2, -1.0);
  ASSERT_EQ(left_deck.size(), 3U);
  ASSERT_EQ(right_deck.size(), 2U);
  EXPECT_NEAR(left_deck[0].y, 1.8, 1e-12);
  EXPECT_NEAR(right_deck[1].y, -3.3, 1e-12);
  EXPECT_NEAR(right_deck[1].x, 5, 1e-12);
}

TEST(OpenDrivePlan, OutlineCorners) {
  const ReferenceLine road = ReferenceLine::make({line(0, 0, 0, 0, 100)}, 100);
  const std::vector<OutlineCorner> corners = {{true, 1, 0}, {true, 0, 2}, {false, 20, -3}};
  // The object at s = 10, t = 4, turned a quarter: u points to +y, v to −x.
  const std::vector<Point> points = outline_corner_points(road, {10, 4, kPi / 2}, corners);
  ASSERT_EQ(points.size(), 3U);
  EXPECT_NEAR(points[0].x, 10, 1e-12);
  EXPECT_NEAR(points[0].y, 5, 1e-12);
  EXPECT_NEAR(points[1].x, 8, 1e-12);
  EXPECT_NEAR(points[1].y, 4, 1e-12);
  EXPECT_NEAR(points[2].x, 20, 1e-12);  // a road corner ignores the object's frame
  EXPECT_NEAR(points[2].y, -3, 1e-12);
}

}  // namespace
}  // namespace korvane::viewer
