#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "corridors/planner/corridor_structures.hpp"
#include "corridors/planner/shared_deck.hpp"
#include "plan_fixtures.hpp"
#include "support/number.hpp"

namespace korvane::environment {
namespace {

using core::BridgeForm;
using core::Handedness;
using core::Side;
using core::TunnelForm;
using fixtures::lone_ramp;
using fixtures::planned;
using fixtures::straight_corridor;

// "road from..to" of every span, to the decimetre; structures separated by " | ".
std::string shown(const std::vector<PlanStructure>& structures) {
  std::string out;
  for (const PlanStructure& s : structures) {
    if (!out.empty()) out += " | ";
    for (std::size_t k = 0; k < s.spans.size(); ++k) {
      out += (k ? ", " : "") + s.spans[k].road + " " + support::fixed(s.spans[k].from, 1) + ".." +
             support::fixed(s.spans[k].to, 1);
    }
  }
  return out;
}

TEST(CorridorStructures, TrimsStartWhereTheLiftReachesClearanceOrInsideTheCut) {
  const double pi = std::numbers::pi;
  const struct {
    double trim;
    double expected;
  } cases[] = {
      {viaduct_trim(9, 0.03), 589.0486225480862 / 2},
      {viaduct_trim(20, 0.03), 1308.996938995747 * std::acos(0.55) / pi},
      {viaduct_trim(4, 0.03), pi * 4 / 0.048},      // under 4.5 m: the whole ramp
      {viaduct_trim(1, 0.03), 120},                 // the shortest ramp
      {viaduct_trim(9, 0.01), pi * 9 / 0.032 / 2},  // grade at least 2 %
      {tunnel_trim(10, 0.04), 109.375},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.trim, c.expected, 1e-9);
}

TEST(CorridorStructures, StretchesShortAgainstTheirRampsGetNoStructure) {
  const struct {
    double height;
    Stretch stretch;
    std::size_t viaducts;
  } cases[] = {
      {9, {1000, 1300}, 0},
      {20, {1000, 1300}, 0},
      // Under 4.5 m the stretch needs 2h + 20 m: h = π·4 / 0.048 = 261.8 m.
      {4, {1000, 1000 + 2 * 261.8 + 20.1}, 2},
      {4, {1000, 1000 + 2 * 261.8 + 19.9}, 0},
      {-3, {100, 1900}, 0},  // a negative lift clears nothing
  };
  for (const auto& c : cases) {
    CorridorSpec spec = straight_corridor(2000);
    spec.elevated = {c.stretch};
    spec.elevated_height = c.height;
    EXPECT_EQ(planned(spec, Handedness::RightHand).structures.size(), c.viaducts) << c.height;
  }
}

TEST(CorridorStructures, SpansAreMeasuredAlongEachPieceRoadFromItsFirstPoint) {
  // 80 km/h (grade 4 %): a 600 m cut 10 m deep is covered over its middle 381.25 m. The
  // carriageway running against the line measures from the corridor's end.
  CorridorSpec spec = straight_corridor(2000, 80);
  spec.sunken = {{500, 1100}};
  const struct {
    Handedness handedness;
    std::string tunnels;
  } cases[] = {
      {Handedness::RightHand, "m1_left_0 1009.4..1390.6 | m1_right_0 609.4..990.6"},
      {Handedness::LeftHand, "m1_left_0 609.4..990.6 | m1_right_0 1009.4..1390.6"},
  };
  for (const auto& c : cases) {
    const CorridorPlanData plan = planned(spec, c.handedness);
    EXPECT_EQ(shown(plan.structures), c.tunnels);
    for (const PlanStructure& s : plan.structures) {
      EXPECT_EQ(s.form, (std::variant<BridgeForm, TunnelForm>(TunnelForm::CutAndCover)));
      EXPECT_NEAR(s.spans[0].to - s.spans[0].from, 381.25, 1e-9);
    }
  }

  // A trimmed viaduct (500, 800) lies 1200 to 1500 m along the piece running against the line.
  spec = straight_corridor(2000);
  const double d = viaduct_trim(9, spec.standard.max_grade);
  spec.elevated = {{500 - d, 800 + d}};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  ASSERT_EQ(plan.structures.size(), 2u);
  EXPECT_EQ(plan.structures[0].form, (std::variant<BridgeForm, TunnelForm>(BridgeForm::Viaduct)));
  EXPECT_EQ(plan.structures[0].spans[0].road, "m1_left_0");
  EXPECT_NEAR(plan.structures[0].spans[0].from, 1200, 1e-9);
  EXPECT_NEAR(plan.structures[0].spans[0].to, 1500, 1e-9);
}

TEST(CorridorStructures, NosesSplitAViaductAndLeaveNoSpanUnderTenMetres) {
  // Trimmed to (494.5, 1505.5); an off ramp at 1000 cuts the right carriageway at 990 and
  // 1010, and one at 1503 leaves 3.5 m of viaduct on the piece from 1513 (dropped) and
  // 494.5 m before 1493.
  CorridorSpec spec = straight_corridor(2000);
  spec.elevated = {{200, 1800}};
  spec.ramps = {lone_ramp("a", 1000, Side::Right, false), lone_ramp("b", 1503, Side::Right, false)};
  EXPECT_EQ(shown(planned(spec, Handedness::RightHand).structures),
            "m1_left_0 494.5..1505.5 | m1_right_0 494.5..990.0 | m1_right_1 0.0..483.0");
}

SpanRecord record(std::size_t carriageway, double from, double to) {
  SpanRecord r;
  r.road = carriageway == 0 ? "left" : "right";
  r.carriageway = carriageway;
  r.from = from;
  r.to = to;
  r.length = 2000;
  return r;
}

TEST(SharedDeck, CarriagewaysOverTheSameStretchShareOneDeck) {
  const struct {
    std::vector<SpanRecord> records;
    std::string decks;
  } cases[] = {
      {{record(0, 1000, 1500), record(1, 1000, 1500)}, "left 1000.0..1500.0, right 1000.0..1500.0"},
      // One within the other widened by 10 m: no cut, the longer founds the deck.
      {{record(0, 1005, 1450), record(1, 1000, 1500)}, "right 1000.0..1500.0, left 1005.0..1450.0"},
      {{record(0, 1000, 1500), record(1, 1200, 1700)},
       "left 1200.0..1500.0, right 1200.0..1500.0 | left 1000.0..1200.0 | right 1500.0..1700.0"},
      // A cut within 10 m of the record's end is skipped.
      {{record(0, 1000, 1500), record(1, 1495, 1700)},
       "left 1000.0..1500.0 | right 1495.0..1700.0"},
      // So is one within 10 m of the cut before it (1205 after 1200 on the left); a piece
      // joins only a deck founded on the other carriageway that holds it.
      {{record(0, 1000, 1500), record(1, 900, 1200), record(1, 1205, 1700)},
       "left 1200.0..1500.0, right 1205.0..1500.0 | left 1000.0..1200.0, right 1000.0..1200.0 | "
       "right 1500.0..1700.0 | right 900.0..1000.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(shared_decks(c.records)), c.decks);
}

TEST(SharedDeck, PlannerSharesViaductsOnlyWhenAsked) {
  CorridorSpec spec = straight_corridor(2000);
  spec.elevated = {{100, 1000}};
  spec.sunken = {{1100, 1900}};
  EXPECT_EQ(planned(spec, Handedness::RightHand).structures.size(), 4u);
  spec.shared_deck = true;
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  ASSERT_EQ(plan.structures.size(), 3u);
  EXPECT_EQ(plan.structures[0].spans.size(), 2u);
  EXPECT_EQ(plan.structures[0].form, (std::variant<BridgeForm, TunnelForm>(BridgeForm::Viaduct)));
  EXPECT_EQ(plan.structures[1].spans.size(), 1u);
  EXPECT_EQ(plan.structures[1].form,
            (std::variant<BridgeForm, TunnelForm>(TunnelForm::CutAndCover)));
}

}  // namespace
}  // namespace korvane::environment
