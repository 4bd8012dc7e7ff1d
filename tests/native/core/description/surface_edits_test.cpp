// The editing operations behind the Python surface's furniture, rule, structure and
// interchange methods.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "core/description/furniture.hpp"
#include "core/description/interchanges.hpp"
#include "core/description/rules.hpp"
#include "core/description/structures.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// GoogleTest builds a new fixture for each test, so nothing one test adds reaches another. The
// description has to be declared before main, because members are initialised in that order and
// add_road writes into d.
struct OneRoad : ::testing::Test {
  MapDescription d = fixtures::empty_description();
  RoadId main = fixtures::add_road(d, fixtures::straight_road(fixtures::two_way(), "main", 80));
};

TEST(FurnitureChecks, RefuseNumbersThatCannotPlaceAnything) {
  const struct {
    // The checks run while the table is built, and each row holds the finished outcome. Where both
    // numbers are bad the first one is reported, as with NaN and inf for a traffic light. NaN
    // needs rows of its own because every ordered comparison with it is false, so a test such as
    // height <= 0 would let it through.
    EditResult<void> outcome;
    const char* refusal;
  } cases[] = {
      {check_traffic_light_numbers(kNaN, kInf), "a traffic light NaN m high"},
      {check_traffic_light_numbers(5, -kInf), "a traffic light set back -inf m"},
      {check_traffic_sign_numbers(kInf, 0), "a traffic sign inf m high"},
      {check_traffic_sign_numbers(2, kNaN), "a traffic sign set back NaN m"},
      {check_crosswalk_numbers(kNaN, kNaN), "a crosswalk NaN of the way along its road"},
      {check_crosswalk_numbers(0.5, kInf), "a crosswalk inf m wide"},
      {check_crosswalk_numbers(0.5, -4), "a crosswalk -4 m wide"},
      {check_stop_line_setback(kNaN), "a stop line set back NaN m"},
      {check_barrier_height(0), "a barrier 0 m high"},
      {check_barrier_height(kNaN), "a barrier NaN m high"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.outcome.ok()) << c.refusal;
    EXPECT_EQ(c.outcome.error().message(), c.refusal);
  }
  // Finite negative heights and setbacks pass, and so does a fraction of -3, which
  // add_crosswalk_at_fraction clamps later. Only a crosswalk's width and a barrier's height are
  // also held to a sign; for the barrier anything above zero will do, however small.
  EXPECT_TRUE(check_traffic_light_numbers(-1, -1).ok());
  EXPECT_TRUE(check_stop_line_setback(-2).ok());
  EXPECT_TRUE(check_crosswalk_numbers(-3, 4).ok());
  EXPECT_TRUE(check_barrier_height(1e-300).ok());
}

TEST_F(OneRoad, FurnitureIsNamedAfterWhereItStands) {
  EXPECT_EQ(add_traffic_sign(d, LaneRef{main, 1}, "206", End::Start, 2.5, -3).value().text(),
            "object/trafficsign/main_1/start/206");
  EXPECT_EQ(add_barrier(d, LaneRef{main, 0}, "wall", 1.5).value().text(),
            "object/barrier/main/0");
  // The fraction as given names the crosswalk; clamped into [0, 1] it places it.
  EXPECT_EQ(add_crosswalk_at_fraction(d, main, -0.25, 4).value().text(),
            "object/crosswalk/main/-0.25");
  EXPECT_EQ(add_crosswalk_at_fraction(d, main, 1.5, 4).value().text(),
            "object/crosswalk/main/1.5");
  // Objects are kept in the order they were added: sign, barrier, then the two crosswalks. The
  // sign's setback of -3 is raised to 0. On the 80 m road the fraction -0.25 clamps to 0 and gives
  // station 0, while 1.5 clamps to 1 and gives station 80.
  const auto& sign = std::get<ObjectAtLaneEnd>(d.objects[0].spec);
  EXPECT_EQ(sign.setback, 0.0);
  EXPECT_EQ(std::get<ObjectAcrossRoad>(d.objects[2].spec).station, 0.0);
  EXPECT_EQ(std::get<ObjectAcrossRoad>(d.objects[3].spec).station, 80.0);
  EXPECT_EQ(std::get<ObjectAcrossRoad>(d.objects[3].spec).lanes.size(), 2u);
  // The kind of barrier is not part of its identifier, so a berm on the lane that already has a
  // wall collides with it.
  EXPECT_EQ(add_barrier(d, LaneRef{main, 0}, "berm", 1).error().message(),
            "duplicate identifier: object/barrier/main/0");
  // Lane indices count from zero, so on a road of two lanes the index 2 is the first one past the
  // end.
  EXPECT_EQ(add_barrier(d, LaneRef{main, 2}, "berm", 1).error().message(),
            "road road/main has 2 lane(s); there is no lane at index 2");
  EXPECT_EQ(add_crosswalk_at_fraction(d, RoadId("road/x"), 0.5, 4).error().message(),
            "no such road: road/x");
  // The three refused calls above added nothing.
  EXPECT_EQ(d.objects.size(), 4u);
}

