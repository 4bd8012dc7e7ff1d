// Roads that wind round onto themselves: a ring whose ends meet is one node there and each
// direction is cut in two; a ramp that winds round to above its start keeps a node at each
// height and is cut into parts of at most half a turn, whose ends netconvert keeps apart.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/junctions.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;

constexpr double kTurn = 2 * std::numbers::pi;

// One road "{name}" of a lane each way along an arc of radius r from the origin, heading +x,
// turning left through `turns` whole turns less `short_by` metres, climbing `climb` metres.
core::Map winding_road(const std::string& name, double r, double turns, double short_by,
                       double climb) {
  core::MapDescription description = core::new_map_description(core::MapMetadata{});
  const double length = kTurn * r * turns - short_by;
  core::RoadSpec spec = core::road_cross_sections(
      core::Curve{core::Arc3{{0, 0, 0}, 0, 1 / r, length, climb}},
      {fx::driving_lane(core::Direction::Backward), fx::driving_lane(core::Direction::Forward)});
  spec.name = name;
  EXPECT_TRUE(description.add_road(std::move(spec)).ok());
  return generated(std::move(description));
}

TEST(SumoWindingRoads, NodesAndPieces) {
  const struct {
    const char* what;
    core::Map map;
    std::vector<std::string> nodes;
    std::size_t parts;  // per direction
  } cases[] = {
      // A full circle: its two dead ends are one node, each direction cut in two there.
      {"ring", winding_road("ring", 20, 1, 0, 0),
       {"n_ring.bwd_p1", "n_ring.fwd_p1", "n_ring_end"}, 2},
      // Half a metre short of closing: a curve between two dead ends, whole.
      {"open", winding_road("open", 20, 1, 0.5, 0), {"n_open_end", "n_open_start"}, 1},
      // Two turns climbing 6 m: a node at each height, and quarters of it between.
      {"helix", winding_road("helix", 12, 2, 0, 6),
       {"n_helix.bwd_p1", "n_helix.bwd_p2", "n_helix.bwd_p3", "n_helix.fwd_p1",
        "n_helix.fwd_p2", "n_helix.fwd_p3", "n_helix_end", "n_helix_start"},
       4},
      // A turn and a third, its ends apart: it passes over its start, and is cut in thirds.
      {"coil", winding_road("coil", 12, 4.0 / 3, 0, 4),
       {"n_coil.bwd_p1", "n_coil.bwd_p2", "n_coil.fwd_p1", "n_coil.fwd_p2", "n_coil_end",
        "n_coil_start"},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto built = build_sumo_network(c.map, std::nullopt);
    ASSERT_TRUE(built.ok()) << built.error().message();
    const SumoNetwork& network = *built;
    EXPECT_EQ(node_ids(network), c.nodes);
    ASSERT_EQ(network.edges.size(), 2u);
    for (const SumoEdge& edge : network.edges) {
      ASSERT_EQ(edge.pieces.size(), c.parts) << edge.id;
      ASSERT_EQ(edge.lanes.size(), 1u);
      const core::Polyline3& lane = edge.lanes[0].shape;
      // Equal parts of the lane, on the turns they belong to: none winds, and they add up.
      double sum = 0;
      for (const EdgePiece& piece : edge.pieces) {
        const core::Polyline3& part = piece.lane_shapes[0];
        EXPECT_EQ(winding_parts(part), 1u) << piece.id;
        EXPECT_NEAR(plan_length(part), plan_length(lane) / static_cast<double>(c.parts), 0.05)
            << piece.id;
        sum += length_3d(part);
      }
      EXPECT_NEAR(sum, length_3d(lane), 1e-6) << edge.id;
    }
  }
  // The helix's ends stand one above the other, at the heights of its ends.
  const auto helix = build_sumo_network(cases[2].map, std::nullopt);
  ASSERT_TRUE(helix.ok());
  EXPECT_NEAR(helix->nodes.at("n_helix_start").position.z, 0, 1e-9);
  EXPECT_NEAR(helix->nodes.at("n_helix_end").position.z, 6, 1e-9);
  EXPECT_LT(core::plan_distance(helix->nodes.at("n_helix_start").position,
                                helix->nodes.at("n_helix_end").position),
            1e-9);
}

TEST(SumoWindingRoads, HowManyPartsAStretchIsCutInto) {
  const auto circle = [](double turns, double short_by) {
    const double r = 10, length = kTurn * r * turns - short_by;
    std::vector<core::Point3> points;
    const int n = 400;
    for (int i = 0; i <= n; ++i) {
      const double a = length / r * i / n;
      points.push_back({r * std::sin(a), r - r * std::cos(a), 0});
    }
    return core::Polyline3{points};
  };
  EXPECT_EQ(winding_parts(circle(0.5, 0)), 1u);
  EXPECT_EQ(winding_parts(circle(0.95, 0)), 1u);
  EXPECT_EQ(winding_parts(circle(1, 0.5)), 1u);     // its ends half a metre apart
  EXPECT_EQ(winding_parts(circle(1, 0.05)), 2u);    // its ends closer than an edge may be
  EXPECT_EQ(winding_parts(circle(1, 0)), 2u);
  EXPECT_EQ(winding_parts(circle(1.3, 0)), 3u);     // on past its start
  EXPECT_EQ(winding_parts(circle(2, 0)), 4u);
  EXPECT_EQ(winding_parts(core::Polyline3{{{0, 0, 0}, {10, 0, 0}}}), 1u);
}

}  // namespace
}  // namespace korvane::sumo
