// The terrain mesh: the seam with the road surfaces on grid and TIN ground, its groups and
// slots, its number, and what it makes of bad or missing input. No triangle list is pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "carla/terrain/terrain_indexes.hpp"
#include "carla/terrain/terrain_mesh.hpp"
#include "core/geometry/rings.hpp"
#include "core/mesh/materials.hpp"
#include "support/threads.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::Point3;
using core::SurfaceOutline;

// A straight road from `a` to `b`, `half` wide on each side, sampled every `step`, with verge
// points `verge` beyond its edges when positive.
void add_road(std::vector<SurfaceOutline>& outlines, Point3 a, Point3 b, double half, double step,
              double verge = 0) {
  // The unit normal (nx, ny) points to the left of the direction from `a` to `b`: a road running
  // east gets (0, 1). The two ends must differ in plan, since both parts are divided by the
  // length.
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
  // Rounding up makes `step` the largest spacing allowed, and dividing k by n puts the last sample
  // exactly on `b`. A 100 m road with a step of 5 gets 21 samples a side; a 40 m road with a step
  // of 40 gets just its two ends.
  const auto n = static_cast<int>(std::ceil(len / step));
  core::SurfaceSide left, right;
  for (int k = 0; k <= n; ++k) {
    const double f = static_cast<double>(k) / n;
    const Point3 c{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
    left.points.push_back({c.x + half * nx, c.y + half * ny, c.z});
    right.points.push_back({c.x - half * nx, c.y - half * ny, c.z});
    // Points and values are pushed in step, so the verge value at k belongs to the edge point at
    // k.
    if (verge > 0) {
      left.values.push_back({c.x + (half + verge) * nx, c.y + (half + verge) * ny, c.z});
      right.values.push_back({c.x - (half + verge) * nx, c.y - (half + verge) * ny, c.z});
    }
  }
  core::surface_outline_from_edges(outlines, std::move(left), std::move(right));
}

// The mesh with equal positions made one vertex.
struct Welded {
  std::vector<Point3> points;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  std::set<std::pair<std::uint32_t, std::uint32_t>> edges;  // directed, as the faces run
};

// Two triangles may meet at separate vertices with the same position, and their shared side would
// then look open. Positions are joined only when x, y and z are exactly equal, with no tolerance,
// so a seam that is off by a rounding error still shows.
Welded weld(const Mesh& mesh) {
  Welded out;
  std::map<std::tuple<double, double, double>, std::uint32_t> index;
  std::vector<std::uint32_t> to(mesh.positions.size());
  for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
    const Point3& p = mesh.positions[k];
    // The number offered is the size of `points` before the push, so a new position must be
    // appended at once for its index to be right. A position seen before keeps its first index.
    const auto [it, added] = index.try_emplace({p.x, p.y, p.z}, static_cast<std::uint32_t>(out.points.size()));
    if (added) out.points.push_back(p);
    to[k] = it->second;
  }
  for (const core::Triangle& t : mesh.triangles) {
    out.triangles.push_back({to[t[0]], to[t[1]], to[t[2]]});
    // Each side is stored in the direction its triangle runs. A neighbour facing the same way runs
    // the shared side in reverse, which `seam_faults` uses to tell inner edges from open ones.
    for (int c = 0; c < 3; ++c) out.edges.insert({to[t[c]], to[t[(c + 1) % 3]]});
  }
  return out;
}

