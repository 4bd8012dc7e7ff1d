/*
 * Checks how crossings of two roads at different heights are handled: overpass_extent gives the
 * stretch a bridge must cover, and check_grade_separations returns notes and adds overpasses to
 * the map. The crossing helper builds one motorway-or-street crossing, runs the check and keeps
 * only the structures that the check added. The table of separations then ties the two together,
 * since its expected spans follow the same formula as the extent test.
 */
#include "environment/motorway/crossing_clearances.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/structure/build_structure.hpp"
#include "environment/motorway/motorway_maps.hpp"
#include "environment/motorway/motorway_structures.hpp"

namespace korvane::environment {
namespace {

using core::RoadForm;

TEST(OverpassExtent, ReachesBeyondTheLowerRoadAndStaysOnTheUpperOne) {
  const struct {
    // `half` is the 4.5 m from the crossing to the edge that must be cleared, so the first case
    // reaches 4.5 + 11.36 = 15.86 m each way from 60. Near an end the stretch is cut to the road:
    // 3 − 15.86 becomes 0, and 118 + 15.86 becomes 120.
    double separation, half, station, length;
    Stretch extent;
  } cases[] = {
      // 7 m apart: (7 − 1.8) · 1.8 + 2 = 11.36 m beyond half the lower road plus 1 m.
      {7.0, 4.5, 60, 120, {44.14, 75.86}},
      {1.0, 4.5, 60, 120, {53.5, 66.5}},  // no clearance: 2 m beyond
      {7.0, 4.5, 3, 120, {0, 18.86}},
      {7.0, 4.5, 118, 120, {102.14, 120}},
  };
  for (const auto& c : cases) {
    const Stretch got = overpass_extent(c.separation, c.half, c.station, c.length);
    EXPECT_NEAR(got.from, c.extent.from, 1e-9) << c.station;
    EXPECT_NEAR(got.to, c.extent.to, 1e-9) << c.station;
  }
}

// What one run of the check gave: its notes, and the spans carried by each structure it added.
struct Crossing {
  std::vector<std::string> notes;
  std::vector<std::vector<core::RoadSpan>> structures;
};

// "mw" along +x at height z (0–120 m) over "side" along +y at height z_side, crossing at
// mw's 60 m and side's 40 m; `bridge` first puts a bridge on mw over that stretch.
Crossing crossing(double z, double z_side, RoadForm form, std::optional<Stretch> bridge = {}) {
  core::Map map = testing::straight_roads({{"mw", {0, 0, z}, {120, 0, z}, form},
                                           {"side", {60, -40, z_side}, {60, 40, z_side}}});
  if (bridge) {
    const core::RoadId mw = core::RoadId::named("mw");
    const auto built =
        core::build_structure(map, corridor_bridge({{mw, bridge->from, bridge->to}}, false), false);
    EXPECT_TRUE(built.ok());
  }
  // Counted after the optional bridge is built and before the check runs, so that bridge is not
  // mistaken for an overpass.
  const std::size_t before = map.structures.size();
  Crossing out{check_grade_separations(map), {}};
  // Relies on new structures being added at the end of the map's list.
  for (std::size_t k = before; k < map.structures.size(); ++k) {
    out.structures.push_back(map.structures.begin()[k].carries);
  }
  return out;
}

std::vector<std::vector<core::RoadSpan>> overpass_on(const char* road, double from, double to) {
  return {{{core::RoadId::named(road), from, to}}};
}

TEST(CrossingClearances, NotesAndOverpassesBySeparation) {
  // Deck depth takes 1.8 m off the separation. At 2.3 m, 0.5 m is left and the overpass reaches
  // 4.5 + 0.5 · 1.8 + 2 = 7.4 m each way, giving 52.6–67.4 around 60; it is built despite the
  // note. At 6.3 m the clearance is the needed 4.5 m, so there is no note. At 1 m nothing is
  // built, and only the motorway case is noted.
  const struct {
    const char* what;
    double z, z_side;
    RoadForm form;
    std::vector<std::string> notes;
    std::vector<std::vector<core::RoadSpan>> overpasses;
  } cases[] = {
      {"streets 1 m apart", 1.0, 0, RoadForm::Unspecified, {}, {}},
      {"motorway 1 m over a street",
       1.0,
       0,
       RoadForm::Motorway,
       {"road/mw at 60 m and road/side at 40 m cross 1.0 m apart: too close for a bridge; lift "
        "one of them"},
       {}},
      {"2.3 m",
       2.3,
       0,
       RoadForm::Unspecified,
       {"road/mw at 60 m clears road/side by 0.5 m, under the 4.5 m a vehicle needs"},
       overpass_on("mw", 52.6, 67.4)},
      // The upper road is the second when it lies higher.
      {"street over",
       0,
       2.3,
       RoadForm::Motorway,
       {"road/side at 40 m clears road/mw by 0.5 m, under the 4.5 m a vehicle needs"},
       overpass_on("side", 32.6, 47.4)},
      {"6.3 m", 6.3, 0, RoadForm::Unspecified, {}, overpass_on("mw", 45.4, 74.6)},
      {"7 m", 7.0, 0, RoadForm::Unspecified, {}, overpass_on("mw", 44.14, 75.86)},
  };
  for (const auto& c : cases) {
    const Crossing got = crossing(c.z, c.z_side, c.form);
    EXPECT_EQ(got.notes, c.notes) << c.what;
    // Must stop the test on a mismatch: the loop indexes the expected overpasses by the count that
    // was found.
    ASSERT_EQ(got.structures.size(), c.overpasses.size()) << c.what;
    for (std::size_t k = 0; k < got.structures.size(); ++k) {
      ASSERT_EQ(got.structures[k].size(), 1u);
      const core::RoadSpan& span = got.structures[k][0];
      EXPECT_EQ(span.road, c.overpasses[k][0].road) << c.what;
      EXPECT_NEAR(span.from, c.overpasses[k][0].from, 1e-9) << c.what;
      EXPECT_NEAR(span.to, c.overpasses[k][0].to, 1e-9) << c.what;
    }
  }
}

TEST(CrossingClearances, ACarriedCrossingIsPassedOverAndARefusedOverpassIsANote) {
  // The same heights and form gave a "too close" note above. A bridge over 30–90 already carries
  // the crossing at 60, which silences it.
  const Crossing carried = crossing(1.0, 0, RoadForm::Motorway, Stretch{30, 90});
  EXPECT_TRUE(carried.notes.empty());
  EXPECT_TRUE(carried.structures.empty());

  // A bridge from 66 m stands in the way of the overpass 44.14–75.86 m.
  const Crossing refused = crossing(7.0, 0, RoadForm::Unspecified, Stretch{66, 100});
  // The bridge starts beyond the crossing at 60, so the crossing is not yet carried and an
  // overpass is tried. It overlaps from 66 to 75.86, so it is refused as a whole, not shortened.
  EXPECT_EQ(refused.notes, std::vector<std::string>{
                               "road/mw over road/side: no overpass: road/mw 44.1–75.9 is already "
                               "carried by structure/mw/bridge/0"});
  EXPECT_TRUE(refused.structures.empty());
}

}  // namespace
}  // namespace korvane::environment
