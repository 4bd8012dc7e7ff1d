// Traffic signs: codes read into kinds and signal codes, and the post and plate in the pole's
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "carla/furniture/sign_codes.hpp"
#include "carla/furniture/sign_mesh.hpp"
#include "furniture_fixture.hpp"

namespace korvane::carla {
namespace {

TEST(SignCodes, ParseTable) {
  struct Case {
    const char* code;
    SignKind kind;
    std::uint32_t number = 0;  // checked for SpeedLimit only
  };
  // Case, outer spaces, underscores and a leading "de" with or without a dash make no difference.
  // A speed limit needs its number: a bare "274" is Unknown, and text after the number, as in
  // "274-50-x", is ignored. The number must fit 32 bits, so 4294967295 is read and 4294967296 is
  // Unknown, not wrapped round to 0.
  const Case cases[] = {
      {"stop", SignKind::Stop},
      {" STOP ", SignKind::Stop},
      {"de-206", SignKind::Stop},
      {"R1-1", SignKind::Stop},
      {"give_way", SignKind::GiveWay},
      {"Give Way", SignKind::GiveWay},
      {"yield", SignKind::GiveWay},
      {"205", SignKind::GiveWay},
      {"R1-2", SignKind::GiveWay},
      {"de205", SignKind::GiveWay},
      {"maxspeed 50", SignKind::SpeedLimit, 50},
      {"274-50", SignKind::SpeedLimit, 50},
      {"DE274-50", SignKind::SpeedLimit, 50},
      {"speed-limit-50", SignKind::SpeedLimit, 50},
      {"limit_50", SignKind::SpeedLimit, 50},
      {"R2-1-50", SignKind::SpeedLimit, 50},
      {"274-50-x", SignKind::SpeedLimit, 50},
      {"274-+30", SignKind::SpeedLimit, 30},
      {"274-4294967295", SignKind::SpeedLimit, 4294967295u},
      {"274", SignKind::Unknown},
      {"maxspeed", SignKind::Unknown},
      {"R2-1", SignKind::Unknown},
      {"R2-2-50", SignKind::Unknown},
      {"274-4294967296", SignKind::Unknown},
      {"274--50", SignKind::SpeedLimit, 50},
      {"r1-3", SignKind::Unknown},
      {"yield2", SignKind::Unknown},
      {"abcdefghij", SignKind::Unknown},
      {"s", SignKind::Unknown},
      {"", SignKind::Unknown},
      {"depot", SignKind::Unknown},
  };
  for (const Case& c : cases) {
    const SignReading got = parse_sign_code(c.code);
    EXPECT_EQ(got.kind, c.kind) << c.code;
    if (c.kind == SignKind::SpeedLimit) {
      EXPECT_EQ(got.number, c.number) << c.code;
    }
  }
  // The "de" prefix is dropped in front of a number such as 205, but a word that merely starts
  // with those letters stays whole.
  EXPECT_EQ(normalise_sign_code("depot"), "depot");
  EXPECT_EQ(normalise_sign_code(" DE-205 "), "205");
  EXPECT_EQ(normalise_sign_code("Max Speed_50"), "max-speed-50");
}

TEST(SignCodes, SignalCodes) {
  // Only a speed limit carries its number, both as the value and as the subtype text. The 7 given
  // with GiveWay below is ignored, and an Unknown sign has no signal code even with a number.
  EXPECT_EQ(signal_code({SignKind::SpeedLimit, 30}), (SignalCode{30.0, "274", "30", "DE"}));
  EXPECT_EQ(signal_code({SignKind::Stop, 0}), (SignalCode{std::nullopt, "206", "-1", "DE"}));
  EXPECT_EQ(signal_code({SignKind::GiveWay, 7}), (SignalCode{std::nullopt, "205", "-1", "DE"}));
  EXPECT_EQ(signal_code({SignKind::Unknown, 30}), std::nullopt);
}

// The post's vertices come first in the mesh, so this is also the index at which the plate starts.
constexpr std::uint32_t kPost = 18;  // an 8-sided post's vertices

// Adds the sign to the map under a fixed id, so each test case builds its own map. The numbers
// start afresh on each call, which is why the mesh name ends in 0.
std::optional<SignMeshes> sign(core::Map& map, const std::string& code, core::Point3 at) {
  const core::ObjectId id = test::add_sign(map, "object/sign", code, at, {test::lane_id(0)});
  core::MeshNumbers numbers;
  return sign_meshes(map, *map.objects.get(id), {}, {}, PlacedPoles(1.0), "Town", numbers);
}

TEST(SignMesh, PostBesideTheRoadUpstream) {
  struct Case {
    double height;
    double centre;
  };
  // A plate set high enough keeps its height, while one at 0.3 is raised to a centre of 0.7. The
  // post ends 0.35 above the centre, so at 2.85 and at 1.05.
  for (const Case c : {Case{2.5, 2.5}, Case{0.3, 0.7}}) {
    core::Map map = test::road_map({{}});
    const auto made = sign(map, "stop", {50, -1.75, c.height});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sign, (SignReading{SignKind::Stop, 0}));
    EXPECT_NEAR(made->pole.position.x, 48, 1e-9);  // 2 m upstream of a forward lane
    EXPECT_NEAR(made->pole.position.y, -4.1, 1e-9);
    EXPECT_NEAR(made->pole.position.z, 0, 1e-9);
    EXPECT_EQ(made->mesh.name, "Town_TrafficSign_Post_0");
    double top = 0;
    for (std::uint32_t i = 0; i < kPost; ++i) top = std::max(top, made->mesh.positions[i].z);
    EXPECT_NEAR(top, c.centre + 0.35, 1e-12);
    double z = 0;
    // The first eight vertices after the post are the corners of one face of the octagon, so their
    // mean height is the plate's centre.
    for (std::uint32_t i = kPost; i < kPost + 8; ++i) z += made->mesh.positions[i].z / 8;
    EXPECT_NEAR(z, c.centre, 1e-12);
  }
}

TEST(SignMesh, PlatesByKind) {
  struct Case {
    const char* code;
    std::uint32_t corners;
    std::uint32_t row;
  };
  const Case cases[] = {{"stop", 8, 17}, {"yield", 3, 18}, {"274-30", 24, 18}, {"x-1", 4, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    core::Map map = test::road_map({{}});
    const auto made = sign(map, c.code, {50, -1.75, 2.5});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->mesh.slots, (std::vector<std::uint32_t>{12, c.row}));
    // Two faces of n corners, then four vertices of their own for each of the n rim quads. The
    // stop sign has 18 + 16 + 32 = 66 and the give-way sign 18 + 6 + 12 = 36.
    ASSERT_EQ(made->mesh.positions.size(), kPost + 2 * c.corners + 4 * c.corners);
    const test::Closure plate = test::closure(made->mesh, test::triangles_of(made->mesh, -1, kPost));
    // No open or badly shared edge means the plate is a closed solid, and the positive volume
    // means its faces are turned outward.
    EXPECT_EQ(plate.boundary_edges, 0u);
    EXPECT_EQ(plate.bad_edges, 0u);
    EXPECT_GT(plate.volume, 0);
    const auto front = test::triangles_of(made->mesh, 1);
    // A polygon of n corners is filled by n - 2 triangles: 6 for the octagon, 22 for the 24-sided
    // disc.
    EXPECT_EQ(front.size(), c.corners - 2);
    for (const core::Triangle& t : front) {
      const core::Point3 n = test::normal_of(made->mesh, t);
      EXPECT_GT(n.x, 0);
      EXPECT_NEAR(made->mesh.positions[t[0]].x, 0.07, 1e-12);
    }
  }
  // The give-way triangle points down; the plate is plate_size wide.
  const PlateOutline give_way = plate_outline(SignKind::GiveWay, 0.7);
  // An equilateral triangle with 0.7 m sides is 0.7 * sqrt(3) / 2, about 0.606 m, high. Centred by
  // height, its tip is half of that, about 0.303 m, below the middle. Points 0 and 2 are the upper
  // corners, a full side apart.
  EXPECT_NEAR(give_way.points[1].second, -0.7 * std::sqrt(3.0) / 4, 1e-12);
  EXPECT_NEAR(give_way.points[2].first - give_way.points[0].first, 0.7, 1e-12);
}

TEST(SignMesh, NoAnchorNoSign) {
  core::Map map = test::road_map({{}});
  // The last argument is the list of lanes the sign applies to; left empty, it gives the sign
  // nothing to be placed by.
  const core::ObjectId id = test::add_sign(map, "object/sign", "stop", {50, -1.75, 2}, {});
  core::MeshNumbers numbers;
  EXPECT_FALSE(
      sign_meshes(map, *map.objects.get(id), {}, {}, PlacedPoles(1.0), "Town", numbers));
  // A sign that is not made must not use up a number, or the names of later signs would skip one.
  EXPECT_EQ(numbers.next(core::MeshKind::TrafficSign), 0u);
}

}  // namespace
}  // namespace korvane::carla
