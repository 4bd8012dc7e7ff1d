#include "support/geometry/cdt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/geometry/cdt_check.hpp"

using namespace korvane::support;
using korvane::test::all_faces;
using korvane::test::cdt_faults;
using korvane::test::Segment;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// nx × ny points `step` apart from (x0, y0), row by row, each at the height of its index.
std::vector<CdtVertex> lattice(int nx, int ny, double step = 1, double x0 = 0, double y0 = 0) {
  std::vector<CdtVertex> points;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      points.push_back({x0 + i * step, y0 + j * step, static_cast<double>(points.size())});
    }
  }
  return points;
}

// A fixed sequence of numbers in [0, 1).
class Sequence {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }

 private:
  std::uint64_t state_ = 12345;
};

// A lattice of integer points moved by up to `jitter` whole units.
std::vector<CdtVertex> jittered(int n, int spacing, int jitter) {
  Sequence s;
  std::vector<CdtVertex> points;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const double dx = std::floor(s.next() * (2 * jitter + 1)) - jitter;
      const double dy = std::floor(s.next() * (2 * jitter + 1)) - jitter;
      points.push_back({i * spacing + dx, j * spacing + dy, 0});
    }
  }
  return points;
}

Cdt loaded(const std::vector<CdtVertex>& points) {
  auto cdt = Cdt::load(points);
  EXPECT_TRUE(cdt.ok());
  return std::move(cdt).value();
}

std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& f : faults) out += f + "\n";
  return out;
}

// Makes each segment a constraint, expecting each to be taken.
void constrain(Cdt& cdt, const std::vector<Segment>& segments) {
  for (const auto& [a, b] : segments) {
    EXPECT_FALSE(cdt.crosses_constraint(a, b)) << a << "-" << b;
    EXPECT_TRUE(cdt.insert_constraint(a, b)) << a << "-" << b;
  }
}

}  // namespace

TEST(Cdt, LoadsSoundTriangulations) {
  Sequence s;
  std::vector<CdtVertex> random;
  for (int i = 0; i < 2000; ++i) random.push_back({std::floor(s.next() * 4096), std::floor(s.next() * 4096), 0});
  // Points a single ulp off the line y = x, or on it.
  std::vector<CdtVertex> near_line;
  for (int i = 0; i < 64; ++i) {
    const double x = 1 + i / 32.0;
    near_line.push_back({x, i % 3 == 0 ? x : (i % 3 == 1 ? std::nextafter(x, 4.0) : std::nextafter(x, 0.0)), 0});
  }
  // Points one ulp from the unit circle.
  std::vector<CdtVertex> near_circle = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int i = 1; i < 8; ++i) {
    const double c = std::cos(i * 0.7), sn = std::sin(i * 0.7);
    near_circle.push_back({c, sn, 0});
    near_circle.push_back({std::nextafter(c, 2.0), sn, 0});
  }
  const struct {
    const char* name;
    std::vector<CdtVertex> points;
  } cases[] = {
      {"square lattice", lattice(40, 30)},
      {"thin lattice", lattice(200, 2)},
      {"jittered lattice", jittered(40, 8, 3)},
      {"scattered integers", random},
      {"one ulp off a line", near_line},
      {"near a circle", near_circle},
      {"collinear", lattice(50, 1, 0.5)},
      {"two points", lattice(2, 1)},
      {"one point", lattice(1, 1)},
      {"none", {}},
  };
  for (const auto& c : cases) {
    const Cdt cdt = loaded(c.points);
    EXPECT_EQ(joined(cdt_faults(cdt, {})), "") << c.name;
  }
}

TEST(Cdt, LatticeKeepsOneDiagonalPerSquare) {
  const Cdt cdt = loaded(lattice(30, 30));
  EXPECT_EQ(cdt.face_count(), 2u * 29 * 29);
  EXPECT_EQ(joined(cdt_faults(cdt, {})), "");
  // Co-circular squares are never flipped: one load gives the same faces every time.
  EXPECT_EQ(all_faces(loaded(lattice(30, 30))), all_faces(cdt));
}

