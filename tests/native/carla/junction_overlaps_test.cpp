// The heights of a junction's connector surfaces where they overlap, on square surfaces made by
// hand: the largest difference is found at the corners of the overlap (a corner of one inside
// the other, and where edges cross), surfaces that only touch do not overlap, and surfaces of one
// road, of no junction or not of the road kind are never compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carla/package/junction_overlaps.hpp"
#include "fixtures/built_maps.hpp"

namespace korvane::carla {
namespace {

using core::Point3;

// A map with junction/j holding road/a, road/b and road/c, junction/k holding road/d and
// road/e, and road/free in none.
core::Map junction_map() {
  core::Map map;
  for (const char* name : {"a", "b", "c", "d", "e", "free"}) {
    core::fixtures::add_road(map, name, {0, 0, 0}, {10, 0, 0});
  }
  const auto junction = [&](const char* name, std::vector<const char*> roads) {
    core::Junction j;
    j.id = core::JunctionId::named(name);
    for (const char* road : roads) {
      j.connecting_roads.push_back(core::RoadId::named(road));
      core::fixtures::road_of(map, core::RoadId::named(road)).junction = j.id;
    }
    (void)map.junctions.insert(j.id, j);
  };
  junction("j", {"a", "b", "c"});
  junction("k", {"d", "e"});
  return map;
}

// The square [x0, x0 + side] x [y0, y0 + side] as two triangles, its height z0 + slope·(x − x0).
core::Mesh square(const char* road, double x0, double y0, double side, double z0, double slope,
                  core::MeshKind kind = core::MeshKind::Road) {
  core::Mesh mesh = core::Mesh::make(std::string("Town_Road_Road_") + road, kind, {0});
  const auto at = [&](double x, double y) { return Point3{x, y, z0 + slope * (x - x0)}; };
  const std::vector<Point3> corners{at(x0, y0), at(x0 + side, y0), at(x0 + side, y0 + side),
                                    at(x0, y0 + side)};
  mesh.add_triangles(corners, std::vector<core::Triangle>{{0, 1, 2}, {0, 2, 3}}, {}, 0);
  mesh.element = core::RoadId::named(road);
  return mesh;
}

struct Found {
  std::string junction;
  double largest;
};

std::vector<Found> found(const std::vector<core::Mesh>& meshes) {
  std::vector<Found> out;
  for (const JunctionOverlap& o : junction_overlaps(junction_map(), meshes)) {
    out.push_back({o.junction.str(), o.largest});
  }
  return out;
}

TEST(JunctionOverlaps, LargestDifferenceAtTheCornersOfTheOverlap) {
  const struct {
    const char* what;
    std::vector<core::Mesh> meshes;
    std::vector<Found> expected;
  } cases[] = {
      {"a level square under a quarter of one rising 0.1 in 1: 0.1 m at the level one's edge",
       {square("a", 0, 0, 2, 0, 0), square("b", 1, 1, 2, 0, 0.1)},
       {{"junction/j", 0.1}}},
      {"one square wholly over the other, 0.5 m up: the difference everywhere",
       {square("a", 0, 0, 4, 0, 0), square("b", 1, 1, 1, 0.5, 0)},
       {{"junction/j", 0.5}}},
      // A thin strip across a square: no corner of either lies inside the other, and only the
      // edges crossing find the overlap; the strip rises 0.3 in 1 from x = -1, so it stands
      // 0.3 m up where it enters the square at x = 0 and 1.5 m where it leaves at x = 4.
      {"a strip across a square, met only where the edges cross",
       {square("a", 0, 0, 4, 0, 0), [] {
          core::Mesh strip = core::Mesh::make("Town_Road_Road_b", core::MeshKind::Road, {0});
          const std::vector<Point3> corners{{-1, 1.9, 0}, {5, 1.9, 1.8}, {5, 2.1, 1.8},
                                            {-1, 2.1, 0}};
          strip.add_triangles(corners, std::vector<core::Triangle>{{0, 1, 2}, {0, 2, 3}}, {}, 0);
          strip.element = core::RoadId::named("b");
          return strip;
        }()},
       {{"junction/j", 1.5}}},
      {"side by side at different heights, touching along an edge: no overlap",
       {square("a", 0, 0, 2, 0, 0), square("b", 2, 0, 2, 1, 0)},
       {}},
      {"level and overlapping: a coplanar overlap of 0",
       {square("d", 0, 0, 2, 3, 0), square("e", 1, 0, 2, 3, 0)},
       {{"junction/k", 0.0}}},
      {"two junctions, in the map's order",
       {square("d", 0, 0, 2, 0, 0), square("e", 1, 0, 2, 0.25, 0), square("a", 0, 0, 2, 0, 0),
        square("c", 1, 0, 2, 0.75, 0)},
       {{"junction/j", 0.75}, {"junction/k", 0.25}}},
      {"overlaps never compared: one road's lanes, roads of two junctions or of none, a "
       "sidewalk",
       {square("a", 0, 0, 2, 0, 0), square("a", 1, 0, 2, 1, 0), square("d", 1, 0, 2, 2, 0),
        square("free", 1, 0, 2, 3, 0), square("b", 1, 0, 2, 4, 0, core::MeshKind::Sidewalk)},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Found> got = found(c.meshes);
    EXPECT_EQ(got.size(), c.expected.size());
    if (got.size() != c.expected.size()) continue;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].junction, c.expected[i].junction);
      EXPECT_NEAR(got[i].largest, c.expected[i].largest, 1e-12);
    }
  }
}

}  // namespace
}  // namespace korvane::carla
