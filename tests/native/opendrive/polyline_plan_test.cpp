// A polyline reference line in the plan view: chords as lines where its vertices do not turn
// or where lines move the lanes less, else one cubic per chord along the headings at its
// vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "opendrive/plan_view.hpp"
#include "opendrive/polyline_plan.hpp"

namespace korvane::opendrive {
namespace {

using core::Point3;

constexpr double kStep = 2.0;

// Points on the circle of radius r about (0, r) from (0, 0), at these angles from its start
// (anticlockwise: the road turns left), and the circle's heading at each.
struct Circle {
  core::Curve polyline;
  std::vector<double> headings;
};

Circle circle(double r, const std::vector<double>& angles) {
  Circle out;
  std::vector<Point3> points;
  for (const double a : angles) {
    points.push_back({r * std::sin(a), r - r * std::cos(a), 0});
    out.headings.push_back(a);
  }
  out.polyline = core::Curve{core::Polyline3{points}};
  return out;
}

PlanView written(const core::Curve& curve, double reach) {
  auto samples = core::Curve::sample(curve, kStep);
  EXPECT_TRUE(samples.ok());
  auto view = plan_view_geometries(curve, *samples, 0, kStep, reach);
  EXPECT_TRUE(view.ok());
  return *view;
}

// Where a paramPoly3 record ends, and the heading it ends on.
std::pair<Point3, double> end_of(const PlanRecord& g) {
  const auto& p = std::get<PlanParamPoly3>(g.shape);
  const double u = p.b_u + p.c_u + p.d_u;
  const double v = p.b_v + p.c_v + p.d_v;
  const double du = p.b_u + 2 * p.c_u + 3 * p.d_u;
  const double dv = p.b_v + 2 * p.c_v + 3 * p.d_v;
  const double co = std::cos(g.hdg);
  const double si = std::sin(g.hdg);
  return {{g.x + u * co - v * si, g.y + u * si + v * co, 0}, g.hdg + std::atan2(dv, du)};
}

TEST(PolylinePlan, AWalkedCurveIsWrittenAlongItsHeadingsFromVertexToVertex) {
  // Chords of 2 m on a 200 m circle, the last one short.
  const double r = 200;
  const Circle c = circle(r, {0, 0.01, 0.02, 0.03, 0.04, 0.0425});
  const auto samples = core::Curve::sample(c.polyline, kStep);
  ASSERT_TRUE(samples.ok());
  const PolylineWriting writing = polyline_writing(*samples, {}, 8);
  ASSERT_EQ(writing.tangents.size(), samples->size());
  for (std::size_t i = 0; i < samples->size(); ++i) {
    EXPECT_NEAR(std::atan2(writing.tangents[i].y, writing.tangents[i].x), c.headings[i], 1e-6)
        << i;
  }
  // The lanes bow from the map's straight lanes between vertices by the sagitta of the
  // outer lane's chord (8 m outside the 2 m chord: (2·208/200)² / (8·208)).
  EXPECT_NEAR(writing.lanes_moved, 2.6e-3, 0.1e-3);

  const PlanView view = written(c.polyline, 8);
  EXPECT_DOUBLE_EQ(view.lanes_moved, writing.lanes_moved);
  ASSERT_EQ(view.records.size(), samples->size() - 1);
  for (std::size_t i = 0; i + 1 < samples->size(); ++i) {
    const PlanRecord& g = view.records[i];
    ASSERT_TRUE(std::holds_alternative<PlanParamPoly3>(g.shape)) << i;
    EXPECT_DOUBLE_EQ(g.s, (*samples)[i].station);
    EXPECT_DOUBLE_EQ(g.x, (*samples)[i].point.x);
    EXPECT_NEAR(g.hdg, c.headings[i], 1e-6);
    // It is stated as long as its chord, so that it ends where the next record starts; its
    // curve, the circle's own length between the vertices, is a hair longer.
    EXPECT_EQ(g.length, (*samples)[i + 1].station - (*samples)[i].station);
    EXPECT_GT(r * (c.headings[i + 1] - c.headings[i]) - g.length, 1e-7);
    // It ends on the next vertex, on the heading the next record starts on.
    const auto [end, heading] = end_of(g);
    EXPECT_NEAR(end.x, (*samples)[i + 1].point.x, 1e-12);
    EXPECT_NEAR(end.y, (*samples)[i + 1].point.y, 1e-12);
    if (i + 2 < samples->size()) {
      EXPECT_NEAR(heading, view.records[i + 1].hdg, 1e-12);
      EXPECT_DOUBLE_EQ(g.s + g.length, view.records[i + 1].s);
    } else {
      EXPECT_DOUBLE_EQ(g.s + g.length, core::Curve::length(c.polyline));
    }
  }
}

TEST(PolylinePlan, ChordsAreWrittenWhereTheyMoveTheLanesLess) {
  struct Case {
    const char* what;
    Circle polyline;
    double reach;
    double moved;  // the chords' lanes, askew by the larger part of a turn
  };
  const std::vector<Case> cases = {
      // A road of points the builder leaves: no vertex turns by 0.001 rad, lanes 25 m out.
      {"turns under 0.001", circle(100000, {0, 0.0009, 0.0018, 0.0027}), 25, 25 * 0.00045},
      // 100 m chords turning by 0.01: a cubic would bow 12 cm, the chords move lanes 1.75 cm.
      {"long chords", circle(10000, {0, 0.01, 0.02, 0.03}), 3.5, 3.5 * 0.005},
      // Lanes of no width: the chords are the reference line.
      {"no lanes", circle(200, {0, 0.01, 0.02, 0.03}), 0, 0},
  };
  for (const Case& c : cases) {
    const auto samples = core::Curve::sample(c.polyline.polyline, kStep);
    ASSERT_TRUE(samples.ok());
    const PolylineWriting writing = polyline_writing(*samples, {}, c.reach);
    EXPECT_TRUE(writing.tangents.empty()) << c.what;
    EXPECT_NEAR(writing.lanes_moved, c.moved, 1e-6 * (1 + c.moved)) << c.what;
    // One line per chord at its heading, as a polyline was always written.
    const PlanView view = written(c.polyline.polyline, c.reach);
    ASSERT_EQ(view.records.size(), samples->size() - 1) << c.what;
    for (std::size_t i = 0; i + 1 < samples->size(); ++i) {
      const Point3& a = (*samples)[i].point;
      const Point3& b = (*samples)[i + 1].point;
      EXPECT_TRUE(std::holds_alternative<PlanLine>(view.records[i].shape)) << c.what;
      EXPECT_EQ(view.records[i].hdg, std::atan2(b.y - a.y, b.x - a.x)) << c.what;
    }
  }
}

TEST(PolylinePlan, APieceOfACompositeMeetsItsNeighboursOnTheirHeadings) {
  // A line along x, then 2 m chords of a 100 m circle leaving it tangentially, then an arc
  // leaving the circle where it ends: the cubics start and end on the neighbours' headings.
  const Circle c = circle(100, {0, 0.02, 0.04, 0.06});
  std::vector<Point3> points = std::get<core::Polyline3>(c.polyline.shape).points;
  for (Point3& p : points) p.x += 30;
  const Point3 end = points.back();
  auto composite = core::Curve::composite(
      {core::Curve{core::Line3{{0, 0, 0}, {30, 0, 0}}}, core::Curve{core::Polyline3{points}},
       core::Curve{core::Arc3{end, 0.06, 0.01, 20, 0}}});
  ASSERT_TRUE(composite.ok());
  const PlanView view = written(*composite, 7);
  ASSERT_EQ(view.records.size(), 5u);
  EXPECT_EQ(view.records[1].hdg, 0);
  EXPECT_DOUBLE_EQ(view.records[1].s, 30);
  EXPECT_NEAR(end_of(view.records[3]).second, 0.06, 1e-12);
  EXPECT_TRUE(std::holds_alternative<PlanArc>(view.records[4].shape));

  // Turned 0.3 rad away from the line before it, the polyline keeps its own heading there.
  std::vector<Point3> turned;
  for (const Point3& p : std::get<core::Polyline3>(c.polyline.shape).points) {
    turned.push_back({30 + p.x * std::cos(0.3) - p.y * std::sin(0.3),
                      p.x * std::sin(0.3) + p.y * std::cos(0.3), 0});
  }
  auto kinked = core::Curve::composite(
      {core::Curve{core::Line3{{0, 0, 0}, {30, 0, 0}}}, core::Curve{core::Polyline3{turned}}});
  ASSERT_TRUE(kinked.ok());
  const PlanView kink = written(*kinked, 7);
  ASSERT_EQ(kink.records.size(), 4u);
  EXPECT_NEAR(kink.records[1].hdg, 0.3, 1e-6);
}

}  // namespace
}  // namespace korvane::opendrive
