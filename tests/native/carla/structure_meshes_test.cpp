// Structure meshes: materials and numbers, span sampling, decks widened toward a neighbouring
// deck, barriers and piers of a bridge, and tunnel tubes with their portals, each face turned
// the way it should look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "carla/structures/structure_meshes.hpp"
#include "carla/terrain/ground_grid.hpp"
#include "core/description/structures.hpp"
#include "core/geometry/rings.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/descriptions.hpp"
#include "core/mesh/materials.hpp"
#include "core/structure/linked_road.hpp"
#include "fixtures/built_maps.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::Point3;
namespace fx = core::fixtures;

// A straight road along +x at y, 100 m long at height 10, lanes 3.5 m each side.
core::RoadId road_at(core::Map& map, const std::string& name, double y) {
  return fx::add_road(map, name, {0, y, 10}, {100, y, 10});
}

core::Structure& add_structure(core::Map& map, const std::string& name, core::StructureKind kind,
                               std::vector<core::RoadSpan> carries) {
  // The local structure ends with this call, so the reference handed back is looked up in the map
  // again. An empty `carries` is allowed and gives a structure without spans.
  core::Structure s;
  s.id = core::StructureId::named(name);
  s.kind = std::move(kind);
  s.carries = std::move(carries);
  map.structures.insert(s.id, s);
  return *map.structures.get_mut(core::StructureId::named(name));
}

// The defaults set the numbers the deck tests look for: on a road at height 10 the underside is at
// 10 - 1.2 = 8.8, and the deck's edge is 0.5 m outside the lane edge, at 3.5 + 0.5 = 4.0 from the
// axis.
core::Bridge bridge_of(core::BridgeMaterial material, double depth = 1.2, double curb = 0.5) {
  core::Bridge b;
  b.material = material;
  b.deck_depth = depth;
  b.curb = curb;
  return b;
}

