#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/land_checks.hpp"

using namespace korvane::core;

namespace {

using Texts = std::vector<std::string>;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A unit square split along its diagonal 0–2, both triangles anticlockwise.
const std::vector<Point3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};
const std::vector<TinTriangle> kSquareTriangles = {{0, 1, 2}, {0, 2, 3}};

void add_surface(Map& map, const char* name, std::vector<Point3> nodes,
                 std::vector<TinTriangle> triangles, std::vector<const char*> lines = {},
                 const char* site = nullptr) {
  TinSurface surface;
  surface.id = TinSurfaceId::named(name);
  if (site != nullptr) surface.site = SiteId::named(site);
  for (const char* line : lines) surface.breaklines.push_back(TinBreaklineId::named(line));
  // Set directly: these records need not pass Tin::make.
  surface.tin.nodes = std::move(nodes);
  surface.tin.triangles = std::move(triangles);
  const TinSurfaceId id = surface.id;
  map.tin_surfaces.insert(id, std::move(surface));
}

void add_line(Map& map, const char* name, const char* surface, std::vector<Point3> points) {
  TinBreakline line{TinBreaklineId::named(name), TinSurfaceId::named(surface), "ridge",
                    Polyline3{std::move(points)}};
  const TinBreaklineId id = line.id;
  map.tin_breaklines.insert(id, std::move(line));
}

Texts check(const Map& map, double tolerance = 0.001) {
  std::vector<ValidationIssue> issues;
  check_surfaces_and_breaklines(map, tolerance, issues);
  Texts texts;
  for (const ValidationIssue& issue : issues) texts.push_back(issue.message());
  return texts;
}

const char* kOverlap = ": two heights over one point of the land";
const char* kNotEdges = ": the triangles cross the line rather than break along it";

}  // namespace

TEST(TinSurfaceChecks, CleanSurfaceWithItsBreaklinePasses) {
  Map map;
  add_surface(map, "a", kSquare, kSquareTriangles, {"diag"});
  add_line(map, "diag", "a", {{0, 0, 0}, {1, 1, 1}});
  EXPECT_EQ(check(map), Texts{});
}

TEST(TinSurfaceChecks, FoldsOverlapsAndCrossings) {
  const std::vector<Point3> kite = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}};
  const struct {
    std::vector<Point3> nodes;
    std::vector<TinTriangle> triangles;
    Texts texts;
  } cases[] = {
      // The shared edge 0–1 runs opposite ways: no fold.
      {kite, {{0, 1, 2}, {1, 0, 3}}, {}},
      // The same way: one fold; the clockwise triangle buries no centroid.
      {kite,
       {{0, 1, 2}, {0, 1, 3}},
       {"tin/a: 1 edge is shared by two triangles on the same side of it: the surface folds over "
        "itself"}},
      // Stacked on one node triple: three folded edges, two buried centroids.
      {kite,
       {{0, 1, 2}, {0, 1, 2}},
       {std::string("tin/a: 2 triangles overlap another in plan") + kOverlap,
        "tin/a: 3 edges are shared by two triangles on the same side of them: the surface folds "
        "over itself"}},
      // Stacked clockwise: folds only.
      {kite,
       {{0, 2, 1}, {0, 2, 1}},
       {"tin/a: 3 edges are shared by two triangles on the same side of them: the surface folds "
        "over itself"}},
      // Two triangles without a common node: each edge crosses two of the other's, and each
      // buries the other's centroid; edges sharing several cells still count once.
      {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {3, 3, 0}, {-1, 3, 0}, {3, -1, 0}},
       {{0, 1, 2}, {3, 4, 5}},
       {std::string("tin/a: 8 triangles overlap another in plan") + kOverlap}},
      // Sharing only a node: no crossing.
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 3, 4}}, {}},
  };
  for (const auto& c : cases) {
    Map map;
    add_surface(map, "a", c.nodes, c.triangles);
    EXPECT_EQ(check(map), c.texts);
  }
}

TEST(TinSurfaceChecks, CentroidOnAnEdgeIsNotBuried) {
  // The first triangle's centroid (1, 1) lies on the second's edge x = 1.
  Map map;
  add_surface(map, "a", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {1, -5, 0}, {5, 1, 0}, {1, 5, 0}},
              {{0, 1, 2}, {3, 4, 5}});
  const Texts texts = check(map);
  ASSERT_EQ(texts.size(), 1u);
  // Two edges cross x = 1 and the second centroid lies inside the first triangle.
  EXPECT_EQ(texts[0], std::string("tin/a: 3 triangles overlap another in plan") + kOverlap);
}