TEST(Cdt, ScalingByPowersOfTwoKeepsTheTopology) {
  std::vector<CdtVertex> base = jittered(30, 64, 20);
  for (CdtVertex& p : base) p = {p.x - 900, p.y - 900, 0};  // both signs, up to 2^20
  // The diagonal, a parallel above it and two slanted ones below it.
  std::vector<Segment> segments = {{0, 899}, {60, 897}, {15, 449}, {20, 89}};
  Cdt plain = loaded(base);
  constrain(plain, segments);
  EXPECT_EQ(joined(cdt_faults(plain, segments)), "");
  for (const int power : {180, -141}) {
    std::vector<CdtVertex> scaled = base;
    for (CdtVertex& p : scaled) p = {std::ldexp(p.x, power), std::ldexp(p.y, power), 0};
    Cdt cdt = loaded(scaled);
    constrain(cdt, segments);
    EXPECT_EQ(all_faces(cdt), all_faces(plain)) << power;
    EXPECT_EQ(joined(cdt_faults(cdt, segments)), "") << power;
  }
}

TEST(Cdt, ConstraintsAcrossManyTriangles) {
  const struct {
    const char* name;
    std::vector<CdtVertex> points;
    std::vector<Segment> segments;
  } cases[] = {
      // Diagonals through vertices above the main one; below it, segments between vertices
      // and one through every other vertex.
      {"lattice", lattice(60, 60), {{0, 3599}, {60, 3598}, {600, 3589}, {5, 1259}, {30, 119}, {20, 1198}}},
      {"jittered", jittered(50, 10, 4), {{0, 2499}, {150, 2496}, {1000, 2479}, {5, 1049}, {30, 149}}},
      // Rows of vertices on lines, and a segment along the thin strip between two of them.
      {"collinear rows", lattice(300, 3, 1.0 / 16), {{300, 599}, {0, 299}, {0, 599}, {899, 600}}},
  };
  for (const auto& c : cases) {
    Cdt cdt = loaded(c.points);
    constrain(cdt, c.segments);
    EXPECT_EQ(joined(cdt_faults(cdt, c.segments)), "") << c.name;
  }
}

TEST(Cdt, InsertingOneByOneWithHints) {
  // A spiral grows the hull at every step; points on hull edges, on constraint edges and
  // inside follow.
  Cdt cdt;
  std::uint32_t hint = kNoVertex;
  for (int i = 0; i < 400; ++i) {
    const double r = 1 + i * 0.25, a = i * 0.9;
    hint = *cdt.insert({std::round(r * std::cos(a) * 64), std::round(r * std::sin(a) * 64), 0}, hint);
  }
  std::vector<Segment> segments = {{0, 399}, {10, 390}, {200, 201}};
  constrain(cdt, segments);
  EXPECT_EQ(joined(cdt_faults(cdt, segments)), "");
  for (int i = 0; i < 300; ++i) {
    const double x = -6000 + i * 40.0;
    ASSERT_TRUE(cdt.insert({x, 0.5 * x, 0}).ok());  // on the hull line and across the middle
  }
  EXPECT_EQ(joined(cdt_faults(cdt, segments)), "");
}

