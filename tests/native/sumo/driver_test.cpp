// The SUMO export's entry: the acceleration check, the file prefix, the errors' sentences and
// the orders the network's tables keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;

TEST(SumoExport, TheAccelerationMustBePositiveAndFinite) {
  const core::Map map;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* shown;
  } refused[] = {{0.0, "0"},   {-0.0, "-0"}, {-2.5, "-2.5"},
                 {std::nan(""), "NaN"}, {inf, "inf"}, {-inf, "-inf"}};
  for (const auto& c : refused) {
    const auto built = build_sumo_network(map, c.value);
    ASSERT_FALSE(built.ok()) << c.shown;
    EXPECT_EQ(built.error().kind, SumoError::Kind::LateralAcceleration);
    const std::string sentence =
        std::string("a curve's lateral acceleration has to be positive, not ") + c.shown;
    EXPECT_EQ(built.error().message(), sentence);
    // The export's entry fails with the same sentence, as the format's own kind.
    const auto exported = build_sumo_export_output(map, c.value);
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error(), exports::ExportError::format(sentence));
  }
  for (const std::optional<double> passes : {std::optional<double>(1e-310),
                                             std::optional<double>(2.0),
                                             std::optional<double>()}) {
    const auto network = build_sumo_network(map, passes);
    ASSERT_TRUE(network.ok());
    EXPECT_EQ(network->curve_lateral_acceleration, passes);
  }
}

TEST(SumoExport, ErrorSentences) {
  EXPECT_EQ(SumoError::unbuilt("an edge with no lanes").message(),
            "no SUMO element was built for an edge with no lanes");
  // A georeference that fails is the kind every export shares, with SUMO's words.
  const SumoError georeference = SumoError::georeference("Zone 61 is out of range");
  EXPECT_EQ(georeference.message(), "the network cannot be georeferenced: Zone 61 is out of range");
  const exports::ExportError shared = georeference;
  EXPECT_EQ(shared.kind, exports::ExportError::Kind::Georeference);
  EXPECT_EQ(shared.detail, "Zone 61 is out of range");
  const core::GeometryError geometry = core::GeometryError::too_few_points(1);
  EXPECT_EQ(SumoError(geometry).message(), geometry.message());
  EXPECT_EQ(exports::ExportError(SumoError(geometry)).kind, exports::ExportError::Kind::Geometry);
  // Said at a place: the kernel's sentence after where it was met, still a geometry error; the
  // export's own sentences name what they concern already and stay as they are.
  const SumoError located = said_at(geometry, "the SUMO edge 1.fwd of lane/1/0 on road/1 from "
                                              "station 50 to 80");
  EXPECT_EQ(located.message(),
            "the SUMO edge 1.fwd of lane/1/0 on road/1 from station 50 to 80: a polyline needs "
            "at least 2 distinct points, got 1");
  EXPECT_EQ(exports::ExportError(located).kind, exports::ExportError::Kind::Geometry);
  EXPECT_EQ(said_at(georeference, "road/1").message(), georeference.message());
  EXPECT_EQ(said_at(SumoError::unbuilt("an edge with no lanes"), "road/1").message(),
            "no SUMO element was built for an edge with no lanes");
}

// The places a sentence names, said as every export says a lane's: its id, its road and its
// stations.
TEST(SumoExport, PlacesAreSaidAsEveryExportSaysThem) {
  const core::Map map = generated(fx::one_road());
  const SumoNetwork network = built_network(map);
  const core::LaneId forward("lane/main/1"), backward("lane/main/0");
  EXPECT_EQ(edge_place(map, network.edges[0]),
            "the SUMO edge main.fwd of lane/main/1 on road/main from station 0 to 100");
  EXPECT_EQ(lane_place(map, forward), "lane/main/1 on road/main from station 0 to 100");
  EXPECT_EQ(lane_place(map, core::LaneId("lane/gone")), "lane/gone");
  const std::vector<core::LaneId> through{backward, forward};
  EXPECT_EQ(movement_place(map, forward, backward),
            "the connection out of lane/main/1 on road/main from station 0 to 100 into "
            "lane/main/0 on road/main from station 0 to 100");
  EXPECT_EQ(movement_place(map, forward, backward, through),
            "the connection out of lane/main/1 on road/main from station 0 to 100 into "
            "lane/main/0 on road/main from station 0 to 100, through lane/main/0 on road/main "
            "from station 0 to 100, lane/main/1 on road/main from station 0 to 100");
  EdgeNote note{EdgeNote::Kind::LeftOut, core::RoadId("road/main"), 2, 40, 70.5,
                {core::LaneId("lane/main/9"), core::LaneId("lane/main/10")}, {}, {}};
  EXPECT_EQ(left_out_place(note),
            "the SUMO edge of lane/main/10, lane/main/9 on road/main from station 40 to 70.5");
}