// The cross product of two edges, not scaled to length 1: its direction follows the order of the
// corners and its length is twice the area. Callers therefore test signs, or compare with the
// length, and a triangle without area gives zero.
Point3 normal(const Mesh& mesh, const core::Triangle& t) {
  const Point3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
  const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// The mean of the corners lies inside the triangle, so the tests use it to tell which part of a
// structure a face belongs to.
Point3 centroid(const Mesh& mesh, const core::Triangle& t) {
  const Point3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
  return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
}

// The position along the road is ignored, since the structures tested run along x. The small
// tolerance absorbs rounding in computed offsets.
bool has_point(const Mesh& mesh, double y, double z) {
  return std::any_of(mesh.positions.begin(), mesh.positions.end(), [&](const Point3& p) {
    return std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9;
  });
}

TEST(StructureMeshes, MaterialsNumbersAndSpanSamples) {
  core::Map map;
  const core::RoadId r = road_at(map, "r", 0);
  // Only a steel bridge gets the steel material; the other bridge materials and tunnels share the
  // concrete one.
  const struct {
    core::StructureKind kind;
    std::uint32_t material;
  } cases[] = {{bridge_of(core::BridgeMaterial::Steel), core::kMaterialFurnitureSteel},
               {bridge_of(core::BridgeMaterial::Masonry), core::kMaterialRoadConcrete},
               {bridge_of(core::BridgeMaterial::Timber), core::kMaterialRoadConcrete},
               {bridge_of(core::BridgeMaterial::Concrete), core::kMaterialRoadConcrete},
               {core::Tunnel{}, core::kMaterialRoadConcrete}};
  int k = 0;
  // None of these structures carries a road, so each mesh comes out empty but still has its slot
  // and name.
  for (const auto& c : cases) add_structure(map, "s" + std::to_string(k++), c.kind, {});
  core::MeshNumbers numbers;
  // Takes Ground number 0, as a terrain mesh would, so that the structures must continue the same
  // count at 1.
  numbers.next(core::MeshKind::Ground);
  const std::vector<Mesh> meshes = build_structure_meshes(map, nullptr, "Town", numbers);
  // Each structure gives one mesh in the order of insertion, even an empty one; the tests below
  // rely on this when they index the result.
  ASSERT_EQ(meshes.size(), 5u);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    EXPECT_EQ(meshes[i].slots, (std::vector<std::uint32_t>{cases[i].material}));
    EXPECT_EQ(meshes[i].name, "Town_Terrain_Ground_" + std::to_string(i + 1));
    EXPECT_TRUE(meshes[i].triangles.empty());
  }

  const auto stations = [&](double from, double to) {
    std::vector<double> xs;
    // The road starts at x = 0 and runs along +x, so the x of a sample is its station.
    for (const core::SpanSample& s : span_samples(map, {r, from, to})) xs.push_back(s.frame.origin.x);
    return xs;
  };
  const std::vector<double> six = stations(0, 9);
  // Both ends are sampled and the steps between are equal: 9 m is cut into five steps of 1.8 m,
  // giving six samples. A span of 0.5 m has just its two ends.
  ASSERT_EQ(six.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(six[i], 1.8 * i, 1e-12);
  EXPECT_EQ(stations(10, 10.5), (std::vector<double>{10, 10.5}));
  // A span on a road the map does not hold gives no samples and no error.
  EXPECT_TRUE(span_samples(map, {core::RoadId::named("gone"), 0, 9}).empty());
  const core::SpanSample s = span_samples(map, {r, 0, 9})[0];
  // Offsets are positive to the left, so the right edge of a 3.5 m lane is negative.
  EXPECT_EQ(s.left_edge, 3.5);
  EXPECT_EQ(s.right_edge, -3.5);
}

// Faces of a deck along +x whose road axis is at y = axis: sides face away from the axis,
// tops up, undersides down.
std::string deck_faults(const Mesh& mesh, double axis) {
  // Faults are gathered as text so that a caller can expect an empty string and see all of them
  // when it fails.
  std::string faults;
  for (const core::Triangle& t : mesh.triangles) {
    const Point3 n = normal(mesh, t);
    const Point3 c = centroid(mesh, t);
    const double len = std::hypot(n.x, n.y, n.z);
    // A triangle without area has no direction to check.
    if (len < 1e-12) continue;
    // The limit is scaled by the normal's length, so a face counts as vertical by its slope and
    // not by its size.
    if (std::fabs(n.z) < 1e-9 * len) {
      // Written as a negated test so that zero and NaN count as faults too. A vertical face square
      // to the road has no y part in its normal and would be reported as well.
      if (!(n.y * (c.y - axis) > 0)) faults += "a side faces inward\n";
    } else if (c.z > 10 - 1e-9) {
      if (!(n.z > 0)) faults += "a deck top faces down\n";
    } else if (!(n.z < 0)) {
      faults += "an underside faces up\n";
    }
  }
  return faults;
}

TEST(StructureMeshes, DecksBesideEachOtherAreWidenedHalfWayWithin15Metres) {
  // One gap on each side of the 15 m limit. With 3 m the second axis is at y = 10 and the middle
  // of the gap at 5; with 16 m they are at 23 and 11.5.
  for (const double gap : {3.0, 16.0}) {
    core::Map map;
    const double y = 3.5 + gap + 3.5;  // the second road's axis
    const core::RoadId a = road_at(map, "a", 0), b = road_at(map, "b", y);
    add_structure(map, "deck", bridge_of(core::BridgeMaterial::Concrete),
                  {{a, 20, 40}, {b, 20, 40}});
    const core::Structure& structure = *map.structures.get(core::StructureId::named("deck"));
    const core::DeckNeighbours first = core::deck_neighbour_sides(map, structure.carries, 0);
    const core::DeckNeighbours second = core::deck_neighbour_sides(map, structure.carries, 1);
    // The first field is the left side. Both roads run along +x, so the second, at larger y, is to
    // the left of the first, and the first is to the right of the second.
    EXPECT_EQ(first, (core::DeckNeighbours{gap <= 15, false})) << gap;
    EXPECT_EQ(second, (core::DeckNeighbours{false, gap <= 15})) << gap;
    core::MeshNumbers numbers;
    const std::vector<Mesh> meshes = build_structure_meshes(map, nullptr, "Town", numbers);
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh& mesh = meshes[0];
    ASSERT_FALSE(mesh.triangles.empty());
    const double middle = 3.5 + gap / 2;
    if (gap <= 15) {
      // Both infills and both undersides reach the middle of the gap; no vertical face there.
      EXPECT_TRUE(has_point(mesh, middle, 10));
      EXPECT_TRUE(has_point(mesh, middle, 10 - 1.2));
      // A widened deck has no edge of its own left at the curb: with the 3 m gap no point of the
      // top is at y = 4 or y = 6.
      EXPECT_FALSE(has_point(mesh, 3.5 + 0.5, 10));
      EXPECT_FALSE(has_point(mesh, y - 3.5 - 0.5, 10));
    } else {
      EXPECT_FALSE(has_point(mesh, middle, 10));
      EXPECT_TRUE(has_point(mesh, 3.5 + 0.5, 10 - 1.2));
      EXPECT_TRUE(has_point(mesh, y - 3.5 - 0.5, 10 - 1.2));
    }
    // Each deck's faces, split by the middle of the gap.
    Mesh near = mesh, far = mesh;
    // Only the triangles are cleared. Both copies keep all positions, so the corner indices stay
    // valid when the triangles are dealt out again.
    near.triangles.clear();
    far.triangles.clear();
    for (const core::Triangle& t : mesh.triangles) {
      (centroid(mesh, t).y < middle ? near : far).triangles.push_back(t);
    }
    EXPECT_EQ(deck_faults(near, 0), "") << gap;
    EXPECT_EQ(deck_faults(far, y), "") << gap;
  }
}

TEST(StructureMeshes, PierWallsReachDownToTheirBaseOrTheGround) {
  const auto pier = [](std::optional<double> base) {
    core::Support s;
    s.kind = core::SupportKind::Pier;
    // The ring is not level: its corners rise from 5.2 to 5.4, so the test can tell a level wall
    // top from one that follows the ring. Its centre is at x = 50, y = 0.
    s.footprint.ring = {{49, -1, 5.2}, {51, -1, 5.2}, {51, 1, 5.4}, {49, 1, 5.4}};
    s.base = base;
    return s;
  };
  core::HeightGrid high;
  // All heights are equal, so the ground under the pier is 7 whichever of them are read. The lower
  // ground is a copy that differs only in its heights.
  high.heights = {7, 7, 7, 7};
  high.origin_x = 0;
  high.origin_y = -50;
  high.cell = 100;
  core::HeightGrid low = high;
  low.heights = {2, 2, 2, 2};
  const GroundSource on_high{high}, on_low{low};
  struct Case {
    std::optional<double> base;
    const GroundSource* ground;
    double bottom;  // NaN: no wall
  };
  // A given base decides the bottom, even 1.0 under ground at 7. Otherwise the walls go down to
  // the ground, here 2, and without any ground they go 10 m below the ring, to -4.8. Ground at 7
  // is above the pier's top at 5.2, so no wall is left.
  const std::vector<Case> cases = {{std::nullopt, nullptr, 5.2 - 10},
                                   {std::nullopt, &on_low, 2},
                                   {std::nullopt, &on_high, std::nan("")},
                                   {1.0, &on_high, 1.0}};
  for (const Case& c : cases) {
    core::Map map;
    core::Bridge bridge = bridge_of(core::BridgeMaterial::Concrete);
    bridge.supports = {pier(c.base)};
    add_structure(map, "deck", bridge, {});
    core::MeshNumbers numbers;
    const Mesh mesh = build_structure_meshes(map, c.ground, "Town", numbers)[0];
    // NaN is equal to nothing, itself included, so it has to be recognised with isnan.
    if (std::isnan(c.bottom)) {
      EXPECT_TRUE(mesh.triangles.empty());
      continue;
    }
    // Four sides of two triangles each: the walls have no top or bottom face.
    ASSERT_EQ(mesh.triangles.size(), 8u);
    double lo = INFINITY, hi = -INFINITY;
    for (const Point3& p : mesh.positions) {
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
    }
    EXPECT_NEAR(lo, c.bottom, 1e-12);
    // Nothing reaches the ring's higher corners at 5.4, so the walls do not follow its slope.
    EXPECT_EQ(hi, 5.2);
    for (const core::Triangle& t : mesh.triangles) {
      const Point3 n = normal(mesh, t), m = centroid(mesh, t);
      EXPECT_GT(n.x * (m.x - 50) + n.y * m.y, 0);  // away from the footprint's centroid
    }
  }
}

TEST(StructureMeshes, BarriersOnABridgeStandWithVerticalSidesInItsMaterial) {
  core::Map map;
  // The bridge has no spans and no supports, so whatever the mesh holds comes from the barrier
  // that names this bridge by its id.
  add_structure(map, "deck", bridge_of(core::BridgeMaterial::Steel), {});
  core::MapObject berm;
  berm.id = core::ObjectId::named("berm");
  berm.kind = core::BarrierObject{"berm", 1.5, core::StructureId::named("deck")};
  berm.geometry = core::BandGeometry{fx::line_curve({0, 3, 0}, {10, 3, 0}),
                                     fx::line_curve({0, -3, 0}, {10, -3, 0})};
  map.objects.insert(berm.id, berm);
  core::MeshNumbers numbers;
  const Mesh mesh = build_structure_meshes(map, nullptr, "Town", numbers)[0];
  EXPECT_EQ(mesh.slots, (std::vector<std::uint32_t>{core::kMaterialFurnitureSteel}));
  // Vertical sides: the top's corners stand right above the band's lines.
  EXPECT_TRUE(has_point(mesh, 3, 1.5));
  EXPECT_TRUE(has_point(mesh, -3, 1.5));
}

TEST(StructureMeshes, TunnelTubesAndPortals) {
  // The walkway is added outside the 3.5 m road edge: with 1.0 m the walls are at 4.5, and the 0.6
  // m lining takes the portal out to 5.1.
  const auto tunnel = [](double walkway) {
    core::Tunnel t;
    t.clear_height = 5.0;
    t.lining = 0.6;
    t.walkway = walkway;
    return t;
  };
  core::Map map;
  const core::RoadId r = road_at(map, "r", 0);
  add_structure(map, "one", tunnel(1.0), {{r, 10, 30}});
  add_structure(map, "two", tunnel(1.0), {{r, 10, 30}, {r, 30, 50}});
  add_structure(map, "bare", tunnel(0.0), {{r, 10, 30}});
  add_structure(map, "lost", tunnel(1.0), {{core::RoadId::named("gone"), 10, 30}});
  core::MeshNumbers numbers;
  const std::vector<Mesh> meshes = build_structure_meshes(map, nullptr, "Town", numbers);
  ASSERT_EQ(meshes.size(), 4u);
  const Mesh& one = meshes[0];
  // Walls at ±4.5, ceiling at 5.0 above the road (z 10), jambs 0.6 m wide to 6.6 m.
  std::set<double> ys, zs;
  for (const Point3& p : one.positions) {
    // Rounding to 1e-9 merges values that differ only by rounding errors; without it the sets
    // would hold near duplicates and could not be compared exactly.
    ys.insert(std::round(p.y * 1e9) / 1e9);
    zs.insert(std::round((p.z - 10) * 1e9) / 1e9);
  }
  EXPECT_EQ(ys, (std::set<double>{-5.1, -4.5, -3.5, 3.5, 4.5, 5.1}));
  EXPECT_EQ(zs, (std::set<double>{0, 5.0, 6.6}));
  // Five strips of 10 quads, six portal quads.
  EXPECT_EQ(one.triangles.size(), 5u * 10 * 2 + 6 * 2);
  // Each span gets a whole tube with both portals, 112 triangles, even though these two meet at
  // station 30.
  EXPECT_EQ(meshes[1].triangles.size(), 2 * one.triangles.size());
  for (const core::Triangle& t : one.triangles) {
    const Point3 n = normal(one, t), c = centroid(one, t);
    if (std::hypot(n.x, n.y, n.z) < 1e-12) continue;
    // The tube runs along x, so only portal faces have an x part in their normal. They must be
    // sorted out first, because the later cases go by position alone. The middle of the span from
    // 10 to 30 is at x = 20.
    if (std::fabs(n.x) > 1e-9) {
      EXPECT_GT(n.x * (c.x - 20), 0);  // each portal looks out along the road
    } else if (std::fabs(c.y) > 4.5 - 1e-9 && std::fabs(c.y) < 4.5 + 1e-9) {
      EXPECT_LT(n.y * c.y, 0);  // walls face into the tube
    } else if (c.z > 14.9) {
      // The ceiling is at 10 + 5 = 15 and the walkways at 10, so 14.9 separates the two.
      EXPECT_LT(n.z, 0);  // the ceiling faces down
    } else {
      EXPECT_GT(n.z, 0);  // walkway floors face up
    }
  }
  // Without a walkway the walls stand on the road's edges.
  for (const Point3& p : meshes[2].positions) EXPECT_LE(std::fabs(p.y), 3.5 + 0.6 + 1e-9);
  // The road of this tunnel is not in the map, which leaves its mesh empty but still in the list.
  EXPECT_TRUE(meshes[3].triangles.empty());
}

}  // namespace
}  // namespace korvane::carla