TEST(Cdt, PlanPositionsAreMergedAndHeightsReplaced) {
  // Load: the first index, the last height.
  const std::vector<CdtVertex> points = {{0, 0, 1}, {4, 0, 2}, {0, 0, 3}, {0, 4, 4}, {-0.0, 0, 5}};
  Cdt cdt = loaded(points);
  EXPECT_EQ(cdt.vertex_count(), 3u);
  EXPECT_EQ(cdt.vertices()[0], (CdtVertex{0, 0, 5}));
  EXPECT_EQ(cdt.vertices()[1], (CdtVertex{4, 0, 2}));
  EXPECT_EQ(cdt.vertices()[2], (CdtVertex{0, 4, 4}));
  // Insert: the vertex there takes the height, nothing is added.
  const auto again = cdt.insert({4, 0, 9});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, 1u);
  EXPECT_EQ(cdt.vertices()[1].z, 9);
  EXPECT_EQ(cdt.vertex_count(), 3u);
  EXPECT_EQ(*cdt.insert({1, 1, 0}), 3u);
  // Taken out: every vertex in its order with what it carries, the triangulation left empty.
  EXPECT_EQ(std::move(cdt).take_vertices(),
            (std::vector<CdtVertex>{{0, 0, 5}, {4, 0, 9}, {0, 4, 4}, {1, 1, 0}}));
  EXPECT_EQ(cdt.vertex_count(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(cdt.face_count(), 0u);
  EXPECT_EQ(*cdt.insert({2, 2, 0}), 0u);
}

TEST(Cdt, RefusesCoordinatesItCannotDecideExactly) {
  const double top = 3.2138760885179806e60, bottom = 1.793662034335766e-43;
  const struct {
    double value;
    bool ok;
  } cases[] = {
      {0, true},      {-0.0, true},         {top, true},
      {-top, true},   {bottom, true},       {-bottom, true},
      {kNaN, false},  {std::nextafter(top, 1e300), false},
      {std::numeric_limits<double>::infinity(), false},
      {std::nextafter(bottom, 0.0), false}, {-std::nextafter(bottom, 0.0), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plan_coordinate_ok(c.value), c.ok) << c.value;
    const std::vector<CdtVertex> points = {{1, 1, 0}, {2, c.value, 0}};
    const auto cdt = Cdt::load(points);
    EXPECT_EQ(cdt.ok(), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(cdt.error(), (CdtError{CdtError::Kind::BadCoordinate, 1}));
      EXPECT_EQ(cdt.error().message(), "point 1 has a plan coordinate that cannot be triangulated");
      Cdt empty;
      EXPECT_FALSE(empty.insert({c.value, 0, 0}).ok());
      EXPECT_EQ(empty.vertex_count(), 0u);
    }
  }
}

TEST(Cdt, VertexLimitIsAnErrorNotAWrap) {
  const std::vector<CdtVertex> four = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const auto refused = Cdt::load(four, 3);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (CdtError{CdtError::Kind::TooManyVertices, 3}));
  EXPECT_EQ(refused.error().message(), "a triangulation holds at most 3 vertices");
  // Duplicates do not count.
  const std::vector<CdtVertex> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  auto cdt = Cdt::load(three, 3);
  ASSERT_TRUE(cdt.ok());
  EXPECT_TRUE(cdt->insert({1, 0, 7}).ok());  // an existing vertex
  const auto more = cdt->insert({1, 1, 0});
  ASSERT_FALSE(more.ok());
  EXPECT_EQ(more.error().kind, CdtError::Kind::TooManyVertices);
  EXPECT_EQ(cdt->vertex_count(), 3u);
  EXPECT_EQ(joined(cdt_faults(*cdt, {})), "");
}

TEST(Cdt, VerticesOnOneLineAreJoinedAlongIt) {
  Cdt cdt;
  for (const double x : {4.0, 0.0, 2.0, 8.0}) ASSERT_TRUE(cdt.insert({x, x / 2, 0}).ok());
  EXPECT_EQ(cdt.face_count(), 0u);
  EXPECT_TRUE(cdt.joined(1, 2));
  EXPECT_TRUE(cdt.joined(2, 0));
  EXPECT_FALSE(cdt.joined(1, 0));
  EXPECT_EQ(cdt.neighbours(0), (std::vector<std::uint32_t>{3, 2}));
  // A constraint along the line is split at the vertices on it, and a vertex inside it splits it.
  EXPECT_FALSE(cdt.crosses_constraint(1, 3));
  EXPECT_TRUE(cdt.insert_constraint(1, 0));
  EXPECT_EQ(cdt.constraint_count(), 2u);
  EXPECT_TRUE(cdt.insert_constraint(3, 1));
  EXPECT_EQ(cdt.constraint_count(), 3u);
  ASSERT_TRUE(cdt.insert({1, 0.5, 0}).ok());
  EXPECT_EQ(cdt.constraint_count(), 4u);
  EXPECT_TRUE(cdt.is_constraint(4, 2));
  // The first vertex off the line makes the faces and keeps the constraints.
  ASSERT_TRUE(cdt.insert({3, 5, 0}).ok());
  EXPECT_EQ(cdt.face_count(), 4u);
  EXPECT_EQ(joined(cdt_faults(cdt, std::vector<Segment>{{1, 3}})), "");
}