TEST(TinSurfaceChecks, HugeBoxesStayBounded) {
  // A strip 1e15 m long and 1 mm wide: its edges cover about 10^9 cells of the grid.
  Map map;
  add_surface(map, "a", {{0, 0, 0}, {1e15, 0, 0}, {0, 1e-3, 0}, {1e15, 1e-3, 0}},
              {{0, 1, 2}, {1, 3, 2}});
  EXPECT_EQ(check(map), Texts{});
  Map crossed;
  add_surface(crossed, "a",
              {{0, 0, 0}, {1e15, 0, 0}, {0, 1e-3, 0}, {5e14, -1, 0}, {5e14 + 1, 1, 0}, {5e14, 1, 0}},
              {{0, 1, 2}, {3, 4, 5}});
  EXPECT_EQ(check(crossed), Texts{std::string("tin/a: 4 triangles overlap another in plan") + kOverlap});
  // A node at infinity (no TIN the map builds has one): its boxes stay out of the grids, the
  // searches from them end, and no sign of a crossing can be read from it.
  Map endless;
  add_surface(endless, "a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {kInf, 0.5, 0}}, {{0, 1, 2}, {1, 3, 2}});
  EXPECT_EQ(check(endless), Texts{});
  // A node far out, in no triangle, makes the box area overflow: the cell size is infinite.
  Map vast;
  add_surface(vast, "a", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {1e200, 1e200, 0}},
              {{0, 1, 2}, {0, 1, 3}});
  EXPECT_EQ(check(vast),
            (Texts{std::string("tin/a: 1 triangle overlaps another in plan") + kOverlap,
                   "tin/a: 1 edge is shared by two triangles on the same side of it: the surface "
                   "folds over itself"}));
}

TEST(TinSurfaceChecks, SurfaceWithoutTrianglesBreaksNoLine) {
  Map map;
  add_surface(map, "a", kSquare, {}, {"edge"});
  add_line(map, "edge", "a", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}});
  EXPECT_EQ(check(map), (Texts{"tin/a: no triangles; a surface is what its triangles cover",
                               std::string("breakline/edge: 2 segments are not edges of tin/a") +
                                   kNotEdges}));
}

TEST(TinSurfaceChecks, BreaklinesRunThroughNodesAlongEdges) {
  const struct {
    std::vector<Point3> points;
    Texts texts;
  } cases[] = {
      {{{1, 0, 0.0005}, {1, 1, 1}}, {}},
      {{{0, 0, 0}, {1, 0, 0.002}},
       {"breakline/b: vertex (1.000, 0.000, 0.002) is not a node of tin/a"}},
      {{{0.5, 0, 0}}, {"breakline/b: vertex (0.500, 0.000, 0.000) is not a node of tin/a"}},
      // The other diagonal is no edge; neither is a node to itself.
      {{{1, 0, 0}, {0, 1, 1}},
       {std::string("breakline/b: 1 segment is not an edge of tin/a") + kNotEdges}},
      {{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
       {std::string("breakline/b: 1 segment is not an edge of tin/a") + kNotEdges}},
      {{{0, 0, 0}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Map map;
    add_surface(map, "a", kSquare, kSquareTriangles, {"b"});
    add_line(map, "b", "a", c.points);
    EXPECT_EQ(check(map), c.texts);
  }
}

TEST(TinSurfaceChecks, NodeIndexKeepsTheLaterOfTwoNodesAtOnePlace) {
  Map map;
  // Node 4 stands where node 1 does, 5 m higher, in no triangle.
  std::vector<Point3> nodes = kSquare;
  nodes.push_back({1, 0, 5});
  add_surface(map, "a", nodes, kSquareTriangles, {"low", "high"});
  add_line(map, "low", "a", {{0, 0, 0}, {1, 0, 0}});
  add_line(map, "high", "a", {{0, 0, 0}, {1, 0, 5}});
  EXPECT_EQ(check(map),
            (Texts{"breakline/low: vertex (1.000, 0.000, 0.000) is not a node of tin/a",
                   std::string("breakline/high: 1 segment is not an edge of tin/a") + kNotEdges}));
}

TEST(TinSurfaceChecks, ListsBetweenSurfacesBreaklinesAndSites) {
  Map map;
  add_surface(map, "a", kSquare, kSquareTriangles, {"b", "gone", "c"}, "nowhere");
  add_surface(map, "other", kSquare, kSquareTriangles, {"c"}, "s");
  map.sites.insert(SiteId::named("s"), Site{SiteId::named("s"), std::nullopt, "land", {}, {}, {}});
  add_line(map, "b", "other", {});  // listed by a, names other, which does not list it
  add_line(map, "c", "other", {});  // listed by a and by other, which it names
  add_line(map, "lost", "missing", {});
  EXPECT_EQ(check(map), (Texts{
                            "tin/a refers to missing feature site/nowhere",
                            "breakline/b: listed by tin/a but names surface tin/other",
                            "tin/a refers to missing feature breakline/gone",
                            "breakline/c: listed by tin/a but names surface tin/other",
                            "tin/other: names site site/s, which does not list it",
                            "breakline/b: names surface tin/other, which does not list it",
                            "breakline/lost refers to missing feature tin/missing",
                        }));
}
