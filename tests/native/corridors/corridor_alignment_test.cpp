/*
 * Checks the heights of a corridor along its stations: the profile made from vertex heights or
 * from given points, the lift and drop of elevated and sunken stretches added to it, and the
 * helpers that read points, crossings and maxima by station. The alignment tests build a
 * CorridorSpec for a design speed, change it and compare both the profile and the notes. Helpers
 * that return a function of station are checked against the direct calculation or worked values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "corridors/plan/corridor_alignment.hpp"
#include "corridors/plan/station_fns.hpp"
#include "support/fault.hpp"

namespace korvane::environment {
namespace {

using core::Point3;
using core::ProfilePoint;

CorridorSpec straight_corridor(double kmh, std::vector<Point3> centre) {
  CorridorSpec spec;
  spec.name = "m1";
  spec.centre = std::move(centre);
  spec.standard = DesignStandard::for_speed(kmh).value();
  return spec;
}

CorridorAlignment aligned(const CorridorSpec& spec, std::vector<std::string>& notes) {
  auto alignment = corridor_alignment(spec, notes);
  EXPECT_TRUE(alignment.ok()) << (alignment.ok() ? "" : alignment.error().message());
  return alignment.ok() ? std::move(alignment).value() : CorridorAlignment{};
}

TEST(CorridorAlignment, VertexHeightsMakeTheProfileWithoutAGivenOne) {
  std::vector<std::string> notes;
  const CorridorSpec flat = straight_corridor(100, {{0, 0, 12}, {100, 0, 12}, {300, 0, 12}});
  const CorridorAlignment a = aligned(flat, notes);
  EXPECT_EQ(a.profile.points, (std::vector<ProfilePoint>{{0, 12}, {100, 12}, {300, 12}}));
  for (const double s : {-10.0, 0.0, 99.0, 150.0, 300.0, 400.0}) {
    EXPECT_EQ(core::VerticalProfile::evaluate(a.profile, s), 12) << s;
  }
  EXPECT_TRUE(notes.empty());

  // 10 m of climb over 100 m is 10 %. The whole list is compared, so the flat corridor before it
  // must have left no note.
  const CorridorSpec steep = straight_corridor(80, {{0, 0, 0}, {100, 0, 10}});
  aligned(steep, notes);
  EXPECT_EQ(notes,
            std::vector<std::string>{
                "the profile climbs 10.0 %, steeper than the 4.0 % the design speed allows"});
}

TEST(CorridorAlignment, GivenProfileIsSortedThinnedAndRoundedByCrestOrSag) {
  std::vector<std::string> notes;
  CorridorSpec spec = straight_corridor(100, {{0, 0, 50}, {300, 0, 50}});
  // The given points replace the vertex height of 50. Sorted by station, the point half a
  // micrometre after 100 is dropped and the earlier one kept. The grades are then +2 %, -2 % and
  // +3 %: a crest at 100 with radius 6500 and a sag at 200 with radius 3000. The two end points
  // turn no grade and have radius 0.
  spec.profile = {{200, 0}, {0, 0}, {100, 2}, {100.0000005, 9}, {300, 3}};
  const CorridorAlignment a = aligned(spec, notes);
  EXPECT_EQ(a.profile.points,
            (std::vector<ProfilePoint>{{0, 0}, {100, 2}, {200, 0}, {300, 3}}));
  EXPECT_EQ(a.profile.radii, (std::vector<double>{0, 6500, 3000, 0}));
  EXPECT_TRUE(notes.empty());  // 3 % exactly is allowed

  // One point left is a flat profile at its height over the whole line.
  spec.profile = {{50, 7}};
  EXPECT_EQ(aligned(spec, notes).profile.points, (std::vector<ProfilePoint>{{0, 7}, {300, 7}}));
}

TEST(CorridorAlignment, RefusesTheCentreLineAndProfilesThatAreNotFinite) {
  std::vector<std::string> notes;
  CorridorSpec spec = straight_corridor(100, {{0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(corridor_alignment(spec, notes).error().message(),
            "a corridor's centre line repeats a point");
  spec.centre = {{0, 0, 0}, {100, 0, 0}};
  for (const auto& profile : std::vector<std::vector<ProfilePoint>>{
           {{0, 0}, {NAN, 1}}, {{0, 0}, {50, INFINITY}}, {{INFINITY, 0}, {INFINITY, 1}}}) {
    spec.profile = profile;
    EXPECT_EQ(corridor_alignment(spec, notes).error().message(), "a coordinate was not finite");
  }
  // The profile has to be emptied first, or the vertex heights would not be used and the NaN
  // height would go unseen.
  spec.profile = {};
  spec.centre = {{0, 0, 0}, {100, 0, NAN}};
  EXPECT_EQ(corridor_alignment(spec, notes).error().message(), "a coordinate was not finite");
}

TEST(CorridorHeight, StretchesLiftAndDropEasedFromTheirEnds) {
  CorridorSpec spec = straight_corridor(120, {{0, 0, 0}, {5000, 0, 0}});
  const auto profile = core::VerticalProfile::make({{0, 1}, {5000, 1}}, 0).value();
  spec.elevated = {{100, 300}, {1000, 4000}, {2000, 2500}};
  spec.sunken = {{4500, 4900}};
  // The lift follows a half cosine over r metres, measured from the nearer end of the stretch. At
  // 200 both ends of (100, 300) are 100 m away, so only 0.28 m of the 9 m is reached; at 3000 the
  // nearer end is 1000 m away, past r, and the lift is whole. At 2250 two stretches overlap and
  // their lifts add up.
  const double r = std::numbers::pi * 9 / (1.6 * 0.02);  // 883.6
  const struct {
    double s;
    double expected;
  } cases[] = {
      {50, 1},
      {100, 1},
      {300, 1},
      {200, 1 + 9 * (0.5 - 0.5 * std::cos(std::numbers::pi * 100 / r))},
      {1500, 1 + 9 * (0.5 - 0.5 * std::cos(std::numbers::pi * 500 / r))},
      {3000, 10},
      {2250, 1 + 9 + 9 * (0.5 - 0.5 * std::cos(std::numbers::pi * 250 / r))},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CorridorSpec::height_at(spec, profile, c.s), c.expected) << c.s;
  }
  // A sunken stretch at a steeper standard eases over π·10 / (1.6·0.05), 120 m at least.
  spec.standard = DesignStandard::for_speed(60).value();
  const double rs = std::numbers::pi * 10 / (1.6 * 0.05);
  EXPECT_DOUBLE_EQ(CorridorSpec::height_at(spec, profile, 4600),
                   1 - 10 * (0.5 - 0.5 * std::cos(std::numbers::pi * 100 / rs)));
  // A depth of 1 m would ease over only π / 0.08 = 39 m, so the 120 m minimum applies. Station
  // 4560 is 60 m in, half of that, and the height is 1 - 0.5.
  spec.sunken_depth = 1;
  EXPECT_DOUBLE_EQ(CorridorSpec::height_at(spec, profile, 4560),
                   1 - (0.5 - 0.5 * std::cos(std::numbers::pi * 60 / 120)));
  EXPECT_EQ(corridor_height(spec, profile)(4560), CorridorSpec::height_at(spec, profile, 4560));
}

TEST(PolylinePointAt, InterpolatesAndExtrapolatesAlongTheEndSegments) {
  const std::vector<Point3> points = {{0, 0, 0}, {10, 0, 1}, {10, 10, 3}};
  const std::vector<double> stations = {0, 10, 20};
  const struct {
    double s;
    Point3 expected;
  } cases[] = {{5, {5, 0, 0.5}},   {10, {10, 0, 1}},  {15, {10, 5, 2}},
               {-5, {-5, 0, -0.5}}, {25, {10, 15, 4}}};
  for (const auto& c : cases) {
    EXPECT_EQ(polyline_point_at(points, stations, c.s), c.expected) << c.s;
  }

  EXPECT_EQ(crossroad_plan_point(points, stations)(15), (core::PlanPoint{10, 5}));
  EXPECT_EQ(crossroad_ground_height(points, stations)(15), 2);
  const auto profile = core::VerticalProfile::make({{0, 4}, {20, 8}}, 0).value();
  // The plan position comes from the polyline but the height from the profile, 4 + 15·4/20 = 7,
  // not the ground's 2.
  const Point3 on_profile = crossroad_point_at(points, stations, profile)(15);
  EXPECT_EQ(on_profile.x, 10);
  EXPECT_EQ(on_profile.y, 5);
  EXPECT_DOUBLE_EQ(on_profile.z, 7);
  EXPECT_DOUBLE_EQ(negated_profile_height(profile)(5), -5);

  const std::vector<double> one = {0};
  // One point gives no segment to follow, which is thrown as an internal fault and not returned as
  // an error.
  EXPECT_THROW(polyline_point_at(std::span(points).first(1), one, 0), support::InternalFault);
}

TEST(FirstCrossing, FindsTheFirstChangeOfSideOfTheLevel) {
  // Between 0 and 10 the value falls by 2, so level 2 is met at 5. Level 0 is crossed twice, and
  // the earlier crossing at 15 wins over the one between 20 and 30. Level 1 is touched exactly at
  // 10.
  const std::vector<StationValue> pairs = {{0, 3}, {10, 1}, {20, -1}, {30, 2}};
  const struct {
    double level;
    std::optional<double> expected;
  } cases[] = {{2, 5}, {0, 15}, {1.5, 7.5}, {5, std::nullopt}, {-2, std::nullopt}, {1, 10}};
  for (const auto& c : cases) EXPECT_EQ(first_crossing(pairs, c.level), c.expected) << c.level;

  // +0 counts as above the level and -0 as below it.
  const std::vector<StationValue> to_zero = {{0, -1}, {10, 0.0}};
  EXPECT_EQ(first_crossing(to_zero, 0), 10);
  const std::vector<StationValue> to_minus_zero = {{0, -1}, {10, -0.0}};
  EXPECT_EQ(first_crossing(to_minus_zero, 0), std::nullopt);
  // A NaN value after 1 counts as a crossing, but its station is NaN too, so has_value() alone
  // does not promise a usable station.
  const std::vector<StationValue> with_nan = {{0, 1}, {10, NAN}};
  const auto at_nan = first_crossing(with_nan, 0);
  ASSERT_TRUE(at_nan.has_value());
  EXPECT_TRUE(std::isnan(*at_nan));
  EXPECT_EQ(first_crossing(std::span(pairs).first(1), 3), std::nullopt);
  EXPECT_EQ(first_crossing_of(pairs)(0), 15);
}

TEST(MaxOverRange, TakesEveryStepAndBothEnds) {
  // 12 m in steps of at most 5 m: 0, 4, 8 and 12, the last the largest of a rising line.
  std::vector<double> asked;
  const StationFn<double> rising = [&asked](double s) {
    asked.push_back(s);
    return s;
  };
  // Leaving out the end of the range would give 8.
  EXPECT_EQ(max_over_range(rising, 0, 12), 12);
  EXPECT_EQ(asked, (std::vector<double>{0, 4, 8, 12}));
  // A range of no length still looks at its one station.
  EXPECT_EQ(max_over_range([](double s) { return -s; }, 3, 3), -3);
}

}  // namespace
}  // namespace korvane::environment