TEST(Cdt, CrossingsAndSplits) {
  // 0 (0,0), 1 (4,0), 2 (4,4), 3 (0,4), 4 (2,2), 5 (2,0), 6 (6,2)
  Cdt cdt = loaded({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}, {2, 0, 0}, {6, 2, 0}});
  ASSERT_TRUE(cdt.insert_constraint(0, 2));  // through vertex 4: two edges
  EXPECT_EQ(cdt.constraint_count(), 2u);
  EXPECT_TRUE(cdt.is_constraint(0, 4));
  EXPECT_TRUE(cdt.is_constraint(4, 2));
  EXPECT_TRUE(cdt.insert_constraint(4, 0));  // already there
  EXPECT_EQ(cdt.constraint_count(), 2u);
  const struct {
    Segment segment;
    bool crosses;
  } cases[] = {
      {{5, 3}, true},   // crosses edge 0-4 inside it
      {{1, 3}, false},  // meets the diagonal at vertex 4 only
      {{3, 4}, false},  // ends on the diagonal
      {{0, 2}, false},  // runs along it
      {{1, 6}, false},
  };
  for (const auto& c : cases) {
    const auto [a, b] = c.segment;
    EXPECT_EQ(cdt.crosses_constraint(a, b), c.crosses) << a << "-" << b;
    const std::uint64_t before = cdt.constraint_count();
    EXPECT_EQ(cdt.insert_constraint(a, b), !c.crosses) << a << "-" << b;
    if (c.crosses) {
      EXPECT_EQ(cdt.constraint_count(), before);
    }
  }
  EXPECT_EQ(joined(cdt_faults(cdt, std::vector<Segment>{{0, 2}, {1, 3}, {3, 4}, {1, 6}})), "");
}

TEST(Cdt, OutlineBytesTravelWithHeights) {
  // Load: the first index, the last height and outline byte at one place.
  const std::vector<CdtVertex> points = {{0, 0, 1, 0}, {4, 0, 2, 1}, {0, 0, 3, 1}, {0, 4, 4, 0}};
  Cdt cdt = loaded(points);
  EXPECT_EQ(cdt.vertices()[0], (CdtVertex{0, 0, 3, 1}));
  EXPECT_EQ(cdt.vertices()[1], (CdtVertex{4, 0, 2, 1}));
  // Insert at a taken place replaces both.
  EXPECT_EQ(*cdt.insert({4, 0, 9, 0}), 1u);
  EXPECT_EQ(cdt.vertices()[1], (CdtVertex{4, 0, 9, 0}));
  EXPECT_EQ(*cdt.insert({1, 1, 5, 1}), 3u);
  EXPECT_EQ(cdt.vertices()[3], (CdtVertex{1, 1, 5, 1}));
  // And on the line the vertices make before there are faces.
  Cdt line;
  ASSERT_TRUE(line.insert({0, 0, 1, 1}).ok());
  EXPECT_EQ(*line.insert({0, 0, 2, 0}), 0u);
  EXPECT_EQ(line.vertices()[0], (CdtVertex{0, 0, 2, 0}));
}

