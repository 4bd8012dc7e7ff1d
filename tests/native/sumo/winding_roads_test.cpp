// Roads that wind round onto themselves: a ring whose ends meet is one node there and each
// direction is cut in two; a ramp that winds round to above its start keeps a node at each
// height and is cut into parts of at most half a turn, whose ends netconvert keeps apart.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/junctions.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/winding_cuts.hpp"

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

// A polyline from the origin heading +x, one piece after another: {0, length} a straight,
// {r, length} a bend of radius r turning left; a point every 0.25 m or so.
core::Polyline3 drawn(const std::vector<std::pair<double, double>>& pieces) {
  std::vector<core::Point3> points{{0, 0, 0}};
  double heading = 0;
  for (const auto& [r, length] : pieces) {
    const int n = static_cast<int>(std::ceil(length / 0.25));
    const core::Point3 from = points.back();
    const double h0 = heading;
    for (int i = 1; i <= n; ++i) {
      const double s = length * i / n;
      if (r == 0) {
        points.push_back({from.x + s * std::cos(h0), from.y + s * std::sin(h0), 0});
      } else {
        heading = h0 + s / r;
        points.push_back({from.x + r * (std::sin(heading) - std::sin(h0)),
                          from.y - r * (std::cos(heading) - std::cos(h0)), 0});
      }
    }
  }
  return core::Polyline3{points};
}

// The parts share the stretch's turning, not its length: a helix that leaves on a straight, or
// whose radius tightens, is cut where it has turned through each half turn, so that no part
// turns through more (cut into equal lengths, the tightening one's last part went round a
// whole turn, over its own ends, and netconvert built a tenth of it).
TEST(SumoWindingRoads, WhereAStretchIsCut) {
  const double pi = std::numbers::pi;
  const struct {
    const char* what;
    core::Polyline3 shape;
    std::size_t parts;
    std::vector<double> cuts;
  } cases[] = {
      {"two turns of radius 12", drawn({{12, 2 * kTurn * 12}}), 4,
       {pi * 12, 2 * pi * 12, 3 * pi * 12}},
      {"a straight of 20 m, then two turns of radius 12", drawn({{0, 20}, {12, 2 * kTurn * 12}}),
       4, {20 + pi * 12, 20 + 2 * pi * 12, 20 + 3 * pi * 12}},
      {"a turn of radius 30, then one of radius 8", drawn({{30, kTurn * 30}, {8, kTurn * 8}}),
       4, {pi * 30, 2 * pi * 30, 2 * pi * 30 + pi * 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(winding_parts(c.shape), c.parts);
    const std::vector<double> cuts = winding_cuts(c.shape, c.parts);
    ASSERT_EQ(cuts.size(), c.cuts.size());
    // Within a segment: the heading is known between the middles of segments.
    for (std::size_t k = 0; k < cuts.size(); ++k) EXPECT_NEAR(cuts[k], c.cuts[k], 0.25) << k;
  }
  // A stretch that does not turn is cut into equal lengths.
  EXPECT_EQ(winding_cuts(drawn({{0, 30}}), 3), (std::vector<double>{10, 20}));
}

// The polyline with a point half a millimetre back along it after every `every`th point from
// the middle of the first run on: a step back and on again.
core::Polyline3 stepped_back(const core::Polyline3& shape, std::size_t every) {
  std::vector<core::Point3> out;
  for (std::size_t i = 0; i < shape.points.size(); ++i) {
    out.push_back(shape.points[i]);
    if (i % every == every / 2) {
      const core::Point3& a = shape.points[i - 1];
      const core::Point3& b = shape.points[i];
      const double d = core::plan_distance(a, b);
      out.push_back({b.x - (b.x - a.x) / d * 0.0005, b.y - (b.y - a.y) / d * 0.0005, b.z});
    }
  }
  return core::Polyline3{out};
}

// Only a stretch that comes round over itself winds. A street that bends 42° over 800 m, whose
// shape steps back by half a millimetre at 36 places (where a file's pieces overlap by a hair,
// the heading flipping by half a turn there and back), does not; nor does a stretch a hair
// long, whose ends meet only because it has no length. Cut, it made 26 edges of one street, or
// a part too short for a polyline.
TEST(SumoWindingRoads, ShortStepsAndStretchesDoNotWind) {
  const core::Polyline3 street = drawn({{0, 100}, {1000, 733}});
  const core::Polyline3 stepped = stepped_back(street, 80);
  ASSERT_GE(stepped.points.size(), street.points.size() + 36);
  EXPECT_EQ(winding_parts(stepped), 1u);
  EXPECT_EQ(winding_parts(core::Polyline3{{{50, 10, 0}, {50 + 2e-8, 10 + 1e-8, 0}}}), 1u);
  EXPECT_EQ(winding_parts(core::Polyline3{{{0, 0, 0}, {0.05, 0, 0}, {0.05, 0.02, 0}}}), 1u);
  // A ring drawn with the same steps still winds, and is still cut by its turning.
  const core::Polyline3 ring = stepped_back(drawn({{12, kTurn * 12}}), 20);
  EXPECT_EQ(winding_parts(ring), 2u);
  const std::vector<double> cuts = winding_cuts(ring, 2);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_NEAR(cuts[0], plan_length(ring) / 2, 0.25);
}

}  // namespace
}  // namespace korvane::sumo
