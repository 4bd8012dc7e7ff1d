// A traffic light's mast in its pole's frame: head height and lamps, heads over the governed
// lanes, the arm's reach, the stub, the housings' closure and the lamp discs' facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "carla/furniture/furniture_anchor.hpp"
#include "carla/furniture/light_mesh.hpp"
#include "carla/furniture/tube.hpp"
#include "furniture_fixture.hpp"

namespace korvane::carla {
namespace {

using core::LampColor;
using core::LightBulb;
using core::Point3;

// Vertex counts: the pole 26, a stub or the arm 18, a hanger 14, a housing 24, a disc 12.
constexpr std::uint32_t kPole = 26;
// A tube has two rings of n + 1 vertices, since a ring repeats its first point at the end: 2 * 13
// = 26 for the pole's 12 sides, 2 * 9 = 18 for 8 sides, and 2 * 7 = 14 for 6. The tests cut the
// post mesh by these counts, so a change of side count in the mesh code has to be followed here.
constexpr std::uint32_t kArm = 18;
constexpr std::uint32_t kHanger = 14;
constexpr std::uint32_t kHousing = 24;

// Bounds start inside out, so the first point replaces them. An empty range keeps the 1e9 limits
// and fails a comparison rather than passing by chance.
struct Range {
  Point3 min{1e9, 1e9, 1e9};
  Point3 max{-1e9, -1e9, -1e9};
  Point3 mean;
};

// Reads the half-open run [from, to) of vertices without a bounds check, which is why the tests
// assert the size of the mesh before they slice it.
Range range(const core::Mesh& mesh, std::uint32_t from, std::uint32_t to) {
  Range out;
  for (std::uint32_t i = from; i < to; ++i) {
    const Point3& p = mesh.positions[i];
    out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
    out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    // Dividing each point before summing gives the mean in one pass. The loop body doesn't run for
    // an empty run, so the count is never zero here.
    out.mean = out.mean + p / static_cast<double>(to - from);
  }
  return out;
}

// The road of the fixture with right lanes of 3.5 m and no sidewalk: a light on lane 0 stands
// at (50, -4.1 - 3.5 (lanes - 1), 0), facing -x; a map point (x, y) lies at local
// (50 - x, -(y - foot y)).
std::optional<LightMeshes> light(core::Map& map, core::ObjectGeometry geometry,
                                 std::vector<core::LaneId> lanes, core::LightHead head = {},
                                 FurnitureSettings furniture = {}) {
  // The object has to be in the map first, because the anchor, the pole and the meshes are all
  // worked out from the stored object and its lanes.
  const core::ObjectId id = test::add_object(map, "object/light",
                                             core::TrafficLightObject{std::move(head)},
                                             std::move(geometry), std::move(lanes));
  const core::MapObject& object = *map.objects.get(id);
  const auto anchor = furniture_anchor(map, object);
  // ASSERT_TRUE can't be used in a function that returns a value, so a failure is recorded here
  // and nullopt makes the caller's own ASSERT_TRUE(made) end the test.
  EXPECT_TRUE(anchor);
  if (!anchor) return std::nullopt;
  // The 0.6 shows up in the pole's foot: one lane of 3.5 m plus 0.6 puts it at y = -4.1.
  const auto pole = place_pole(map, *anchor, {}, {}, 0.6, 1.0, anchor->station);
  EXPECT_TRUE(pole);
  if (!pole) return std::nullopt;
  // A fresh counter on every call, so the names made through this helper end in _0.
  core::MeshNumbers numbers;
  return light_meshes(map, object, *anchor, *pole, {}, furniture, "Town", numbers);
}

// One inner brace pair stands for one right lane, so {{}, {}, {}} further down is a road with
// three.
core::Map one_lane() { return test::road_map({{}}); }

LightBulb bulb(Point3 at, LampColor color) { return LightBulb{at, color, std::nullopt}; }

TEST(LightMesh, DefaultHeadOnAPoint) {
  core::Map map = one_lane();
  // With the foot at y = -4.1 the point maps to local (0, -(-1.75 + 4.1)) = (0, -2.35), and its
  // height of 5 becomes the bottom of the housing.
  const auto made = light(map, core::PointGeometry{{50, -1.75, 5}}, {test::lane_id(0)});
  ASSERT_TRUE(made);
  EXPECT_EQ(made->post.name, "Town_TrafficLight_Post_0");
  EXPECT_EQ(made->lamps.name, "Town_TrafficLight_Lamps_0");
  EXPECT_EQ(made->post.slots, (std::vector<std::uint32_t>{12, 13}));
  EXPECT_EQ(made->lamps.slots, (std::vector<std::uint32_t>{14, 15, 16}));
  // The exact sum also shows that no stub was made: the head lies at local x = 0, straight across
  // from the pole. The slices below rely on this order of pole, arm, hanger, housing.
  ASSERT_EQ(made->post.positions.size(), kPole + kArm + kHanger + kHousing);
  const Range pole = range(made->post, 0, kPole);
  EXPECT_NEAR(pole.min.z, 0, 1e-12);
  EXPECT_NEAR(pole.max.z, 6.59, 1e-12);
  const Range arm = range(made->post, kPole, kPole + kArm);
  // Lowest plus highest is twice the height of the axis, so this checks the arm's centre line at
  // 6.17 whatever its radius.
  EXPECT_NEAR(arm.min.z + arm.max.z, 2 * 6.17, 1e-12);
  EXPECT_NEAR(arm.min.y, -2.85, 1e-12);  // the head at -2.35, 0.5 beyond
  EXPECT_NEAR(arm.max.y, 0, 1e-12);
  EXPECT_NEAR(made->arm_length, 2.85, 1e-12);
  const Range housing = range(made->post, kPole + kArm + kHanger, kPole + kArm + kHanger + kHousing);
  EXPECT_NEAR(housing.min.z, 5.0, 1e-12);
  EXPECT_NEAR(housing.max.z, 6.05, 1e-12);
  EXPECT_NEAR(housing.min.y, -2.35 - 0.19, 1e-12);
  EXPECT_NEAR(housing.max.y, -2.35 + 0.19, 1e-12);
  EXPECT_NEAR(housing.min.x, -0.15, 1e-12);
  EXPECT_NEAR(housing.max.x, 0.15, 1e-12);
  // Red, amber, green from the top, each under its own slot.
  ASSERT_EQ(made->lamps.positions.size(), 36u);
  // The housing spans 5.0 to 6.05; the outer lamps sit 0.225 inside its ends (6.05 - 0.225 =
  // 5.825, 5.0 + 0.225 = 5.225) and the spacing is 0.3.
  const double heights[] = {5.825, 5.525, 5.225};
  for (std::uint32_t k = 0; k < 3; ++k) {
    const Range disc = range(made->lamps, 12 * k, 12 * k + 12);
    EXPECT_NEAR(disc.mean.z, heights[k], 1e-12) << k;
    EXPECT_NEAR(disc.mean.y, -2.35, 1e-12) << k;
    EXPECT_NEAR(disc.max.z - disc.min.z, 0.3, 1e-12) << k;
    // Equal least and greatest x mean a flat disc, 0.005 in front of the housing's face at 0.15,
    // so the two surfaces don't coincide.
    EXPECT_NEAR(disc.min.x, 0.155, 1e-12) << k;
    EXPECT_NEAR(disc.max.x, 0.155, 1e-12) << k;
    // A disc of 12 vertices takes 10 triangles, so 10 * k is the first triangle of disc k.
    EXPECT_EQ(made->lamps.triangle_slot[10 * k], k);
  }
  EXPECT_FALSE(made->stop_line);
}

TEST(LightMesh, BulbsMoveTheHead) {
  core::Map map = one_lane();
  core::LightHead head;
  // The green bulb is shifted 0.2 sideways so that the mean differs from every bulb, which lets
  // the test tell the housing's centre from the discs' own places.
  head.bulbs = {bulb({50, -2.0, 6.0}, LampColor::Red), bulb({50, -2.0, 5.65}, LampColor::Yellow),
                bulb({50, -2.2, 5.3}, LampColor::Green)};
  const auto made = light(map, core::PointGeometry{{50, -1.75, 5}}, {test::lane_id(0)}, head);
  ASSERT_TRUE(made);
  // Mean local y -(-2.0667 + 4.1); bottom 0.225 below the lowest bulb; top 0.225 above the
  // highest.
  const double mean_y = -(-6.2 / 3 + 4.1);
  const Range housing = range(made->post, kPole + kArm + kHanger, kPole + kArm + kHanger + kHousing);
  EXPECT_NEAR((housing.min.y + housing.max.y) / 2, mean_y, 1e-12);
  EXPECT_NEAR(housing.min.z, 5.075, 1e-12);
  EXPECT_NEAR(housing.max.z, 6.225, 1e-12);
  const double heights[] = {6.0, 5.65, 5.3};
  // Local y is -(y + 4.1): -2.0 gives -2.1 and -2.2 gives -1.9, while the housing is centred near
  // -2.033.
  const double ys[] = {-2.1, -2.1, -1.9};
  for (std::uint32_t k = 0; k < 3; ++k) {
    const Range disc = range(made->lamps, 12 * k, 12 * k + 12);
    EXPECT_NEAR(disc.mean.z, heights[k], 1e-12) << k;
    EXPECT_NEAR(disc.mean.y, ys[k], 1e-12) << k;  // keeps its offset from the mean
    EXPECT_EQ(made->lamps.triangle_slot[10 * k], k);
  }
}

TEST(LightMesh, LineKeepsItsMidpointUnderHigherBulbs) {
  core::Map map = one_lane();
  core::LightHead head;
  // The lowest bulb less 0.225 would put the bottom at 4.275. The line's own height of 4 is
  // expected instead, unlike a point's height, which gives way to the bulbs.
  head.bulbs = {bulb({50, -1.5, 4.5}, LampColor::Red), bulb({50, -1.5, 4.8}, LampColor::Green)};
  const auto made = light(map, core::LineGeometry{test::line({50, -3.0, 4}, {50, 0, 4})},
                          {test::lane_id(0)}, head);
  ASSERT_TRUE(made);
  const Range housing = range(made->post, kPole + kArm + kHanger, kPole + kArm + kHanger + kHousing);
  EXPECT_NEAR(housing.min.z, 4, 1e-12);
  // The line's midpoint y = -1.5 maps to -(-1.5 + 4.1) = -2.6, and its length of 3 m becomes the
  // housing's width.
  EXPECT_NEAR(housing.min.y, -2.6 - 1.5, 1e-12);  // 3 m wide, on the midpoint
  EXPECT_NEAR(housing.max.y, -2.6 + 1.5, 1e-12);
}

TEST(LightMesh, ThreeLanesThreeHeads) {
  core::Map map = test::road_map({{}, {}, {}});
  // The point lies over the middle lane, yet a head is expected over all three governed lanes.
  const auto made = light(map, core::PointGeometry{{50, -5.25, 5}},
                          {test::lane_id(0), test::lane_id(1), test::lane_id(2)});
  ASSERT_TRUE(made);
  ASSERT_EQ(made->post.positions.size(), kPole + kArm + 3 * (kHanger + kHousing));
  // The foot is at -4.1 - 7 = -11.1, so the lane centres -1.75, -5.25 and -8.75 map to -9.35,
  // -5.85 and -2.35. Heads follow the lane order given, which here runs from the far end of the
  // arm towards the pole.
  const double ys[] = {-9.35, -5.85, -2.35};
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::uint32_t from = kPole + kArm + k * (kHanger + kHousing) + kHanger;
    const Range housing = range(made->post, from, from + kHousing);
    EXPECT_NEAR((housing.min.y + housing.max.y) / 2, ys[k], 1e-12) << k;
  }
  // The arm is sized by the farthest head, 9.35 out, plus the same 0.5 beyond it.
  EXPECT_NEAR(range(made->post, kPole, kPole + kArm).min.y, -9.85, 1e-12);
  EXPECT_NEAR(made->arm_length, 9.85, 1e-12);
  EXPECT_EQ(made->lamps.positions.size(), 3u * 36u);
}

TEST(LightMesh, ReferenceOffTheArmLineAddsTheStub) {
  core::Map map = one_lane();
  core::LightHead head;
  // Map x = 51 is local x = 50 - 51 = -1, so the head is off the line through the pole, and the
  // stub bridges that metre before the arm starts.
  head.bulbs = {bulb({51, -1.75, 5.3}, LampColor::Red)};
  const auto made = light(map, core::PointGeometry{{50, -1.75, 5}}, {test::lane_id(0)}, head);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->post.positions.size(), kPole + 2 * kArm + kHanger + kHousing);
  // The stub comes directly after the pole and has as many vertices as the arm, so the arm and
  // what follows shift by kArm.
  const Range stub = range(made->post, kPole, kPole + kArm);
  EXPECT_NEAR(stub.min.x, -1, 1e-12);
  EXPECT_NEAR(stub.max.x, 0, 1e-12);
  const Range arm = range(made->post, kPole + kArm, kPole + 2 * kArm);
  EXPECT_NEAR((arm.min.x + arm.max.x) / 2, -1, 1e-12);
}

