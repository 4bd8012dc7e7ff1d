/*
 * Tests the checks that compare finished structures with the land, with the steepness of their
 * roads and with the records that refer to them. Each test puts a map together, by building
 * structures or by writing faulty records straight into it, and compares the sentences the checks
 * give. The lists are compared whole, so the order of the issues matters too: structures come
 * first, then roads, separations and junctions.
 */
#include <gtest/gtest.h>

#include "core/structure/build_structure.hpp"
#include "core/validation/structure_checks.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

std::vector<std::string> sentences(const Map& map, double t = 0.01) {
  std::vector<ValidationIssue> issues;
  check_structures(map, 4.5, issues, t);
  std::vector<std::string> out;
  for (const ValidationIssue& issue : issues) out.push_back(issue.message());
  return out;
}

StructureId put(Map& map, const StructureSpec& spec) {
  auto built = build_structure(map, spec, false);
  KORVANE_ASSERT(built.ok(), "test structure built");
  return *built;
}

// A small triangle of land at height z with a corner exactly under station 35 of road/main.
void land_at(Map& map, double z) {
  Tin tin{{{35, 0, z}, {37, -1, z}, {37, 1, z}}, {{0, 1, 2}}};
  const TinSurfaceId id("tin/land");
  (void)map.tin_surfaces.insert(id, TinSurface{id, {}, {}, std::move(tin)});
}

}  // namespace

TEST(StructureChecks, BuiltStructuresPass) {
  Map map;
  const RoadId main = add_main(map);
  put(map, bridge_over({{main, 20, 80}}));
  put(map, tunnel_under({{main, 90, 110}}));
  EXPECT_TRUE(sentences(map).empty());
}

TEST(StructureChecks, LandAgainstTheDeck) {
  // road/main at 10 m, deck 1 m deep: the underside is at 9 m; the land test starts 15 m in.
  struct Case {
    double land;
    std::vector<std::string> issues;
  };
  // A millimetre of land above the underside passes and 1.1 mm does not. The sentence rounds its
  // figures, which is why the failing case reads 9.0 m and 0.00 m. The corner of the land lies at
  // station 35, the first one tested on a span that starts at 20.
  const Case cases[] = {
      {9.001, {}},
      {9.0011,
       {"structure/main/bridge/0: the land at 9.0 m stands 0.00 m above the underside of the deck "
        "carrying road/main at 35 m"}},
  };
  for (const Case& c : cases) {
    Map map;
    const RoadId main = add_main(map);
    put(map, bridge_over({{main, 20, 80}}));
    land_at(map, c.land);
    EXPECT_EQ(sentences(map), c.issues) << c.land;
  }
  // For a tunnel the test is turned round, as the land has to cover it. The top is 5.5 m above the
  // road at 10 m, so land at 15.2 m is 15.5 - 15.2 = 0.30 m too low.
  Map tunnel;
  put(tunnel, tunnel_under({{add_main(tunnel), 20, 80}}));
  land_at(tunnel, 15.2);
  EXPECT_EQ(sentences(tunnel),
            (std::vector<std::string>{"structure/main/tunnel/0: the land at 15.2 m lies 0.30 m below "
                                      "the top of the tunnel round road/main at 35 m"}));
}