namespace korvane::carla {
namespace {

TEST(StructureMeshes, AnOverpassBuiltByTheMapBuilderStandsOnItsGround) {
  // Road "a" climbs to 8 m and crosses road "b", at ground level, on a bridge with piers every
  // 20 m and the parapets the build gives it.
  core::MapDescription d = fx::empty_description();
  // The climb ends about 60 m along the line, so a bridge from 70 m to 70 m before the end lies
  // wholly on the level stretch at 8 m, and it passes over road "b" at x = 100.
  const core::Curve line = fx::plan_polyline({{0, 0, 0}, {60, 0, 8}, {140, 0, 8}, {200, 0, 0}});
  const double along = core::Curve::length(line);
  const core::RoadId a = fx::add_road(d, fx::named_road(line, fx::two_way(), "a"));
  fx::add_road(d, fx::named_road(core::Curve{core::Line3{{100, -60, 0}, {100, 60, 0}}},
                                 fx::two_way(), "b"));
  ASSERT_TRUE(core::add_bridge(d, {{a, 70, along - 70}}, "over", core::BridgeForm::Overpass,
                               core::BridgeMaterial::Concrete, std::nullopt, 20)
                  .ok());
  const core::Map map = fx::build_ok(d);
  ASSERT_EQ(map.structures.size(), 1u);
  const core::Structure& bridge = *map.structures.begin();
  const auto& spec = std::get<core::Bridge>(bridge.kind);
  ASSERT_FALSE(spec.supports.empty());
  std::size_t parapets = 0;
  for (const core::MapObject& object : map.objects) {
    const auto* barrier = std::get_if<core::BarrierObject>(&object.kind);
    if (barrier && barrier->structure == bridge.id) ++parapets;
  }
  // The build must have made parapets linked to this bridge, or the check for points above the
  // deck would have nothing to find.
  ASSERT_GT(parapets, 0u);

  // The ground the terrain would use: the lanes' edges as the road meshes, off the deck.
  Mesh roads = Mesh::make("roads", core::MeshKind::Road, {0});
  for (const core::Lane& lane : map.lanes) {
    const auto line = core::Curve::to_polyline(lane.left_boundary, 2.0);
    if (line) roads.positions.insert(roads.positions.end(), line->points.begin(), line->points.end());
  }
  const auto grid = carla_ground_grid(map, std::span(&roads, 1), core::SurfaceOptions{});
  // Two things can be missing: the call can fail, or it can succeed without a grid. That is why
  // the grid is dereferenced twice below.
  ASSERT_TRUE(grid.ok() && grid->has_value());
  const GroundSource ground{**grid};

  core::MeshNumbers numbers;
  const std::vector<Mesh> meshes = build_structure_meshes(map, &ground, "Town", numbers);
  ASSERT_EQ(meshes.size(), 1u);
  const Mesh& mesh = meshes[0];
  // Deck faces lie under the road at the deck's depth; parapets stand above it; piers reach
  // down to the grid's ground under them.
  bool underside = false, parapet = false;
  for (const Point3& p : mesh.positions) {
    // The whole span is at 8 m, so one height stands for the entire underside. In the next check
    // 0.5 m above the road leaves out the deck's own top.
    if (std::fabs(p.z - (8 - spec.deck_depth)) < 1e-6) underside = true;
    if (p.z > 8 + 0.5) parapet = true;
  }
  EXPECT_TRUE(underside);
  EXPECT_TRUE(parapet);
  std::size_t walls = 0;
  for (const core::Support& support : spec.supports) {
    const Point3 c = core::ring_centroid(support.footprint.ring);
    const double ground_z = core::HeightGrid::height_at(**grid, c.x, c.y);
    const bool reaches = std::any_of(mesh.positions.begin(), mesh.positions.end(), [&](const Point3& p) {
      // The piers are 20 m apart, so a window of 5 m along the road cannot take a neighbouring
      // pier's foot for this one's.
      return std::fabs(p.z - ground_z) < 1e-9 && std::fabs(p.x - c.x) < 5 && std::fabs(p.y - c.y) < 10;
    });
    // A pier is checked only where the ground is more than 0.5 m below its ring, as there is
    // little or no wall to find otherwise.
    if (ground_z < support.footprint.ring[0].z - 0.5) {
      EXPECT_TRUE(reaches) << c.x;
      ++walls;
    }
  }
  // Without this the loop could pass with every pier skipped.
  EXPECT_GT(walls, 0u);
}

}  // namespace
}  // namespace korvane::carla