TEST(Cdt, WalksReportVerticesEdgesAlongAndEdgesCrossed) {
  using K = CdtWalkStep::Kind;
  // 0 (0,0), 1 (4,0), 2 (4,4), 3 (0,4), 4 (2,2), 5 (2,0), 6 (6,2)
  Cdt cdt = loaded({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}, {2, 0, 0}, {6, 2, 0}});
  ASSERT_TRUE(cdt.insert_constraint(0, 2));
  // Along the constraint through vertex 4, and back.
  EXPECT_EQ(cdt.walk(0, 2), (std::vector<CdtWalkStep>{{K::Along, 0, 4, true},
                                                       {K::Vertex, 4, kNoVertex, false},
                                                       {K::Along, 4, 2, true}}));
  EXPECT_EQ(cdt.walk(2, 0), (std::vector<CdtWalkStep>{{K::Along, 2, 4, true},
                                                       {K::Vertex, 4, kNoVertex, false},
                                                       {K::Along, 4, 0, true}}));
  // From 5 to 3 the line crosses the constraint 0-4 and then what lies between 4 and 3.
  const std::vector<CdtWalkStep> across = cdt.walk(5, 3);
  ASSERT_FALSE(across.empty());
  std::size_t fixed = 0;
  for (const CdtWalkStep& step : across) {
    EXPECT_EQ(step.kind, K::Crossed);
    EXPECT_EQ(step.constraint, cdt.is_constraint(step.a, step.b));
    fixed += step.constraint ? 1 : 0;
  }
  EXPECT_EQ(fixed, 1u);
  EXPECT_TRUE((across.front().a == 0 && across.front().b == 4) ||
              (across.front().a == 4 && across.front().b == 0) || !across.front().constraint);
  EXPECT_TRUE(cdt.walk(3, 3).empty());
  // Before there are faces: along the line, in the direction asked.
  Cdt line;
  for (const double x : {4.0, 0.0, 2.0, 8.0}) ASSERT_TRUE(line.insert({x, x / 2, 0}).ok());
  ASSERT_TRUE(line.insert_constraint(2, 0));
  EXPECT_EQ(line.walk(3, 1), (std::vector<CdtWalkStep>{{K::Along, 3, 0, false},
                                                        {K::Vertex, 0, kNoVertex, false},
                                                        {K::Along, 0, 2, true},
                                                        {K::Vertex, 2, kNoVertex, false},
                                                        {K::Along, 2, 1, false}}));
}

