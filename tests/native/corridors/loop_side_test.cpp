/*
 * Checks the ramp geometry laid out for one side of a crossroad at a cloverleaf or a trumpet. Each
 * test hands a site description to a layout function and compares the stations, path vertices and
 * terminals it returns with fixed numbers. Coordinates are local to the side: x runs along the
 * corridor from the crossing, y outward along the crossroad. Searches that move a ramp outward are
 * checked for their result and for ending when nothing fits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corridors/ramps/cloverleaf_quadrant.hpp"
#include "corridors/ramps/loop_clearance.hpp"
#include "corridors/ramps/trumpet_loop_side.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"

namespace korvane::environment {
namespace {

// A side of a two-lane corridor at 100 km/h (E = 13) on a crossroad 3.5 m wide each side.
QuadrantSite site(double reach = 320) {
  // The radii 60 and 30 each gain 2.25 when a path is drawn, which gives the 62.25 and 32.25 that
  // recur below. A change here shifts most expected numbers of these tests.
  return QuadrantSite{13, 5.25, 2.25, 60, 30, 3.5, 3.5, 0, 80, reach};
}

// An unexpected success is recorded as a failure and yields an empty string, so error() is read
// only when there is one.
std::string refusal(const support::Result<LoopSide, CorridorError>& r) {
  EXPECT_FALSE(r.ok());
  return r.ok() ? std::string() : r.error().message();
}

TEST(CloverleafQuadrant, SlipRoadsMoveOutUntilTheyClearTheLoops) {
  const auto side = cloverleaf_quadrant(site());
  ASSERT_TRUE(side.ok()) << side.error().message();
  EXPECT_EQ(side->cd_range, (StationRange{-310, 310}));

  // Order matters: index 1 is taken as loop_on further down. A station lies 12 m from the motorway
  // end of its path: loop_on ends at x = -6.5 - 32.25 = -38.75, and -38.75 + 12 = -26.75.
  const struct {
    const char* suffix;
    double station;
    bool on;
  } ramps[] = {{"off", -157.75, false},
               {"loop_on", -26.75, true},
               {"loop_off", 26.75, false},
               {"on", 157.75, true}};
  ASSERT_EQ(side->ramps.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(side->ramps[k].suffix, ramps[k].suffix);
    EXPECT_NEAR(side->ramps[k].station, ramps[k].station, 1e-9) << ramps[k].suffix;
    EXPECT_TRUE(side->ramps[k].cd);
    EXPECT_EQ(side->ramps[k].on, ramps[k].on);
  }
  // Y0 = 21.75 and Yt = 54 with no straight between the loop's turns (L = 0): three
  // quarter turns of 26 vertices each.
  const PlanPath& loop_on = side->ramps[1].path;
  EXPECT_EQ(loop_on.points.front(), (core::PlanPoint{-6.5, 54}));
  EXPECT_EQ(loop_on.points.size(), 1u + 3 * 26);
  EXPECT_NEAR(loop_on.points.back().y, 21.75, 1e-9);
  // The outer slip roads meet the crossroad at W = 161.
  EXPECT_NEAR(side->ramps[0].path.points.back().y, 161, 1e-9);

  ASSERT_EQ(side->terminals.size(), 2u);
  // Terminals stand 10 m from where their ramps meet the crossroad, the inner one nearer (54 - 10
  // = 44), the outer one farther (161 + 10 = 171). An arm's last flag is true for the off ramps,
  // which arrive at the crossroad.
  EXPECT_EQ(
      side->terminals[0],
      (RampTerminal{{{"loop_on", true, false}, {"loop_off", false, true}}, "inner", 44, false}));
  EXPECT_EQ(side->terminals[1],
            (RampTerminal{{{"off", true, true}, {"on", false, false}}, "outer", 171, false}));
}

TEST(CloverleafQuadrant, ReachMustHoldTheCollectorRoads) {
  EXPECT_EQ(refusal(cloverleaf_quadrant(site(277))),
            "the collector\u2013distributor roads of a cloverleaf need the room of a reach of "
            "278 m or more");
  EXPECT_TRUE(cloverleaf_quadrant(site(278)).ok());
}

TEST(CloverleafQuadrant, CrossroadsNarrowerThanSixMetresActAsSix) {
  // The two halves differ and both lie below six, so each has to be raised by itself for the whole
  // results to match.
  QuadrantSite narrow = site();
  narrow.cross_half_before = 2;
  narrow.cross_half_after = 0;
  QuadrantSite six = site();
  six.cross_half_before = 6;
  six.cross_half_after = 6;
  EXPECT_EQ(cloverleaf_quadrant(narrow).value(), cloverleaf_quadrant(six).value());
}

TEST(CloverleafQuadrant, SearchEndsAfter5000Metres) {
  // Nothing clears a loop whose size is not a number; the search still ends.
  QuadrantSite broken = site();
  // Comparisons with NaN are false, so no clearance test can succeed and the distance cap has to
  // end the search.
  broken.loop_radius = NAN;
  EXPECT_EQ(refusal(cloverleaf_quadrant(broken)),
            "the slip roads of a cloverleaf cannot clear its loops within 5000 m");
}

TEST(TrumpetSlipRoads, RunOutByATenthOfTheSpareReach) {
  const auto refused = trumpet_slip_roads(site(80), 0);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "the slip roads need the room of a reach of 81 m or more");
  EXPECT_FALSE(slip_road_meeting(site(80), 0).ok());

  // The run is 13.5 m at the least reach of 81 m and gains a tenth of what is spare: 13.5 + (320 -
  // 81) / 10 = 37.4.
  const struct {
    double reach;
    double run;
  } cases[] = {{81, 13.5}, {320, 37.4}};
  for (const auto& c : cases) {
    const auto roads = trumpet_slip_roads(site(c.reach), 0);
    ASSERT_TRUE(roads.ok());
    EXPECT_NEAR(roads->off.path.points.front().y, c.run, 1e-9);
    EXPECT_NEAR(roads->on.path.points.back().y, c.run, 1e-9);
    EXPECT_EQ(roads->off.station, -c.reach);
    EXPECT_EQ(roads->on.station, c.reach);
    EXPECT_FALSE(roads->off.on);
    EXPECT_TRUE(roads->on.on);
  }
}

TEST(TrumpetSlipRoads, MeetTheCrossroadNoNearerThanTheirTurn) {
  // With nothing asked they meet where their quarter turn ends, with no straight: one start
  // vertex and 49 on the turn.
  const auto near = trumpet_slip_roads(site(), 0).value();
  EXPECT_NEAR(near.meet, 62.25 + 37.4, 1e-9);
  EXPECT_EQ(near.off.path.points.size(), 50u);
  EXPECT_NEAR(near.off.path.points.back().x, -6.5, 1e-9);
  EXPECT_NEAR(near.off.path.points.back().y, near.meet, 1e-9);
  EXPECT_EQ(near.meet, slip_road_meeting(site(), 0)->meet);

  const auto far = trumpet_slip_roads(site(), 120).value();
  EXPECT_EQ(far.meet, 120);
  EXPECT_EQ(far.off.path.points.size(), 55u);  // a straight of 20.35 m in 5 steps
  EXPECT_NEAR(far.on.path.points.front().y, 120, 1e-9);
}

TEST(TrumpetSlipRoads, RefusesAMeetingTooFarToDraw) {
  // The straight of 1e9 - 99.65 m takes 199999981 steps of at most 5 m, plus a start vertex. The
  // excess comes back as an error result, not as a thrown fault.
  const auto refused = trumpet_slip_roads(site(), 1e9);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "a line of the plan would need 199999982 points, more than the limit of 1000000");
}

TEST(TrumpetLoopSide, OnRampWidensItsTurnUntilItClearsTheLoop) {
  const auto side = trumpet_loop_side(site(), 30.24);
  ASSERT_TRUE(side.ok()) << side.error().message();
  ASSERT_EQ(side->ramps.size(), 2u);
  const InterchangeRamp& loop = side->ramps[0];
  const InterchangeRamp& on = side->ramps[1];
  EXPECT_EQ(loop.suffix, "loop");
  EXPECT_FALSE(loop.on);
  EXPECT_EQ(on.suffix, "on");
  EXPECT_TRUE(on.on);
  // D = max(Ls + 21, E + 32.75, E + 50.75) = 63.75: the stem 10 m nearer.
  EXPECT_EQ(side->terminals,
            (std::vector<RampTerminal>{
                {{{"on", true, false}, {"loop", false, true}}, "stem", 53.75, true}}));
  // The loop makes a quarter turn about (38.75, 45.75), runs 18 m straight to y = 63.75 and then
  // makes a half turn, ending at x = 38.75 - 32.25 = 6.5.
  EXPECT_EQ(loop.path.points.front(), (core::PlanPoint{6.5 + 32.25, 13.5}));
  EXPECT_NEAR(loop.path.points.back().x, 6.5, 1e-9);
  EXPECT_NEAR(loop.path.points.back().y, 63.75, 1e-9);
  EXPECT_NEAR(loop.station, 6.5 + 32.25 - 12, 1e-9);

  // The U-turn's radius grew from 57.75 m in whole metres, and the ramp stays 34.25 m from
  // the line of the loop's arc centres.
  const double radius = (on.path.points.back().x + 6.5 - 62.25) / 2;
  // The line above solves the ramp's end, x = -6.5 + 2 * radius + 62.25, for the radius: a U-turn
  // spans two radii and the last quarter turn adds 62.25.
  EXPECT_GE(radius, 57.75);
  EXPECT_NEAR(radius - 57.75, std::round(radius - 57.75), 1e-9);
  EXPECT_GE(loop_clearance(on.path.points, {6.5 + 32.25, 13.5 + 32.25}, {6.5 + 32.25, 63.75}),
            34.25);
  EXPECT_NEAR(on.station, on.path.points.back().x + 12, 1e-9);
}

TEST(TrumpetLoopSide, SearchEndsAfter5000Metres) {
  QuadrantSite broken = site();
  broken.loop_radius = NAN;
  EXPECT_EQ(refusal(trumpet_loop_side(broken, 30.24)),
            "the on ramp of a trumpet cannot clear its loop within 5000 m");
}

}  // namespace
}  // namespace korvane::environment
