/*
 * Checks the thinning of breaklines and the triangulation built from loaded points and breaklines.
 * Tables of small inputs fix how many nodes come out and which pieces of each breakline survive,
 * and triangles are counted where the case pins them. Builds meant to succeed go through built(),
 * and their pieces can then be checked by expect_pieces_on_edges(), which compares them with the
 * triangulation itself rather than with an expected list. One larger generated input checks that
 * the same input gives the same result twice.
 */
#include "environment/triangulation/build_tin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "environment/triangulation/thin_breakline.hpp"
#include "support/format.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

BreaklineSpec open_line(std::string name, std::vector<Point3> line) {
  return {"edge", std::move(name), std::move(line), false};
}

// The points go in without repeating the first one; the flag closes the line. A piece that follows
// the whole ring does repeat it, so a ring of four points comes back as a piece of five.
BreaklineSpec ring(std::string name, std::vector<Point3> line) {
  return {"edge", std::move(name), std::move(line), true};
}

BreaklinePiece piece(std::string name, std::vector<Point3> line) {
  return {"edge", std::move(name), Polyline3{std::move(line)}};
}

// nx × ny points `step` apart from the origin, at height 1.
std::vector<Point3> grid(int nx, int ny, double step) {
  // Row by row, x running fastest: point (i, j) has index j * nx + i, so a 3 × 3 grid takes
  // indices 0 to 8. Tests that name a node's index rely on this order.
  std::vector<Point3> points;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) points.push_back({i * step, j * step, 1});
  }
  return points;
}

TinBuild built(std::vector<Point3> points, std::vector<BreaklineSpec> breaklines) {
  // A failed build is recorded without ending the test, and an empty build goes back, so the
  // remaining cases of a table still run. The error is read only when there is one.
  auto result = build_tin(std::move(points), std::move(breaklines));
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
  return result.ok() ? std::move(result).value() : TinBuild{};
}

// Every piece segment is an edge of the TIN's triangles, when it has any (on a line of nodes
// the pieces follow the edges along the line).
void expect_pieces_on_edges(const TinBuild& b) {
  if (b.tin.triangles.empty()) return;
  const std::vector<TinEdge> edges = Tin::edges(b.tin);
  // The lookup below puts the smaller node index first, so it relies on the edges being stored
  // that way round.
  const std::set<TinEdge> set(edges.begin(), edges.end());
  std::map<std::pair<double, double>, std::uint32_t> node_at;
  // Nodes are found by their exact plan coordinates, without a tolerance. A piece point that is
  // not a node makes at() throw, which fails the test.
  for (std::uint32_t i = 0; i < b.tin.nodes.size(); ++i) node_at[{b.tin.nodes[i].x, b.tin.nodes[i].y}] = i;
  for (const BreaklinePiece& p : b.pieces) {
    for (std::size_t i = 0; i + 1 < p.line.points.size(); ++i) {
      const std::uint32_t a = node_at.at({p.line.points[i].x, p.line.points[i].y});
      const std::uint32_t c = node_at.at({p.line.points[i + 1].x, p.line.points[i + 1].y});
      EXPECT_TRUE(set.contains({std::min(a, c), std::max(a, c)})) << p.name << " segment " << i;
    }
  }
}

}  // namespace

