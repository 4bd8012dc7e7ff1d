/*
 * Derives single lots and checks the buildings that come out: how solid masses group into parts,
 * where their plan rings and heights lie, and how thin roof faces become the roof or the top of
 * the mass below. Most cases write a short rule text, pass it through derived and compare the part
 * kinds first, which guards the indexing that follows. A scope's x runs along the lot's u, its z
 * along v, and its y upwards from the origin's height. derive_lot stores the seed in the rules it
 * is handed, so they are passed as a changeable object.
 */
#include "buildings/derive_lot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "buildings/presets.hpp"
#include "buildings/roof_recognition.hpp"

namespace korvane::buildings {
namespace {

constexpr double kPi = std::numbers::pi;

// The right-hand lot of a road running east, 7.5 m off its reference line.
BuildingLot east_lot(double width = 20, double depth = 20, double z = 0) {
  // v points away from the road, which makes u and v a clockwise pair in plan; a ring listed in
  // lot order therefore has to be reversed to run anticlockwise.
  BuildingLot lot;
  lot.road = core::RoadId("road/main");
  lot.origin = {0, -7.5, z};
  lot.u = {1, 0};
  lot.v = {0, -1};
  lot.width = width;
  lot.depth = depth;
  lot.side = core::Side::Right;
  return lot;
}

// A fatal assertion cannot be used in a function that returns a value, so a failed compile is
// recorded and empty rules are returned for the test to carry on with.
CompiledRules rules_of(const std::string& text) {
  auto compiled = compile_building_rules(text);
  EXPECT_TRUE(compiled) << text << "\n" << (compiled ? "" : compiled.error().message());
  return compiled ? std::move(compiled).value() : CompiledRules{};
}

// A failed derivation is recorded and gives an empty list, so callers must assert the kinds or the
// count before they index into the result.
std::vector<DerivedBuilding> derived(const std::string& text, const BuildingLot& lot,
                                     std::uint64_t seed = 7) {
  CompiledRules rules = rules_of(text);
  auto buildings = derive_lot(rules, lot, kStartRule, seed);
  EXPECT_TRUE(buildings) << (buildings ? "" : buildings.error().message());
  return buildings ? std::move(buildings).value() : std::vector<DerivedBuilding>{};
}

// The kinds of each building's parts, building by building.
std::vector<std::vector<std::string>> kinds(const std::vector<DerivedBuilding>& buildings) {
  std::vector<std::vector<std::string>> out;
  for (const DerivedBuilding& b : buildings) {
    out.emplace_back();
    for (const DerivedPart& p : b.parts) out.back().push_back(p.kind);
  }
  return out;
}

// Ignores where the ring starts and which way it runs; the tolerance absorbs the rounding from
// multiplying by u and v.
bool has_point(const PlanRing& ring, core::PlanPoint want) {
  for (const core::PlanPoint& p : ring) {
    if (std::hypot(p.x - want.x, p.y - want.y) < 1e-9) return true;
  }
  return false;
}

TEST(DeriveLot, AShaftCentredOnItsPodiumIsOneBuildingOfTwoParts) {
  // A lot turned off the axes and raised: the podium's ring is the lot's rectangle.
  BuildingLot lot = east_lot(14, 16, 2);
  lot.origin = {10, 5, 2};
  lot.u = {0.6, 0.8};
  lot.v = {0.8, -0.6};
  const auto buildings = derived(
      "Lot --> Extrude(20) Split(Y) { 7.2: Podium | ~1: Shaft }\n"
      "Podium --> I(\"retail\")\n"
      "Shaft --> Size(scope.x * 0.65, scope.y, scope.z * 0.65) Center(XZ) I(\"office\")",
      lot);
  ASSERT_EQ(kinds(buildings), (std::vector<std::vector<std::string>>{{"retail", "office"}}));
  // The building takes its kind from the part on the ground, not from the office above it.
  EXPECT_EQ(buildings[0].kind, "retail");
  const DerivedPart& podium = buildings[0].parts[0];
  const DerivedPart& shaft = buildings[0].parts[1];
  EXPECT_NEAR(podium.base, 2, 1e-12);
  EXPECT_NEAR(podium.top, 9.2, 1e-12);
  EXPECT_NEAR(shaft.base, 9.2, 1e-12);
  EXPECT_NEAR(shaft.top, 22, 1e-12);
  EXPECT_EQ(podium.roof, core::Roof{});

  // Maps distances along the lot's width and depth to a plan point, the same way round as scope x
  // and z.
  const auto corner = [&](double a, double b) {
    return core::PlanPoint{lot.origin.x + a * lot.u.x + b * lot.v.x,
                           lot.origin.y + a * lot.u.y + b * lot.v.y};
  };
  ASSERT_EQ(podium.ring.size(), 4u);
  for (const auto& [a, b] : {std::pair{0.0, 0.0}, {14.0, 0.0}, {14.0, 16.0}, {0.0, 16.0}}) {
    EXPECT_TRUE(has_point(podium.ring, corner(a, b))) << a << ", " << b;
  }
  EXPECT_NEAR(plan_signed_area(podium.ring), 14 * 16, 1e-9);  // anticlockwise
  ASSERT_EQ(shaft.ring.size(), 4u);
  // Size leaves 0.35 of each side and Center halves it, so the shaft runs from 0.175 to 0.825 of
  // the lot: 2.45 m to 11.55 m across the 14 m width.
  EXPECT_TRUE(has_point(shaft.ring, corner(14 * 0.175, 16 * 0.175)));
  EXPECT_TRUE(has_point(shaft.ring, corner(14 * 0.825, 16 * 0.825)));
}

TEST(DeriveLot, MassesHalfAMetreUpStartBuildingsAndHigherOnesMustStandOnOne) {
  struct Case {
    std::string lift;
    bool ground;
    std::vector<std::vector<std::string>> kinds;
  };
  const std::vector<Case> cases = {
      {"0.5", false, {{"up"}}},
      {"0.51", false, {}},
      {"0.51", true, {{"ground", "up"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lift + (c.ground ? " over ground" : ""));
    // The ground slice is 10 m wide but doubled from its corner, so it reaches beneath the raised
    // slice beside it. The lot stands at height 1, so the half metre has to be measured from the
    // lot and not from zero.
    const std::string text =
        std::string("Lot --> Split(X) { ~1: ") + (c.ground ? "Ground" : "NIL") +
        " | ~1: Raised }\n"
        "Ground --> Size(scope.x * 2, 0, scope.z) Extrude(3) I(\"ground\")\n"
        "Raised --> Extrude(10) Split(Y) { " + c.lift + ": NIL | ~1: Up }\n"
        "Up --> I(\"up\")";
    EXPECT_EQ(kinds(derived(text, east_lot(20, 20, 1))), c.kinds);
  }
}

TEST(DeriveLot, AStackedMassJoinsTheSmallestGroundRingUnderIt) {
  // "big" covers "small" whole; "upper" stands over both and joins the later, smaller one.
  const auto buildings = derived(
      "Lot --> Split(X) { 6: Big | 6: Small | ~1: NIL }\n"
      "Big --> Size(20, 4, 16) I(\"big\")\n"
      "Small --> Extrude(8) Split(Y) { 4: SmallBase | ~1: Upper }\n"
      "SmallBase --> I(\"small\")\n"
      "Upper --> Size(2, 4, 2) I(\"upper\")",
      east_lot(30, 16));
  // Big covers x 0 to 20 and small x 6 to 12, both with their tops at 4 m. Upper stands at x 6 to
  // 8, inside both, and goes to the ring of 96 square metres over the one of 320.
  EXPECT_EQ(kinds(buildings),
            (std::vector<std::vector<std::string>>{{"big"}, {"small", "upper"}}));
}

TEST(DeriveLot, RoofFacesAreRecognisedOnTheMassBeneath) {
  struct Case {
    std::string kind;
    double x;
    double z;
    core::RoofShape shape;
    // Radians from east: the 13 by 16 gable runs along its longer depth, giving a quarter turn,
    // and the 14 by 8 hip along its width, giving 0. A hip on a square leaves no ridge and is a
    // pyramid.
    double direction;
  };
  // The lot runs east; its depth runs south.
  const std::vector<Case> cases = {
      {"Gable", 13, 16, core::RoofShape::Gabled, kPi / 2},
      {"Shed", 13, 16, core::RoofShape::Skillion, kPi / 2},
      {"Hip", 14, 8, core::RoofShape::Hipped, 0},
      {"Hip", 10, 10, core::RoofShape::Pyramidal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + std::to_string(c.x));
    const auto buildings = derived(
        "Lot --> Size(" + std::to_string(c.x) + ", 0, " + std::to_string(c.z) +
            ") Extrude(9) Split(Y) { ~1: Walls | 2.5: Cap }\n"
            "Walls --> I(\"house\")\n"
            "Cap --> Roof(" + c.kind +
            ", height=scope.y) { Slope: Tiles | GableEnd: Wall | Back: Wall }",
        east_lot());
    // The roof's faces carry labels of their own, Tiles and Wall, yet must not appear as parts.
    ASSERT_EQ(kinds(buildings), (std::vector<std::vector<std::string>>{{"house"}}));
    const DerivedPart& walls = buildings[0].parts[0];
    EXPECT_EQ(walls.roof.shape, c.shape);
    EXPECT_NEAR(walls.roof.height, 2.5, 1e-9);
    EXPECT_NEAR(walls.roof.direction, c.direction, 1e-9);
    // The 9 m extrusion less the 2.5 m cap leaves walls of 6.5 m; a recognised roof is held in
    // roof.height and does not raise the top.
    EXPECT_NEAR(walls.top, 6.5, 1e-12);
  }
}

TEST(DeriveLot, FacesOffTheRidgeRaiseTheTopAndLeaveTheRoofFlat) {
  // Two fins half a metre apart on a 10 m cube's 5 m body: their top edges make no ridge.
  const auto buildings = derived(
      "Lot --> Size(10, 0, 10) Extrude(6) Split(Y) { 5: Body | ~1: Attic }\n"
      "Body --> I(\"body\")\n"
      "Attic --> Split(Z) { 2: NIL | 0.5: Fin | ~1: Fin }\n"
      "Fin --> Size(scope.x, scope.y, 0) Vane",
      east_lot());
  ASSERT_EQ(kinds(buildings), (std::vector<std::vector<std::string>>{{"body"}}));
  EXPECT_EQ(buildings[0].parts[0].roof, core::Roof{});
  // The fins are upright faces at depths 2 and 2.5 that end at 6 m. With no roof recognised, their
  // height goes into the top, which rises from 5 to 6.
  EXPECT_NEAR(buildings[0].parts[0].top, 6, 1e-12);
}

TEST(DeriveLot, AFaceAttachesWithinHalfAMetreOfATop) {
  struct Case {
    std::string gap;
    core::RoofShape shape;
    double height;
  };
  // Roof height counts from the body's top, so a 0.5 m gap and a 1 m cap give 1.5. At 0.6 the
  // faces are left out altogether: the roof stays flat and the top stays at 5.
  for (const Case& c : {Case{"0.5", core::RoofShape::Gabled, 1.5},
                       Case{"0.6", core::RoofShape::Flat, 0}}) {
    SCOPED_TRACE(c.gap);
    const auto buildings = derived(
        "Lot --> Size(10, 0, 16) Extrude(6 + " + c.gap + ") Split(Y) { 5: Body | " + c.gap +
            ": NIL | ~1: Cap }\n"
            "Body --> I(\"body\")\n"
            "Cap --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }",
        east_lot());
    ASSERT_EQ(buildings.size(), 1u);
    EXPECT_EQ(buildings[0].parts[0].roof.shape, c.shape);
    EXPECT_NEAR(buildings[0].parts[0].roof.height, c.height, 1e-9);
    EXPECT_NEAR(buildings[0].parts[0].top, 5, 1e-12);
  }
}

TEST(DeriveLot, RoofDirectionsAreReducedToAHalfTurn) {
  struct Case {
    double angle;
    double reduced;
  };
  for (const Case c : {Case{kPi - 1e-13, 0}, Case{1e-13, 0}, Case{-kPi / 2, kPi / 2},
                       Case{3 * kPi / 2, kPi / 2}, Case{kPi / 4, kPi / 4}, Case{-kPi, 0}}) {
    EXPECT_NEAR(reduce_roof_direction(c.angle), c.reduced, 1e-12) << c.angle;
  }
  // The tolerance above would also accept a tiny remainder, so this asks for exactly zero just
  // below a half turn.
  EXPECT_EQ(reduce_roof_direction(kPi - 1e-13), 0.0);
}

TEST(DeriveLot, ALotMustBeFiniteAndNotNegative) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    BuildingLot lot;
    bool ok;
  };
  // Zero is a valid width, unlike -1. NaN needs its own cases because it compares false with every
  // number and would slip past a plain test for negatives.
  std::vector<Case> cases;
  cases.push_back({"width 0", east_lot(0, 20), true});
  cases.push_back({"depth NaN", east_lot(20, nan), false});
  cases.push_back({"width -1", east_lot(-1, 20), false});
  cases.push_back({"height inf", east_lot(20, 20, std::numeric_limits<double>::infinity()), false});
  BuildingLot no_heading = east_lot();
  no_heading.u = {nan, 0};
  cases.push_back({"u NaN", no_heading, false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompiledRules rules = rules_of("Lot --> Extrude(3) I(\"x\")");
    auto buildings = derive_lot(rules, c.lot, kStartRule, 1);
    ASSERT_EQ(buildings.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(buildings.error().message(), "Non-finite numeric value detected (NaN/Inf)");
    }
  }
  // A rule that fails at run time fails the lot with its own error.
  CompiledRules rules = rules_of("Lot --> Split(X) { 30: A | ~1: B }");
  // These rules compile, since the scope's size is known only at derivation, where the fixed 30 m
  // slice does not fit the 20 m width.
  auto failed = derive_lot(rules, east_lot(), kStartRule, 1);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Split absolute sizes exceed scope dimension 20");
}

TEST(DeriveLot, TheSameLotAndSeedDeriveTheSameBuildings) {
  for (const BuildingPreset& preset : building_presets()) {
    SCOPED_TRACE(preset.name);
    CompiledRules rules = rules_of(std::string(preset.text));
    BuildingLot lot = east_lot(rules.lots.lot_width, rules.lots.lot_depth, 3);
    auto first = derive_lot(rules, lot, kStartRule, 0x9E3779B97F4A7C15ull);
    // Runs on the same rules object as the first call, so anything that call left in it must not
    // change the outcome.
    auto second = derive_lot(rules, lot, kStartRule, 0x9E3779B97F4A7C15ull);
    ASSERT_TRUE(first && second);
    // Two empty lists would be equal too and prove nothing.
    EXPECT_FALSE(first->empty());
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(rules.grammar.seed, 0x9E3779B97F4A7C15ull);
  }
}

}  // namespace
}  // namespace korvane::buildings