TEST(StructureChecks, Grades) {
  for (const double rise : {0.6, 0.61}) {
    Map map;
    const RoadId steep = add_road(map, "steep", {0, 0, 0}, {1, 0, 0});
    // The line rises over its first 5 m and then runs level, and the bridge carries just the
    // rising part. A rise of 0.6 is 0.6 / 5 = 12 % and passes, while 0.61 gives 12.2 %.
    map.roads.get_mut(steep)->reference_line =
        Curve{Polyline3{{{0, 0, 0}, {5, 0, rise}, {20, 0, rise}}}};
    put(map, bridge_over({{steep, 0, 5}}));
    const auto got = sentences(map);
    if (rise == 0.6) {
      EXPECT_TRUE(got.empty());  // exactly 12 %
    } else {
      ASSERT_EQ(got.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the sentence. The digits after 12.2 are left open, and the next line tests
      // the rest.
      EXPECT_EQ(got[0].rfind("structure/steep/bridge/0: road/steep climbs 12.2", 0), 0u) << got[0];
      EXPECT_NE(got[0].find("% at 0 m on it; no road is that steep"), std::string::npos) << got[0];
    }
  }
}

TEST(StructureChecks, RecordsThatDisagree) {
  Map map;
  const RoadId main = add_main(map);
  // A road listing structure spans while the map has no structures at all.
  map.roads.get_mut(main)->structure.spans = {{0, 10, StructureId("structure/a")},
                                              {20, 30, StructureId("structure/b")}};
  EXPECT_EQ(sentences(map), (std::vector<std::string>{
                                "road/main refers to missing feature structure/a",
                                "road/main refers to missing feature structure/b",
                            }));

  Map odd;
  const RoadId road = add_main(odd);
  // It has two portals but an empty span list, so it is reported for carrying nothing and again
  // for each portal, neither of which can be the end of a span.
  Structure empty{StructureId("structure/empty"), {}, Tunnel{TunnelForm::Bored, 5, 0.5, false, 0,
                                                        {Portal{road, 0, {}, {}}, Portal{road, 9, {}, {}}}},
                  {}, {}, {}};
  (void)odd.structures.insert(empty.id, empty);
  // The three spans are one of no length, one that starts 5 mm before the road and is let through,
  // and one on a road the map does not hold. The deck depth of 0 is a fault of its own.
  Structure strange{StructureId("structure/strange"), {}, Bridge{BridgeForm::Bridge, BridgeMaterial::Steel, 0, 0, {}},
                    {{road, 12, 12}, {road, -0.005, 5}, {RoadId("road/gone"), 0, 1}}, {}, {}};
  // Both supports have their top at 5 m, the height of the footprint. A foot 0.01 above it is let
  // through and one 0.02 above it is reported, so just the abutment shows up below.
  Support high{SupportKind::Pier, Footprint{{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}}, 5.01};
  Support higher{SupportKind::Abutment, Footprint{{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}}, 5.02};
  std::get<Bridge>(strange.kind).supports = {high, higher};
  (void)odd.structures.insert(strange.id, strange);
  // The first two entries match spans the structure lists, in another order, and give no issue
  // from the road's side. The third has no counterpart there.
  odd.roads.get_mut(road)->structure.spans = {{-0.005, 5, StructureId("structure/strange")},
                                              {12, 12, StructureId("structure/strange")},
                                              {50, 60, StructureId("structure/strange")}};
  const JunctionId j("junction/j");
  (void)odd.junctions.insert(j, Junction{j, {}, {}, {}, InterchangeId("interchange/none")});
  // The separation's three references all lead nowhere, and each gets a sentence of its own: first
  // the structure, then the upper road, then what lies below.
  const GradeSeparationId g("separation/x/y/0");
  GradeSeparation separation;
  separation.id = g;
  separation.over = RoadSpan{RoadId("road/x"), 0, 1};
  separation.under = LandCoverId("landcover/lake");
  separation.via = StructureId("structure/gone");
  (void)odd.grade_separations.insert(g, separation);
  EXPECT_EQ(sentences(odd), (std::vector<std::string>{
                                "structure/empty: carries no road",
                                "structure/empty: has a portal at road/main 0.0, which is not an end of what it carries",
                                "structure/empty: has a portal at road/main 9.0, which is not an end of what it carries",
                                "structure/strange: carries road/main 12.000–12.000, which is not a stretch of it",
                                "structure/strange refers to missing road road/gone",
                                "structure/strange: a deck with no depth",
                                "structure/strange: a abutment stands from 5.02 m up to 5.00 m",
                                "road/main: says 50.0–60.0 is on structure/strange, which does not carry it",
                                "separation/x/y/0 refers to missing feature structure/gone",
                                "separation/x/y/0 refers to missing road road/x",
                                "separation/x/y/0 refers to missing feature landcover/lake",
                                "junction/j: names interchange/none, which does not list it",
                            }));
}
