#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "environment/land/road_edge_lines.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

std::vector<std::string> names(const std::vector<BreaklineSpec>& lines) {
  std::vector<std::string> out;
  for (const BreaklineSpec& b : lines) out.push_back(b.name);
  return out;
}

RoadEdges straight_piece(double x0, double x1, std::size_t left_points = 2) {
  RoadEdges piece;
  for (std::size_t k = 0; k < left_points; ++k) {
    piece.left.push_back({x0 + (x1 - x0) * static_cast<double>(k), 3.5, 0});
  }
  piece.right = {{x0, -3.5, 0}, {x1, -3.5, 0}};
  return piece;
}

}  // namespace

TEST(RoadEdgeLines, DensifiesEachSegmentToTheCell) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double length;
    std::vector<double> added;  // the x of the points added between the ends
  } cases[] = {{25, {25.0 / 3, 50.0 / 3}}, {19.9, {9.95}}, {10, {}}, {nan, {}}};
  for (const auto& c : cases) {
    const std::vector<Point3> edge{{0, 0, 0}, {c.length, 0, 3}};
    const std::vector<Point3> dense = densify_edge(edge, 10);
    ASSERT_EQ(dense.size(), c.added.size() + 2) << c.length;
    EXPECT_EQ(densified_size(edge, 10), static_cast<double>(dense.size())) << c.length;
    for (std::size_t k = 0; k < c.added.size(); ++k) {
      EXPECT_NEAR(dense[k + 1].x, c.added[k], 1e-12) << c.length;
      EXPECT_NEAR(dense[k + 1].z, 3 * c.added[k] / c.length, 1e-12) << c.length;
    }
    EXPECT_EQ(dense.front(), edge.front());
    EXPECT_EQ(dense.back().z, 3);  // the last point kept (its x may be NaN)
  }
}

TEST(RoadEdgeLines, NamesTakeTheRoadWithoutItsPrefix) {
  const struct {
    const char* road;
    std::optional<std::size_t> piece;
    const char* name;
  } cases[] = {{"road/main", std::nullopt, "road/main/left"},
               {"road/main", 2, "road/main/left/2"},
               {"ramp7", std::nullopt, "road/ramp7/left"},
               {"road/", std::nullopt, "road//left"},
               {"road", std::nullopt, "road/road/left"}};
  for (const auto& c : cases) {
    EXPECT_EQ(road_edge_name(RoadId(c.road), "left", c.piece), c.name) << c.road;
  }
}

TEST(RoadEdgeLines, PiecesWithoutTwoPointsOnBothEdgesAreSkippedButCounted) {
  const std::vector<RoadEdges> pieces{straight_piece(0, 40), straight_piece(40, 60, 1),
                                      straight_piece(60, 100)};
  double counted = 0;
  auto made = road_constraints(RoadId("road/main"), false, pieces, 10, counted);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->areas.size(), 2u);
  EXPECT_EQ(names(made->edges), (std::vector<std::string>{"road/main/left/0", "road/main/right/0",
                                                          "road/main/left/2", "road/main/right/2"}));
  for (const BreaklineSpec& b : made->edges) {
    EXPECT_EQ(b.kind, "road_edge");
    EXPECT_FALSE(b.closed);
    EXPECT_EQ(b.line.size(), 5u) << b.name;  // 40 m at a 10 m cell
  }
  EXPECT_EQ(counted, 20);

  // The area runs along the left edge and back along the right one.
  EXPECT_EQ(made->areas[0].ring,
            (std::vector<PlanPoint>{{0, 3.5}, {40, 3.5}, {40, -3.5}, {0, -3.5}}));
  EXPECT_EQ(made->areas[0].min_y, -3.5);
  EXPECT_EQ(made->areas[0].max_x, 40);

  // One piece keeps the plain name; a road of a junction keeps its area and gives no edge.
  made = road_constraints(RoadId("road/main"), false, {pieces[0]}, 10, counted);
  EXPECT_EQ(names(made->edges), (std::vector<std::string>{"road/main/left", "road/main/right"}));
  made = road_constraints(RoadId("road/inner"), true, {pieces[0]}, 10, counted);
  EXPECT_EQ(made->areas.size(), 1u);
  EXPECT_TRUE(made->edges.empty());
}

TEST(RoadEdgeLines, EdgesTooDenseForTheLandAreRefusedBeforeTheyAreMade) {
  // A millimetre cell would put 100001 points on each edge of a 100 m piece; the count carries
  // over from the roads before.
  double counted = 16'777'216 - 150'000;
  auto made = road_constraints(RoadId("road/main"), false, {straight_piece(0, 100)}, 0.001, counted);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().message(),
            "land: the land would need 16827218 nodes, more than the limit of 16777216; use a "
            "larger cell or a smaller margin");

  // An infinite coordinate cannot make the count run away.
  RoadEdges far = straight_piece(0, 100);
  far.left.back().x = std::numeric_limits<double>::infinity();
  counted = 0;
  EXPECT_FALSE(road_constraints(RoadId("road/far"), false, {far}, 10, counted).ok());
}