// Refused below 1 km/h (a writer would write 0), in km/h as given; kept in metres per second.
TEST_F(OneRoad, SpeedLimitsAreAtLeastOneKilometrePerHour) {
  EXPECT_EQ(add_speed_limit(d, {LaneRef{main, 0}}, 0).error().message(),
            "a speed limit must be at least 1 km/h, got 0 km/h");
  EXPECT_EQ(add_speed_limit(d, {LaneRef{main, 0}}, 0.99).error().message(),
            "a speed limit must be at least 1 km/h, got 0.99 km/h");
  // Infinity passes a plain lower bound, so it needs its own refusal; the error names the speed
  // even though the lane list is empty too.
  EXPECT_EQ(add_speed_limit(d, {}, kInf).error().argument, "kph");
  EXPECT_TRUE(d.rules.empty());
  ASSERT_TRUE(add_speed_limit(d, {LaneRef{main, 0}}, 1).ok());
  // The rule at exactly 1 km/h only shows that the bound is inclusive. It is dropped so that the
  // 36 km/h rule lands at index 0.
  d.rules.clear();
  ASSERT_TRUE(add_speed_limit(d, {LaneRef{main, 0}}, 36).ok());
  // The light is kept by its identifier alone; no object of that name has been added to the
  // description.
  add_traffic_light_rule(d, {ObjectId("object/l")}, {LaneRef{main, 1}}, std::nullopt);
  ASSERT_EQ(d.rules.size(), 2u);
  EXPECT_EQ(std::get<SpeedLimitRuleSpec>(d.rules[0]).limit, 10.0);
  EXPECT_EQ(std::get<TrafficLightRuleSpec>(d.rules[1]).lights,
            std::vector<ObjectId>{ObjectId("object/l")});
}

TEST_F(OneRoad, InterchangesNeedANameAndWhatTheyGather) {
  const JunctionId j = d.add_junction("j");
  // The identifier is made from the name, and a name of only spaces and punctuation leaves nothing
  // to make it from.
  EXPECT_EQ(add_interchange(d, " ?! ", "diamond", {}, {}).error().message(),
            "an interchange named \" ?! \" has nothing to name it after");
  EXPECT_EQ(add_interchange(d, "X", "diamond", {JunctionId("junction/k")}, {}).error().message(),
            "no such junction: junction/k");
  EXPECT_EQ(add_interchange(d, "X", "diamond", {j}, {RoadId("road/y")}).error().message(),
            "no such road: road/y");
  EXPECT_EQ(add_interchange(d, "North Gate", "trumpet", {j}, {main}).value().text(),
            "interchange/north_gate");
  // Both spellings reduce to north_gate, so the second is a duplicate, while the name itself is
  // kept as it was first written.
  EXPECT_EQ(add_interchange(d, "north gate", "diamond", {}, {}).error().message(),
            "duplicate identifier: interchange/north_gate");
  ASSERT_EQ(d.interchanges.size(), 1u);
  EXPECT_EQ(d.interchanges[0].name, "North Gate");
}

TEST_F(OneRoad, StructuresGetTheSurfacesDefaults) {
  // No deck depth is given here, so the form decides it: 1.8 for an overpass, against 2.5 for a
  // plain bridge. The 3.0 stated for the viaduct below is kept. The curb and the tunnel's walkway
  // are not arguments at all and are filled in from constants.
  ASSERT_TRUE(add_bridge(d, {{main, 10, 30}}, "b", BridgeForm::Overpass, BridgeMaterial::Steel,
                         std::nullopt, 40)
                  .ok());
  ASSERT_TRUE(add_bridge(d, {{main, 40, 50}}, std::nullopt, BridgeForm::Viaduct,
                         BridgeMaterial::Timber, 3.0, 20)
                  .ok());
  ASSERT_TRUE(
      add_tunnel(d, {{main, 60, 70}}, std::nullopt, TunnelForm::Underpass, 5, 0.6, true).ok());
  EXPECT_EQ(add_tunnel(d, {}, std::nullopt, TunnelForm::Bored, 5, 0.6, true).error().message(),
            "a structure has to carry some road");
  // The tunnel without any road was refused, so only the three accepted structures are stored, in
  // the order of the calls.
  ASSERT_EQ(d.structures.size(), 3u);
  EXPECT_EQ(std::get<BridgeSpec>(d.structures[0].kind),
            (BridgeSpec{BridgeForm::Overpass, BridgeMaterial::Steel, 1.8, 40, kBridgeCurb}));
  EXPECT_EQ(std::get<BridgeSpec>(d.structures[1].kind).deck_depth, 3.0);
  EXPECT_EQ(default_deck_depth(BridgeForm::Bridge), 2.5);
  EXPECT_EQ(std::get<TunnelSpec>(d.structures[2].kind).walkway, kTunnelWalkway);
  EXPECT_EQ(d.structures[0].name, "b");
}

}  // namespace
}  // namespace korvane::core