// Twice the signed plan area of a, b, c, with z ignored: positive when they run counterclockwise
// seen from above. (0, 0), (1, 0), (0, 1) gives 1.
double cross(const Point3& a, const Point3& b, const Point3& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether p lies on the plan segment a-b, within a relative 1e-9.
bool on_segment(const Point3& p, const core::PlanPoint& a, const core::PlanPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  // A segment of no length has no direction to project on and would divide by zero, so p has to be
  // that very point.
  if (len == 0) return p.x == a.x && p.y == a.y;
  // `t` is how far along the segment p falls, 0 at a and 1 at b, and `off` is its distance from
  // the segment's line. The allowance for `off` grows with the length but not below 1e-9: a 100 m
  // edge allows 1e-7 m.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len);
  const double off = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
  return t >= -1e-9 && t <= 1 + 1e-9 && off <= 1e-9 * std::max(1.0, len);
}

bool on_some_ring(const Point3& p, const std::vector<SurfaceOutline>& outlines) {
  for (const SurfaceOutline& o : outlines) {
    for (std::size_t i = 0, n = o.ring2d.size(); i < n; ++i) {
      // The index wraps round, so the side from the last vertex back to the first is tested too.
      if (on_segment(p, o.ring2d[i], o.ring2d[(i + 1) % n])) return true;
    }
  }
  return false;
}

bool strictly_inside(const Point3& p, const std::vector<SurfaceOutline>& outlines) {
  // Points on a ring are where the terrain is meant to meet the road, so they are ruled out before
  // the containment test, which may count a border point as inside. Lying on one outline's ring is
  // enough, even where another outline covers the point.
  if (on_some_ring(p, outlines)) return false;
  return std::any_of(outlines.begin(), outlines.end(), [&](const SurfaceOutline& o) {
    return core::point_in_ring({p.x, p.y}, o.ring2d);
  });
}

// Whether edge p-q lies along one ring edge of some outline.
bool along_a_ring(const Point3& p, const Point3& q, const std::vector<SurfaceOutline>& outlines) {
  for (const SurfaceOutline& o : outlines) {
    for (std::size_t i = 0, n = o.ring2d.size(); i < n; ++i) {
      const core::PlanPoint &a = o.ring2d[i], &b = o.ring2d[(i + 1) % n];
      // Both ends must lie on the same ring edge. Two ends on different edges could belong to a
      // side that cuts across a corner or across the whole surface.
      if (on_segment(p, a, b) && on_segment(q, a, b)) return true;
    }
  }
  return false;
}

// The seam's faults, one line each: vertices strictly inside a surface, triangles facing down
// or with their centroid inside a surface, boundary edges off every ring and off the hull.
std::string seam_faults(const Mesh& mesh, const std::vector<SurfaceOutline>& outlines) {
  // The faults come back as text so that a test can compare with "" and a failure prints what went
  // wrong, one line for each occurrence.
  std::string faults;
  const Welded w = weld(mesh);
  for (const Point3& p : w.points) {
    if (strictly_inside(p, outlines)) faults += "vertex inside a surface\n";
  }
  for (const auto& t : w.triangles) {
    const Point3 &a = w.points[t[0]], &b = w.points[t[1]], &c = w.points[t[2]];
    // Written as a negation so that a triangle of zero area fails, and so does one whose cross
    // product is not a number.
    if (!(cross(a, b, c) > 0)) faults += "a triangle does not face up\n";
    const Point3 centroid{a.x / 3 + b.x / 3 + c.x / 3, a.y / 3 + b.y / 3 + c.y / 3, 0};
    if (strictly_inside(centroid, outlines)) faults += "a triangle inside a surface\n";
  }
  for (const auto& [p, q] : w.edges) {
    // An edge whose reverse is also present lies between two triangles. What is left borders a
    // hole or the outside, and must follow a ring or the hull.
    if (w.edges.contains({q, p})) continue;
    const Point3 &a = w.points[p], &b = w.points[q];
    if (along_a_ring(a, b, outlines)) continue;
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // With faces running counterclockwise the mesh lies to the left of its open edges, so on a
    // hull edge no point may lie to the right. The cross product is the length times the distance
    // from the edge, so this allows 1e-6 m.
    const bool hull = std::all_of(w.points.begin(), w.points.end(), [&](const Point3& r) {
      return cross(a, b, r) >= -1e-9 * len * 1000;
    });
    if (!hull) faults += "an open edge off the rings and the hull\n";
  }
  return faults;
}

// Signed plan area: slopes do not add to it, and a triangle facing down would be subtracted.
double area(const Mesh& mesh) {
  double sum = 0;
  for (const core::Triangle& t : mesh.triangles) {
    sum += cross(mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]) / 2;
  }
  return sum;
}

// A small town: two roads each way crossing in four places, 8 m wide, rising gently eastward,
// with verge points 3 m out.
std::vector<SurfaceOutline> town() {
  // The eastward roads rise as (x + 20) / 50 while the northward ones are level at x / 50. At x =
  // 0 that is 0.4 against 0, at x = 60 it is 1.6 against 1.2, so crossing surfaces disagree in
  // height by 0.4 m.
  std::vector<SurfaceOutline> outlines;
  for (const double y : {0.0, 60.0}) add_road(outlines, {-20, y, 0}, {80, y, 2}, 4, 5, 3);
  for (const double x : {0.0, 60.0}) {
    add_road(outlines, {x, -20, x / 50}, {x, 80, x / 50}, 4, 5, 3);
  }
  return outlines;
}