// Distance is taken from the last point kept, and exactly one metre is enough: of x = 0, 1, 2 and
// 2.5, the point at 1 stays, and 2.5, half a metre past 2, takes its place because an open line
// must keep its end. A ring gives up a last point near its first only if three remain: five points
// go down to four, but three stay three.
TEST(ThinBreakline, KeepsPointsAMetreApart) {
  const struct {
    const char* name;
    std::vector<Point3> line;
    bool closed;
    std::vector<Point3> kept;
  } cases[] = {
      {"empty", {}, false, {}},
      {"open, all within a metre: first and last", {{0, 0, 0}, {0.3, 0, 1}, {0.6, 0, 2}}, false,
       {{0, 0, 0}, {0.6, 0, 2}}},
      {"the last replaces a near last kept", {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {2.5, 0, 3}}, false,
       {{0, 0, 0}, {1, 0, 1}, {2.5, 0, 3}}},
      {"plan distance only", {{0, 0, 0}, {0.5, 0, 9}, {0, 1, 0}}, false, {{0, 0, 0}, {0, 1, 0}}},
      {"closed drops a last kept near the first",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0.5, 0}}, true,
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}},
      {"closed keeping three keeps them", {{0, 0, 0}, {4, 0, 0}, {0, 0.5, 0}}, true,
       {{0, 0, 0}, {4, 0, 0}, {0, 0.5, 0}}},
      {"closed keeping fewer than three is not thinned",
       {{0, 0, 0}, {0.5, 0, 0}, {0.25, 0.4, 0}}, true, {{0, 0, 0}, {0.5, 0, 0}, {0.25, 0.4, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(thin_breakline(c.line, c.closed), c.kept) << c.name;
}

TEST(BuildTin, EdgeCases) {
  const std::vector<Point3> square = {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}};
  // No real count reaches this value, so it can mark the cases whose triangle count is left open.
  const std::size_t any = std::numeric_limits<std::size_t>::max();
  const struct {
    const char* name;
    std::vector<Point3> points;
    std::vector<BreaklineSpec> breaklines;
    // Points of a breakline count even where its segments are dropped: the lone crossing segment
    // gives 9 grid points + 2 + 2 = 13. Points shared with the grid or with an earlier line count
    // once, so the shared segment gives 9 + 2 + 1 = 12.
    std::size_t nodes;
    std::size_t triangles;  // `any`: not checked
    // A line left with one run keeps its plain name; one broken into several gets "/0", "/1" and
    // so on in order along the line.
    std::vector<BreaklinePiece> pieces;
  } cases[] = {
      {"nothing", {}, {}, 0, 0, {}},
      {"points on one line", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}, {}, 3, 0, {}},
      {"a face under 1e-9 m² is dropped", {{0, 0, 0}, {1, 0, 0}, {2, 1e-10, 0}}, {}, 3, 0, {}},
      {"a point with a x that is not a number is left out alone",
       {{0, 0, 0}, {kNaN, 5, 0}, {10, 0, 0}, {0, 10, 0}}, {}, 3, 1, {}},
      {"an open line within a metre, no points",
       {},
       {open_line("a", {{0, 0, 1}, {0.4, 0, 2}, {0.8, 0.1, 3}})},
       2,
       0,
       {piece("a", {{0, 0, 1}, {0.8, 0.1, 3}})}},
      {"a closed square of 10 m, no points",
       {},
       {ring("sq", square)},
       4,
       2,
       {piece("sq", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}, {0, 0, 5}})}},
      {"a closed line within a metre keeps its points",
       {},
       {ring("r", {{0, 0, 0}, {0.5, 0, 0}, {0.25, 0.4, 0}})},
       3,
       1,
       {piece("r", {{0, 0, 0}, {0.5, 0, 0}, {0.25, 0.4, 0}, {0, 0, 0}})}},
      {"a segment crossing an earlier line splits the pieces",
       grid(3, 3, 10),
       {open_line("a", {{5, -5, 0}, {5, 25, 0}}),
        open_line("b", {{1, 2, 0}, {4, 2, 0}, {6, 2, 0}, {9, 2, 0}, {9, 6, 0}})},
       16,
       any,
       {piece("a", {{5, -5, 0}, {5, 25, 0}}), piece("b/0", {{1, 2, 0}, {4, 2, 0}}),
        piece("b/1", {{6, 2, 0}, {9, 2, 0}, {9, 6, 0}})}},
      {"a lone crossing segment gives nothing",
       grid(3, 3, 10),
       {open_line("a", {{5, -5, 0}, {5, 25, 0}}), open_line("c", {{1, 3, 0}, {9, 3, 0}})},
       13,
       any,
       {piece("a", {{5, -5, 0}, {5, 25, 0}})}},
      {"a shared segment is not followed",
       grid(3, 3, 10),
       {open_line("a", {{1, 1, 0}, {9, 1, 0}}), open_line("b", {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}})},
       12,
       any,
       {piece("a", {{1, 1, 0}, {9, 1, 0}}), piece("b", {{9, 1, 0}, {9, 9, 0}})}},
      // (0, 0) and (20, 0) land on loaded points, which take their heights; the segment between
      // them passes through the loaded point (10, 0).
      {"a segment through a vertex breaks there",
       grid(3, 3, 10),
       {open_line("b", {{0, 5, 0}, {0, 0, 0}, {20, 0, 0}, {20, 5, 0}})},
       11,
       any,
       {piece("b/0", {{0, 5, 0}, {0, 0, 0}}), piece("b/1", {{20, 0, 0}, {20, 5, 0}})}},
      // Only the ring's second segment crosses the earlier line.
      {"a run wrapping round a ring's start stays whole",
       grid(3, 3, 10),
       {open_line("a", {{17, 6.5, 0}, {21, 6.5, 0}}),
        ring("r", {{11, 5, 0}, {19, 5, 0}, {19, 8, 0}, {11, 8, 0}})},
       15,
       any,
       {piece("a", {{17, 6.5, 0}, {21, 6.5, 0}}),
        piece("r", {{19, 8, 0}, {11, 8, 0}, {11, 5, 0}, {19, 5, 0}})}},
  };
  for (const auto& c : cases) {
    const TinBuild b = built(c.points, c.breaklines);
    EXPECT_EQ(b.tin.nodes.size(), c.nodes) << c.name;
    if (c.triangles != any) {
      EXPECT_EQ(b.tin.triangles.size(), c.triangles) << c.name;
    }
    EXPECT_EQ(b.pieces, c.pieces) << c.name;
    // The table's pieces could match and still not lie on the triangulation, so each case is
    // checked against its edges too.
    expect_pieces_on_edges(b);
  }
}