TEST(LightMesh, FourBulbsFourDiscsThreeSlots) {
  core::Map map = one_lane();
  core::LightHead head;
  head.bulbs = {bulb({50, -2.0, 6.0}, LampColor::Red), bulb({50, -1.6, 6.0}, LampColor::Red),
                bulb({50, -2.0, 5.7}, LampColor::Yellow), bulb({50, -2.0, 5.4}, LampColor::Green)};
  const auto made = light(map, core::PointGeometry{{50, -1.75, 5}}, {test::lane_id(0)}, head);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->lamps.positions.size(), 48u);
  EXPECT_EQ(made->lamps.slots, (std::vector<std::uint32_t>{14, 15, 16}));
  // Slots go by colour and not by bulb: the two red discs share slot 0, 2 * 10 = 20 triangles.
  EXPECT_EQ(test::triangles_of(made->lamps, 0).size(), 20u);
}

TEST(LightMesh, HousingsClosedTubesOpenDiscsFacingTheTraffic) {
  core::Map map = test::road_map({{}, {}});
  const auto made =
      light(map, core::PointGeometry{{50, -3.5, 5}}, {test::lane_id(0), test::lane_id(1)});
  ASSERT_TRUE(made);
  for (std::uint32_t k = 0; k < 2; ++k) {
    const std::uint32_t from = kPole + kArm + k * (kHanger + kHousing) + kHanger;
    // Slot 1 and the vertex run together pick out one housing, so its volume can be checked
    // against the box of 0.3 by 0.38 by 1.05.
    const test::Closure box =
        test::closure(made->post, test::triangles_of(made->post, 1, from, from + kHousing));
    EXPECT_EQ(box.boundary_edges, 0u) << k;
    EXPECT_EQ(box.bad_edges, 0u) << k;
    EXPECT_NEAR(box.volume, 0.3 * 0.38 * 1.05, 1e-9) << k;
  }
  const test::Closure pole = test::closure(made->post, test::triangles_of(made->post, 0, 0, kPole));
  // Twelve sides leave 12 unpaired edges at either end, 24 in all.
  EXPECT_EQ(pole.boundary_edges, 24u);  // both ends open
  EXPECT_EQ(pole.bad_edges, 0u);
  // The light faces -x on the map, which is +x in the local frame, so a normal with positive x
  // points at the oncoming traffic.
  for (const core::Triangle& t : made->lamps.triangles) {
    const Point3 n = test::normal_of(made->lamps, t);
    EXPECT_GT(n.x, 0);
    EXPECT_NEAR(n.y, 0, 1e-12);
    EXPECT_NEAR(n.z, 0, 1e-12);
  }
}