// A lattice TIN over [x0, x0 + n·cell]², heights from `height`.
core::Tin lattice(double x0, int n, double cell, double (*height)(double, double)) {
  core::Tin tin;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double x = x0 + i * cell, y = x0 + j * cell;
      tin.nodes.push_back({x, y, height(x, y)});
    }
  }
  // Nodes were pushed row by row with i running fastest, and a row holds n + 1 of them.
  const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i + j * (n + 1)); };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Each square is split along the diagonal from its lower left to its upper right corner,
      // both halves counterclockwise seen from above.
      tin.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      tin.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return tin;
}

// The sine term keeps the ground from being a plane, so heights taken from the wrong place are not
// hidden by a constant slope.
double rolling(double x, double y) { return 0.01 * x - 0.02 * y + std::sin(x / 17) * 0.5; }

TEST(TerrainMesh, SeamOnGridGround) {
  const std::vector<SurfaceOutline> outlines = town();
  std::vector<Point3> samples;
  for (const SurfaceOutline& o : outlines) samples.insert(samples.end(), o.ring.begin(), o.ring.end());
  // The grid is built from the ring vertices themselves, so the ground follows the roads' heights.
  // The result may fail or may hold no grid, hence the two checks below and the double
  // dereference.
  const auto built = core::build_height_grid(samples, {}, 30, 10);
  ASSERT_TRUE(built.ok() && built->has_value());
  const core::HeightGrid& grid = **built;
  const GroundSource source = GroundSource(grid);
  core::MeshNumbers numbers;
  const auto mesh = build_terrain_mesh(outlines, &source, "Town", numbers, 8);
  ASSERT_TRUE(mesh.has_value());
  EXPECT_EQ(mesh->name, "Town_Terrain_Ground_0");
  EXPECT_EQ(mesh->kind, core::MeshKind::Ground);
  EXPECT_EQ(mesh->slots, (std::vector<std::uint32_t>{core::kMaterialTerrainGrass}));
  EXPECT_GT(mesh->triangles.size(), 300u);
  EXPECT_EQ(seam_faults(*mesh, outlines), "");
  // Heights at the grid's nodes are the grid's own.
  std::size_t nodes = 0;
  for (const Point3& p : mesh->positions) {
    const double i = (p.x - grid.origin_x) / grid.cell, j = (p.y - grid.origin_y) / grid.cell;
    // Only positions at whole steps in both directions are grid nodes; ring vertices and other
    // points between nodes are passed over. The count checked after the loop keeps it from passing
    // without having compared anything.
    if (i != std::floor(i) || j != std::floor(j)) continue;
    ++nodes;
    EXPECT_EQ(p.z, core::HeightGrid::height_at(grid, p.x, p.y));
  }
  EXPECT_GT(nodes, 100u);
  // A fresh counter is needed because the mesh's name carries its number; drawing again from
  // `numbers` would not give 0.
  core::MeshNumbers again;
  EXPECT_EQ(build_terrain_mesh(outlines, &source, "Town", again, 8), mesh);
  // The rings registered ahead, on a thread of their own or, on one thread, when taken.
  for (const unsigned threads : {1u, 4u}) {
    // The cap has to be in place before `rings` is made for it to decide how the work is done.
    // Being declared first, it is also destroyed last.
    const support::ThreadCap cap(threads);
    RingsAhead rings(outlines, nullptr);
    core::MeshNumbers ahead;
    EXPECT_EQ(build_terrain_mesh(outlines, &source, "Town", ahead, 8, nullptr, nullptr, &rings),
              mesh);
  }
}