TEST(Cdt, SplittingAtCrossingsMakesVerticesFromTheCallback) {
  // The square's two diagonals cross at (2, 2), a point the doubles hold exactly.
  Cdt cdt = loaded({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  ASSERT_TRUE(cdt.insert_constraint(0, 2));
  std::vector<std::pair<double, double>> asked;
  const auto data = [&](double x, double y) {
    asked.emplace_back(x, y);
    return CdtVertex{0, 0, 7, 1};
  };
  ASSERT_TRUE(cdt.insert_constraint_splitting(1, 3, data).ok());
  ASSERT_EQ(asked, (std::vector<std::pair<double, double>>{{2, 2}}));
  ASSERT_EQ(cdt.vertex_count(), 5u);
  EXPECT_EQ(cdt.vertices()[4], (CdtVertex{2, 2, 7, 1}));
  EXPECT_EQ(cdt.constraint_count(), 4u);
  EXPECT_EQ(joined(cdt_faults(cdt, std::vector<Segment>{{0, 4}, {4, 2}, {1, 4}, {4, 3}})), "");
  // Nothing to cross: as insert_constraint, and the callback is not asked.
  ASSERT_TRUE(cdt.insert_constraint_splitting(0, 1, data).ok());
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(cdt.is_constraint(0, 1));
}

TEST(Cdt, SplittingAtRoundedCrossingsKeepsBothConstraintsThroughTheNewVertex) {
  // Ten posts at x = 1 … 10 crossed by one slanted segment, and a segment crossing a slanted
  // constraint at a point no double holds exactly: each crossing gets one vertex, and the
  // constraints run through it whether or not its rounded position lies on the crossed edge.
  std::vector<CdtVertex> points = {{0, 0.3, 0}, {10.5, 9.7, 0}};
  for (int i = 1; i <= 10; ++i) {
    points.push_back({static_cast<double>(i), 0, 0});
    points.push_back({static_cast<double>(i), 10, 0});
  }
  points.push_back({0, 11, 0});    // 22
  points.push_back({3, 12.1, 0});  // 23
  points.push_back({0.1, 12.9, 0});  // 24
  points.push_back({2.2, 10.4, 0});  // 25
  Cdt cdt = loaded(points);
  std::vector<Segment> segments;
  for (std::uint32_t i = 0; i < 10; ++i) {
    ASSERT_TRUE(cdt.insert_constraint(2 + 2 * i, 3 + 2 * i));
  }
  ASSERT_TRUE(cdt.insert_constraint(22, 23));
  const std::uint32_t n = cdt.vertex_count();
  int calls = 0;
  const auto data = [&](double x, double y) {
    ++calls;
    return CdtVertex{x, y, x + y, 1};
  };
  ASSERT_TRUE(cdt.insert_constraint_splitting(0, 1, data).ok());
  ASSERT_TRUE(cdt.insert_constraint_splitting(24, 25, data).ok());
  EXPECT_EQ(calls, 11);
  ASSERT_EQ(cdt.vertex_count(), n + 11);
  // The new vertices in order along the slanted segment, each near the post it crosses.
  std::uint32_t from = 0;
  for (std::uint32_t i = 0; i < 10; ++i) {
    const std::uint32_t x = n + i;
    EXPECT_NEAR(cdt.vertices()[x].x, i + 1.0, 1e-12);
    EXPECT_EQ(cdt.vertices()[x].outline, 1);
    segments.push_back({from, x});
    segments.push_back({2 + 2 * i, x});
    segments.push_back({x, 3 + 2 * i});
    from = x;
  }
  segments.push_back({from, 1});
  segments.push_back({24, n + 10});
  segments.push_back({n + 10, 25});
  segments.push_back({22, n + 10});
  segments.push_back({n + 10, 23});
  EXPECT_EQ(cdt.constraint_count(), segments.size());
  EXPECT_EQ(joined(cdt_faults(cdt, segments)), "");
  for (const auto& [a, b] : segments) EXPECT_TRUE(cdt.is_constraint(a, b)) << a << "-" << b;
}

TEST(Cdt, SplittingIsDeterministicAndSoundOnLatticeRings) {
  // Overlapping square rings of a jittered lattice, each edge split where it crosses earlier
  // ones: the same calls give the same triangulation, and it is sound.
  const auto build = [] {
    Cdt cdt = loaded(jittered(20, 10, 3));
    Sequence s;
    for (int r = 0; r < 12; ++r) {
      const double x0 = 5 + s.next() * 120, y0 = 5 + s.next() * 120, side = 20 + s.next() * 40;
      std::vector<std::uint32_t> ring;
      for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
        ring.push_back(*cdt.insert({x0 + dx, y0 + dy, 0, 1}));
      }
      const auto rim = [](double x, double y) { return CdtVertex{x, y, 0, 1}; };
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(cdt.insert_constraint_splitting(ring[k], ring[(k + 1) % 4], rim).ok());
      }
    }
    return cdt;
  };
  const Cdt one = build();
  const Cdt two = build();
  EXPECT_EQ(all_faces(one), all_faces(two));
  EXPECT_EQ(std::vector<CdtVertex>(one.vertices().begin(), one.vertices().end()),
            std::vector<CdtVertex>(two.vertices().begin(), two.vertices().end()));
  // No two constraint edges cross: the walk along each finds none crossed.
  std::vector<Segment> fixed;
  for (std::uint32_t a = 0; a < one.vertex_count(); ++a) {
    for (const std::uint32_t b : one.neighbours(a)) {
      if (a < b && one.is_constraint(a, b)) fixed.push_back({a, b});
    }
  }
  EXPECT_EQ(fixed.size(), one.constraint_count());
  EXPECT_EQ(joined(cdt_faults(one, fixed)), "");
}

// Every constraint edge of the triangulation, each once.
std::vector<Segment> constraint_edges(const Cdt& cdt) {
  std::vector<Segment> fixed;
  for (std::uint32_t a = 0; a < cdt.vertex_count(); ++a) {
    for (const std::uint32_t b : cdt.neighbours(a)) {
      if (a < b && cdt.is_constraint(a, b)) fixed.push_back({a, b});
    }
  }
  return fixed;
}

