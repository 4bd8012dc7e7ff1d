/*
 * Runs build_motorway_structures on small maps of straight, level roads and checks both of its
 * results: the notes it returns and the structures it leaves on the map. Each test lays the roads,
 * lists them as profile entries, adds corridor settings or water where they matter, and compares
 * what was built with what was expected. The ground is the default model throughout, so the
 * heights given to the roads are what call for a bridge or a tunnel.
 */
#include "environment/motorway/build_motorway_structures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/structure/build_structure.hpp"
#include "environment/motorway/motorway_maps.hpp"
#include "environment/motorway/motorway_structures.hpp"

namespace korvane::environment {
namespace {

using core::RoadForm;
using testing::Straight;

// What a structure is, in one line: its form word and the spans it carries.
std::string shown(const core::Structure& s) {
  std::string out;
  if (const auto* bridge = std::get_if<core::Bridge>(&s.kind)) {
    out = bridge->form == core::BridgeForm::Viaduct ? "viaduct" : "bridge";
  } else {
    // std::get throws if the structure is neither a bridge nor a tunnel, so a new kind would fail
    // the test here instead of being shown under a wrong word.
    out = std::get<core::Tunnel>(s.kind).form == core::TunnelForm::Bored ? "bored" : "tunnel";
  }
  for (const core::RoadSpan& span : s.carries) {
    // The casts cut off decimals: a span ending at 47.9 shows as 47. A test that depends on exact
    // ends has to compare the spans themselves.
    out += " " + std::string(span.road.text()) + " " + std::to_string(static_cast<int>(span.from)) +
           "-" + std::to_string(static_cast<int>(span.to));
  }
  return out;
}

// Keeps the map's own order, so the expected lists fix the order of building as well as the
// structures.
std::vector<std::string> structures(const core::Map& map) {
  std::vector<std::string> out;
  for (const core::Structure& s : map.structures) out.push_back(shown(s));
  return out;
}

ProfileRoad entry(const char* road, std::optional<std::string> corridor = std::nullopt) {
  return {core::RoadId::named(road), std::move(corridor)};
}

TEST(AutomaticStructures, ViaductOrBridgeByLengthAndWater) {
  // Lies across the road, which runs along y = 0, from x = 50 to x = 70. That is enough to turn
  // the 120 m viaduct into a bridge.
  const PlanRing river{{50, -20}, {70, -20}, {70, 20}, {50, 20}};
  const struct {
    double length;
    std::vector<PlanRing> water;
    std::string built;
  } cases[] = {
      {120, {}, "viaduct road/a 0-120"},
      {120, {river}, "bridge road/a 0-120"},
      {90, {}, "bridge road/a 0-90"},
  };
  for (const auto& c : cases) {
    core::Map map = testing::straight_roads({{"a", {0, 0, 12}, {c.length, 0, 12}}});
    const std::vector<ProfileRoad> roads{entry("a")};
    const auto notes = build_motorway_structures(map, roads, {}, GroundModel{}, c.water);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(structures(map), std::vector<std::string>{c.built}) << c.length;
  }
}

// The first case is the base, and the others each change one thing: the distance, the shared deck
// or the explicit structures. With explicit structures nothing is built and no note is given.
TEST(AutomaticStructures, CarriagewaysShareADeckOnlyWhenAskedAndSideBySide) {
  const struct {
    const char* what;
    double apart;
    bool shared_deck;
    bool explicit_structures;
    std::vector<std::string> built;
  } cases[] = {
      {"12 m apart", 12, true, false, {"viaduct road/l 0-120 road/r 0-120"}},
      {"40 m apart", 40, true, false, {"viaduct road/l 0-120", "viaduct road/r 0-120"}},
      {"no shared deck", 12, false, false, {"viaduct road/l 0-120", "viaduct road/r 0-120"}},
      {"explicit", 12, true, true, {}},
  };
  for (const auto& c : cases) {
    core::Map map = testing::straight_roads(
        {{"l", {0, c.apart, 12}, {120, c.apart, 12}, RoadForm::Motorway},
         {"r", {0, 0, 12}, {120, 0, 12}, RoadForm::Motorway}});
    const std::vector<ProfileRoad> roads{entry("l", "m1"), entry("r", "m1")};
    // The two flags are positional, explicit structures before shared deck. Both are bools, so
    // swapping them would still compile.
    const std::vector<CorridorSetting> settings{{"m1", c.explicit_structures, c.shared_deck}};
    EXPECT_TRUE(build_motorway_structures(map, roads, settings, GroundModel{}, {}).empty());
    EXPECT_EQ(structures(map), c.built) << c.what;
  }
}

TEST(AutomaticStructures, TunnelsAreBoredWhateverTheCorridor) {
  core::Map map = testing::straight_roads({{"a", {0, 0, -20}, {120, 0, -20}, RoadForm::Motorway}});
  const std::vector<ProfileRoad> roads{entry("a", "m1")};
  // The setting asks for a shared deck, and the road is still given a plain bored tunnel.
  const std::vector<CorridorSetting> settings{{"m1", false, true}};
  EXPECT_TRUE(build_motorway_structures(map, roads, settings, GroundModel{}, {}).empty());
  EXPECT_EQ(structures(map), std::vector<std::string>{"bored road/a 0-120"});
}

TEST(AutomaticStructures, ABridgeMeetsTheStructureAlreadyOnItsRoad) {
  core::Map map = testing::straight_roads({{"a", {0, 0, 12}, {200, 0, 12}}});
  const core::RoadId a = core::RoadId::named("a");
  // Takes 0–47 m before the automatic pass runs. The pass must then start at 47 and not be refused
  // for overlapping.
  ASSERT_TRUE(core::build_structure(map, corridor_bridge({{a, 0, 47}}, false), false).ok());
  const std::vector<ProfileRoad> roads{entry("a")};
  EXPECT_TRUE(build_motorway_structures(map, roads, {}, GroundModel{}, {}).empty());
  ASSERT_EQ(map.structures.size(), 2u);
  // Index 1 is the structure added after the hand-built one. Its span is compared exactly, since
  // the one-line form would hide a small gap or overlap at 47.
  EXPECT_EQ(map.structures.begin()[1].carries, (std::vector<core::RoadSpan>{{a, 47, 200}}));
}

TEST(AutomaticStructures, ARefusedStructureIsOneNoteAndTheRestAreBuilt) {
  core::Map map = testing::straight_roads(
      {{"a", {0, 0, 12}, {120, 0, 12}}, {"b", {0, 100, 12}, {120, 100, 12}}});
  // a twice: its second bridge finds the stretch taken by the first.
  const std::vector<ProfileRoad> roads{entry("a"), entry("a"), entry("b")};
  // The refusal is reported once, naming the structure in the way, and does not stop the loop
  // before b.
  EXPECT_EQ(build_motorway_structures(map, roads, {}, GroundModel{}, {}),
            std::vector<std::string>{"road/a 0–120 m: no structure: road/a 0.0–120.0 is already "
                                     "carried by structure/a/viaduct/0"});
  EXPECT_EQ(structures(map),
            (std::vector<std::string>{"viaduct road/a 0-120", "viaduct road/b 0-120"}));
}

TEST(AutomaticStructures, AFailedSharedDeckFallsBackToOneBridgeEachSilently) {
  // At 12 m apart these carriageways would share a deck, as in the case above, so the repeated l
  // is what makes the deck fail.
  core::Map map = testing::straight_roads(
      {{"l", {0, 12, 12}, {120, 12, 12}, RoadForm::Motorway},
       {"r", {0, 0, 12}, {120, 0, 12}, RoadForm::Motorway}});
  // l twice joins one group with r, whose deck would carry l's stretch twice.
  const std::vector<ProfileRoad> roads{entry("l", "m1"), entry("l", "m1"), entry("r", "m1")};
  const std::vector<CorridorSetting> settings{{"m1", false, true}};
  // The single note comes from the fallback: the first l gets its own viaduct, the second l finds
  // that stretch taken, and r is built. The failed deck itself leaves no note.
  EXPECT_EQ(build_motorway_structures(map, roads, settings, GroundModel{}, {}),
            std::vector<std::string>{"road/l 0–120 m: no structure: road/l 0.0–120.0 is already "
                                     "carried by structure/l/viaduct/0"});
  EXPECT_EQ(structures(map),
            (std::vector<std::string>{"viaduct road/l 0-120", "viaduct road/r 0-120"}));
}

}  // namespace
}  // namespace korvane::environment