TEST(TerrainMesh, SeamOnTinGroundWithCoversAPitAndARiver) {
  const std::vector<SurfaceOutline> outlines = town();
  const core::Tin surface = lattice(-60, 40, 5, rolling);
  TinGround tin;
  tin.locators.push_back(core::terrain_grid(surface));
  tin.nodes = surface.nodes;
  // A river crossing the southern road, its bed outline, and a pit between the roads.
  std::vector<Point3> river;
  // The 41 points run from y = -55 to y = 77, with x swinging between 24 and 36. The line
  // therefore crosses the pit and both eastward roads. It lies 1 m below the ground's height at x
  // = 30.
  for (int k = 0; k <= 40; ++k) {
    const double y = -55 + k * 3.3;
    river.push_back({30 + 6 * std::sin(y / 9), y, rolling(30, y) - 1});
  }
  tin.lines.push_back(river);
  const std::vector<core::PlanPoint> pit = {{15, 15}, {45, 15}, {45, 45}, {15, 45}};
  std::vector<Point3> pit_line;
  for (const core::PlanPoint& p : pit) pit_line.push_back({p.x, p.y, rolling(p.x, p.y)});
  // A line is open unless its first point is repeated, whereas the cover's ring `pit` closes by
  // itself. The pit's sides stay 11 m clear of the road edges, so the roads do not interrupt this
  // line.
  pit_line.push_back(pit_line.front());
  tin.lines.push_back(pit_line);
  // Inside the pit both covers hold a point, and the check below expects rock there, the later of
  // the two.
  tin.covers = {{{{-60, -60}, {140, -60}, {140, 140}, {-60, 140}}, core::kMaterialTerrainGrass},
                {pit, core::kMaterialTerrainRock}};
  const GroundSource source = GroundSource(tin);
  core::MeshNumbers numbers;
  const auto mesh = build_terrain_mesh(outlines, &source, "Town", numbers, 1);
  ASSERT_TRUE(mesh.has_value());
  EXPECT_EQ(mesh->slots, (std::vector<std::uint32_t>{core::kMaterialTerrainGrass,
                                                     core::kMaterialTerrainRock}));
  EXPECT_EQ(seam_faults(*mesh, outlines), "");
  // The rock triangles lie inside the pit, the grass ones outside it.
  for (std::size_t t = 0; t < mesh->triangles.size(); ++t) {
    const core::Triangle& tri = mesh->triangles[t];
    const Point3 &a = mesh->positions[tri[0]], &b = mesh->positions[tri[1]], &c = mesh->positions[tri[2]];
    const bool rock = mesh->slots[mesh->triangle_slot[t]] == core::kMaterialTerrainRock;
    // The test goes both ways: rock outside the pit fails, and so does grass inside it. A
    // triangle's centroid can decide because the pit's border is also a line of the ground, which
    // triangles should not straddle.
    EXPECT_EQ(rock, core::point_in_ring({a.x / 3 + b.x / 3 + c.x / 3, a.y / 3 + b.y / 3 + c.y / 3}, pit));
  }
  core::MeshNumbers again;
  EXPECT_EQ(build_terrain_mesh(outlines, &source, "Town", again, 1), mesh);
}

TEST(TerrainMesh, NothingToDrawDrawsNoNumber) {
  core::MeshNumbers numbers;
  TinGround tin;
  tin.nodes = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  const GroundSource source = GroundSource(tin);
  EXPECT_FALSE(build_terrain_mesh({}, &source, "Town", numbers, 1).has_value());
  // One road and no ground: every face lies on the road.
  std::vector<SurfaceOutline> one;
  add_road(one, {0, 0, 0}, {50, 0, 0}, 3, 10);
  EXPECT_FALSE(build_terrain_mesh(one, nullptr, "Town", numbers, 1).has_value());
  // The first number is still 0, so neither of the calls above used one up.
  EXPECT_EQ(numbers.next(core::MeshKind::Ground), 0u);
}

TEST(TerrainMesh, WithoutGroundTheHullLessTheSurfaces) {
  // Two parallel roads 6 m apart: the gap is spanned by triangles between their edges.
  std::vector<SurfaceOutline> outlines;
  // The roads cover y = 0 to 4 and y = 10 to 14. The hull is 50 x 14 = 700 m², less two roads of
  // 200 m² each, which leaves the 50 x 6 = 300 m² of the gap.
  add_road(outlines, {0, 2, 0}, {50, 2, 0}, 2, 10);
  add_road(outlines, {0, 12, 1}, {50, 12, 1}, 2, 10);
  core::MeshNumbers numbers;
  // Two ground numbers are drawn beforehand, so the terrain must take 2. The road number in
  // between must not count, since each kind has its own sequence.
  numbers.next(core::MeshKind::Ground);
  numbers.next(core::MeshKind::Ground);
  numbers.next(core::MeshKind::Road);
  const auto mesh = build_terrain_mesh(outlines, nullptr, "Town", numbers, 8);
  ASSERT_TRUE(mesh.has_value());
  EXPECT_EQ(mesh->name, "Town_Terrain_Ground_2");
  EXPECT_EQ(numbers.next(core::MeshKind::Ground), 3u);
  EXPECT_NEAR(area(*mesh), 50.0 * 14 - 2 * 50.0 * 4, 1e-9);
  EXPECT_EQ(seam_faults(*mesh, outlines), "");
}