TEST(Cdt, ConstraintsEndingAlmostTogetherMeetAtOneVertexInsteadOfSplittingForEver) {
  // Road outlines of a town as the terrain adds them, one ring after another: a kerb line,
  // a ring round a lane that ends where the kerb line does, and the lane's edge again. The
  // lane's edge runs into the kerb line's end at a point a rounding away from it, so every
  // vertex made at the crossing lay beside the last one, and the segment was cut there again.
  Cdt cdt = loaded({{-27.926711787869287, 27.316065651363296, 0}});
  const std::vector<std::vector<CdtVertex>> rings = {
      {{-83.295531548901749, 148.58612315714763, 0}, {-86.79500533756125, 148.6529850448878, 0}},
      {{-83.295531548901749, 148.58612315714763, 0},
       {-83.296665217151983, 148.54437450476951, 0},
       {-86.794241810431103, 148.68113108244501, 0},
       {-86.79500533756125, 148.6529850448878, 0}},
      {{-86.794241810431103, 148.68113108244501, 0}, {-83.296665217151983, 148.54437450476951, 0}},
  };
  int made = 0;
  const auto rim = [&](double x, double y) {
    ++made;
    return CdtVertex{x, y, 0, 1};
  };
  for (const auto& ring : rings) {
    std::vector<std::uint32_t> at;
    for (const CdtVertex& p : ring) at.push_back(*cdt.insert(p));
    for (std::size_t k = 0; k < (at.size() == 2 ? 1 : at.size()); ++k) {
      EXPECT_TRUE(cdt.insert_constraint_splitting(at[k], at[(k + 1) % at.size()], rim).ok());
    }
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cdt.vertex_count(), 6u);
  const std::vector<Segment> fixed = constraint_edges(cdt);
  EXPECT_EQ(fixed.size(), cdt.constraint_count());
  EXPECT_EQ(fixed.size(), 6u);
  EXPECT_EQ(joined(cdt_faults(cdt, fixed)), "");
}

TEST(Cdt, SplittingStopsAtItsStepLimitWithTheRestLeftOut) {
  // A segment across ten posts takes two steps per post (a cut, then the piece before it):
  // with a limit of five steps it cuts the segment at three posts and makes its pieces up to
  // the second cut, then leaves the rest out.
  std::vector<CdtVertex> points = {{0, 5, 0}, {11, 5, 0}};
  for (int i = 1; i <= 10; ++i) {
    points.push_back({static_cast<double>(i), 0, 0});
    points.push_back({static_cast<double>(i), 10, 0});
  }
  Cdt cdt = loaded(points);
  for (std::uint32_t i = 0; i < 10; ++i) ASSERT_TRUE(cdt.insert_constraint(2 + 2 * i, 3 + 2 * i));
  const auto rim = [](double x, double y) { return CdtVertex{x, y, 0, 1}; };
  const auto stopped = cdt.insert_constraint_splitting(0, 1, rim, 5);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), (CdtError{CdtError::Kind::Unsettled, 5}));
  EXPECT_EQ(stopped.error().message(),
            "splitting a segment at its crossings took 5 steps without ending");
  EXPECT_EQ(cdt.vertex_count(), 25u);
  EXPECT_EQ(cdt.constraint_count(), 10u + 3 + 2);  // the posts, three of them cut, two pieces
  EXPECT_TRUE(cdt.is_constraint(0, 22));
  EXPECT_TRUE(cdt.is_constraint(22, 23));
  EXPECT_FALSE(cdt.is_constraint(23, 24));
  EXPECT_EQ(joined(cdt_faults(cdt, constraint_edges(cdt))), "");
  // Without a limit the same segment is made whole.
  ASSERT_TRUE(cdt.insert_constraint_splitting(23, 1, rim).ok());
  EXPECT_EQ(cdt.vertex_count(), 32u);
  EXPECT_EQ(joined(cdt_faults(cdt, constraint_edges(cdt))), "");
}