TEST(SumoExport, ThePrefixIsOneSafeFileName) {
  const struct {
    std::optional<std::string> name;
    const char* prefix;
  } cases[] = {
      {"my town: north", "my_town__north"},
      {std::nullopt, "network"},
      {"", "network"},
      {"   ", "___"},
      {"a/b", "a_b"},
      {"../../x", ".._.._x"},
      {".", "network"},
      {"..", "network"},
      {"...", "..."},
      {"a\x01" "b\\c", "a_b_c"},
      {"straße", "straße"},
  };
  for (const auto& c : cases) {
    core::Map map;
    map.metadata.name = c.name;
    EXPECT_EQ(sumo_file_prefix(map), c.prefix) << c.name.value_or("(none)");
  }
  core::Map named = generated(core::fixtures::one_road());
  named.metadata.name = "my town";
  const auto output = build_sumo_export_output(named, std::nullopt);
  ASSERT_TRUE(output.ok());
  for (const exports::OutputFile& file : output->files) {
    EXPECT_TRUE(file.path.starts_with("my_town.")) << file.path;
  }
  EXPECT_EQ(output->files.size(), 7u);
}

// A map none of whose roads gives an edge would be files without a node, which netconvert
// refuses: the export and the lane table refuse it instead, saying why.
TEST(SumoExport, AMapWithNoEdgeIsRefused) {
  const std::string sentence =
      "the map has nothing a SUMO network can carry: no road outside a junction, 0.1 m long or "
      "more, has a driving, shoulder, sidewalk or biking lane to make an edge of, and netconvert "
      "builds no network without one";
  core::Map connector_only;
  connector(connector_only, "c", sketch_junction(connector_only, "junction/j"), {0, 0, 0},
            {20, 0, 0});
  core::Map parking_only;
  sketch_road(parking_only, "road/p", {{fwd(core::LaneType::Parking)}});
  for (const core::Map* map : {&connector_only, &parking_only}) {
    const auto network = build_exported_network(*map, std::nullopt);
    ASSERT_FALSE(network.ok());
    EXPECT_EQ(network.error().kind, SumoError::Kind::NoEdge);
    EXPECT_EQ(network.error().message(), sentence);
    // The export's entries fail with the same sentence, as the format's own kind.
    const auto exported = build_sumo_export_output(*map, std::nullopt);
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error(), exports::ExportError::format(sentence));
    const auto lanes = build_sumo_lane_ids(*map);
    ASSERT_FALSE(lanes.ok());
    EXPECT_EQ(lanes.error(), exports::ExportError::format(sentence));
    // The network itself is built; only the export refuses it.
    EXPECT_TRUE(build_sumo_network(*map, std::nullopt).ok());
  }
}

TEST(SumoNetworkModel, TablesIterateInKeyOrder) {
  const core::Map map;
  SumoNetwork network(map);
  network.nodes.emplace("n_b_start", SumoNode{});
  network.nodes.emplace("n_a_end", SumoNode{});
  network.nodes.emplace("j_x", SumoNode{});
  std::vector<std::string> ids;
  for (const auto& [id, node] : network.nodes) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"j_x", "n_a_end", "n_b_start"}));

  network.connections[ConnectionKey{1, 0, 0, 0}];
  network.connections[ConnectionKey{0, 1, 2, 0}];
  network.connections[ConnectionKey{0, 0, 3, 1}];
  std::vector<std::uint64_t> from;
  for (const auto& [key, sources] : network.connections) from.push_back(key.from_edge);
  EXPECT_EQ(from, (std::vector<std::uint64_t>{0, 0, 1}));
  EXPECT_EQ(network.connections.begin()->first, (ConnectionKey{0, 0, 3, 1}));
}

}  // namespace
}  // namespace korvane::sumo