TEST(LightMesh, TubesFaceOutwards) {
  core::Mesh mesh = core::Mesh::make("tube", core::MeshKind::TrafficLight, {12});
  add_tube(mesh, {1, 2, 3}, {1, 2, 3}, 8, 0.1);  // no length: nothing
  EXPECT_TRUE(mesh.positions.empty());
  // A vertical, a level and a slanting axis, so the winding is checked for different orientations
  // of the ring.
  for (const Point3& b : {Point3{0, 0, 2}, Point3{3, 0, 0}, Point3{1, 1, 1}}) {
    core::Mesh tube = core::Mesh::make("tube", core::MeshKind::TrafficLight, {12});
    add_tube(tube, {0, 0, 0}, b, 8, 0.1);
    ASSERT_EQ(tube.triangles.size(), 16u);
    const Point3 axis = b / core::norm(b);
    for (const core::Triangle& t : tube.triangles) {
      const Point3 centre = (tube.positions[t[0]] + tube.positions[t[1]] + tube.positions[t[2]]) / 3;
      // Taking away the part along the axis leaves the outward direction at the triangle's centre.
      // This works because the tube starts at the origin, so the axis passes through it.
      const Point3 radial = centre - dot(centre, axis) * axis;
      EXPECT_GT(dot(test::normal_of(tube, t), radial), 0);
    }
  }
  // Four sides give five points, the last closing the ring. The second is a quarter turn on, at
  // radius 2 along the second direction.
  const auto ring = tube_ring({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 4);
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_NEAR(ring[1].y, 2, 1e-12);
}

TEST(LightMesh, NoGovernedLaneInTheSectionSkipsTheLight) {
  core::Map map = one_lane();
  map.lanes.get_mut(test::lane_id(0))->section = 0;
  core::Road& road = *map.roads.get_mut(test::kRoad);
  // The light's only lane lies in no section: skipped, no number drawn.
  road.sections[0].lanes.clear();
  // The section now names a lane that the anchor doesn't govern, so matching the anchor's lanes
  // against the section finds nothing.
  road.sections[0].lanes.push_back(core::LaneId("lane/none"));
  const core::ObjectId id = test::add_light(map, "object/light", {50, -1.75, 5}, {test::lane_id(0)});
  const core::MapObject& object = *map.objects.get(id);
  // Anchor and pole are written out by hand, so the test reaches light_meshes without depending on
  // furniture_anchor or place_pole accepting this road.
  const FurnitureAnchor anchor{{test::lane_id(0)}, test::kRoad, 50, 5, true,
                               core::Direction::Forward};
  core::MeshNumbers numbers;
  EXPECT_FALSE(light_meshes(map, object, anchor, PolePlacement{{50, -4.1, 0}, 0, 0}, {}, {}, "Town",
                            numbers));
  // Asking for the next number draws it, so this must come after light_meshes; 0 shows the skipped
  // light used none up and later names stay without gaps.
  EXPECT_EQ(numbers.next(core::MeshKind::TrafficLight), 0u);
}

}  // namespace
}  // namespace korvane::carla