// The edges cross at (±2, ±2), where neither road has a ring vertex of its own, as each side is a
// single 40 m edge. The flat road gives height 0 there and the rising one ±0.2; the expected z = y
// / 10 is that of the road added second.
TEST(TerrainMesh, OverlappingRoadsAreSplitAtRimVerticesOfTheRingInsertedSecond) {
  std::vector<SurfaceOutline> outlines;
  add_road(outlines, {-20, 0, 0}, {20, 0, 0}, 2, 40);   // flat
  add_road(outlines, {0, -20, -2}, {0, 20, 2}, 2, 40);  // rising north, z = y / 10
  core::MeshNumbers numbers;
  const auto mesh = build_terrain_mesh(outlines, nullptr, "Town", numbers, 1);
  ASSERT_TRUE(mesh.has_value());
  EXPECT_EQ(seam_faults(*mesh, outlines), "");
  std::size_t rims = 0;
  for (const Point3& p : mesh->positions) {
    if (std::fabs(std::fabs(p.x) - 2) < 1e-9 && std::fabs(std::fabs(p.y) - 2) < 1e-9) {
      ++rims;
      EXPECT_NEAR(p.z, p.y / 10, 1e-12);
    }
  }
  EXPECT_GT(rims, 0u);
}

TEST(TerrainMesh, ABreaklineCrossingARoadLosesThatSegmentOnly) {
  std::vector<SurfaceOutline> outlines;
  add_road(outlines, {-20, 0, 0}, {20, 0, 0}, 2, 40);
  TinGround tin;
  // The middle segment passes through (0, 0) on the road, while both its ends lie 3 m beyond the
  // road's edges. With a clearance of 0 the four vertices stay and just the segment between them
  // has to go.
  tin.lines = {{{-5, -10, 0}, {-5, -5, 0}, {5, 5, 0}, {5, 10, 0}}};
  tin.nodes = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}};
  const GroundSource source = GroundSource(tin);
  core::MeshNumbers numbers;
  const auto mesh = build_terrain_mesh(outlines, &source, "Town", numbers, 0);
  ASSERT_TRUE(mesh.has_value());
  EXPECT_EQ(seam_faults(*mesh, outlines), "");
  const Welded w = weld(*mesh);
  // Looks for the edge in either direction. A point that is not in the mesh gets an index past the
  // end and reads as not joined, so the two positive checks also prove that the ends of the third
  // pair are there.
  const auto joined = [&](Point3 a, Point3 b) {
    const auto at = [&](Point3 p) {
      return static_cast<std::uint32_t>(std::find(w.points.begin(), w.points.end(), p) - w.points.begin());
    };
    return w.edges.contains({at(a), at(b)}) || w.edges.contains({at(b), at(a)});
  };
  EXPECT_TRUE(joined({-5, -10, 0}, {-5, -5, 0}));
  EXPECT_TRUE(joined({5, 5, 0}, {5, 10, 0}));
  EXPECT_FALSE(joined({-5, -5, 0}, {5, 5, 0}));
}

TEST(TerrainMesh, AGroundPointThatIsNotANumberDoesNotTakeTheGroundAway) {
  std::vector<SurfaceOutline> outlines;
  add_road(outlines, {-20, 0, 0}, {20, 0, 0}, 2, 40);
  TinGround tin;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One node has no valid x and another no valid height. The latter shares its plan position with
  // the good node (30, 30, 1), which must survive for the corner to exist.
  tin.nodes = {{-30, -30, 1}, {nan, 5, 1}, {30, -30, 1}, {30, 30, nan}, {30, 30, 1}, {-30, 30, 1}};
  const GroundSource source = GroundSource(tin);
  core::MeshNumbers numbers;
  const auto mesh = build_terrain_mesh(outlines, &source, "Town", numbers, 1);
  ASSERT_TRUE(mesh.has_value());
  // The full 60 x 60 m square less the 40 x 4 m road, 3440 m²: losing a corner or the whole ground
  // would change it.
  EXPECT_NEAR(area(*mesh), 60.0 * 60 - 40 * 4, 1e-9);
  for (const Point3& p : mesh->positions) EXPECT_TRUE(std::isfinite(p.z));
}

}  // namespace
}  // namespace korvane::carla