// The point (10, 10) is loaded at height 1 and the breakline gives it 7: the node keeps its place
// in the order and takes the new height, and only (20, 10) is added, after the loaded points.
TEST(BuildTin, BreaklinePointOnALoadedPointSetsItsHeight) {
  const TinBuild b = built(grid(2, 2, 10), {open_line("a", {{10, 10, 7}, {20, 10, 8}})});
  EXPECT_EQ(b.tin.nodes, (std::vector<Point3>{{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {10, 10, 7}, {20, 10, 8}}));
}

// Unlike an x that is not a number, which only leaves its point out, such a height refuses the
// whole build.
TEST(BuildTin, HeightThatIsNotFiniteFails) {
  std::vector<Point3> points = grid(3, 3, 10);
  points.push_back({5, 5, kNaN});
  const auto result = build_tin(points, {open_line("a", {{1, 1, 0}, {9, 1, 0}})});
  ASSERT_FALSE(result.ok());
  // The grid fills nodes 0 to 8, so the point pushed after it is node 9; the breakline's points do
  // not shift that index.
  EXPECT_EQ(result.error(), TinBuildError::refused(TinError::node_not_finite(9)));
  EXPECT_EQ(result.error().message(), "node 9 is not finite");
}

TEST(BuildTin, LargeBuildIsRepeatableAndFollowsItsPieces) {
  // A jittered lattice crossed by polylines that meet and cross one another.
  std::vector<Point3> points;
  // A fixed seed keeps the input the same on every run, so a failure can be reproduced.
  std::uint64_t state = 7;
  const auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly; scaled by 2^-53 they fall in
    // [0, 1).
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  for (int j = 0; j < 60; ++j) {
    // The braces evaluate the calls from left to right, so x, y and height draw their numbers in a
    // fixed order. A jitter below 1 on a spacing of 2 keeps neighbours more than a metre apart.
    for (int i = 0; i < 60; ++i) points.push_back({i * 2 + next(), j * 2 + next(), next()});
  }
  std::vector<BreaklineSpec> lines;
  for (int k = 0; k < 12; ++k) {
    std::vector<Point3> line;
    for (int m = 0; m < 30; ++m) {
      // Each line runs straight, in a direction that changes with k, from starts 10 m apart, which
      // makes the lines meet.
      line.push_back({k * 10 + m * 3.3 * std::cos(k * 0.5), 5 + m * 3.3 * std::sin(k * 0.5 + 0.3), 2});
    }
    lines.push_back({"edge", korvane::support::format("l{}", k), line, k % 3 == 0});
  }
  const TinBuild first = built(points, lines);
  const TinBuild second = built(points, lines);
  EXPECT_EQ(first.tin, second.tin);
  EXPECT_EQ(first.pieces, second.pieces);
  // Twelve lines giving more than twelve pieces means at least one was split; otherwise the input
  // would not be testing crossings.
  EXPECT_GT(first.pieces.size(), 12u);
  expect_pieces_on_edges(first);
}
