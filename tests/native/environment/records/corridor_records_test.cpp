/*
 * Pins down the design standard picked for a speed, the table that names its fields, and the check
 * a corridor's description has to pass. Both for_speed and check_corridor answer with a result
 * that is either good or carries an error, and refusals are compared as full messages, so their
 * wording and the way numbers and names are printed are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ids/names.hpp"
#include "environment/records/corridor_records.hpp"
#include "environment/records/design_standard.hpp"

namespace korvane::environment {
namespace {

// Speeds between rows fall to the slower one and are never rounded up: 119.99 still gets the 460 m
// radius of 100, and 120 gets 710. Speeds past the last row stay on it, as 1000 shows.
TEST(DesignStandard, ForSpeedTakesTheFastestRowAtMostTheSpeedAndKeepsTheSpeed) {
  const struct {
    double kmh;
    double min_radius;
    double max_grade;
  } cases[] = {
      {30, 60, 0.07},     {39.99, 60, 0.07}, {40, 60, 0.07},     {50, 100, 0.06},
      {60, 150, 0.05},    {95, 280, 0.04},   {100, 460, 0.03},   {119.99, 460, 0.03},
      {120, 710, 0.02},   {1000, 710, 0.02},
  };
  for (const auto& c : cases) {
    const auto standard = DesignStandard::for_speed(c.kmh);
    ASSERT_TRUE(standard.ok()) << c.kmh;
    EXPECT_EQ(standard->design_speed, c.kmh);
    EXPECT_EQ(standard->min_radius, c.min_radius) << c.kmh;
    EXPECT_EQ(standard->max_grade, c.max_grade) << c.kmh;
  }
  // The whole record for 95 km/h, in field order. Its first value is the speed asked for and the
  // rest come from the row below it.
  const DesignStandard row80{95, 280, 0.04, 3000, 2000, 3.5, 2.5, 0.75, 3.0, 80, 160, 50};
  EXPECT_EQ(DesignStandard::for_speed(95).value(), row80);
}

// 30 is the lowest speed accepted, so 29.999 must fail, and its message must not round it to 30.
// Infinity is refused although 1000 is accepted. NaN needs its own care, as every ordering
// comparison with it is false.
TEST(DesignStandard, ForSpeedRefusesSpeedsNoRoadIsDesignedTo) {
  const struct {
    double kmh;
    const char* shown;
  } cases[] = {{29.999, "29.999"}, {29.5, "29.5"}, {20.0, "20"},     {-5, "-5"},
               {INFINITY, "inf"},  {-INFINITY, "-inf"}, {NAN, "NaN"}};
  for (const auto& c : cases) {
    const auto standard = DesignStandard::for_speed(c.kmh);
    ASSERT_FALSE(standard.ok()) << c.shown;
    EXPECT_EQ(standard.error().message(), std::string("a design speed of ") + c.shown +
                                              " km/h is not one a road is designed to");
  }
}

TEST(DesignStandard, FieldTableReadsEveryFieldUnderItsNameInOrder) {
  const DesignStandard s = DesignStandard::for_speed(100).value();
  std::string shown;
  for (const auto& field : kStandardFields) {
    // to_string writes six decimals and the cut keeps six characters, so 6500.000000 shows as
    // 6500.0 and 0.030000 as 0.0300. All twelve values differ at 100 km/h, so a name tied to the
    // wrong member would show.
    shown += std::string(field.name) + "=" + std::to_string(s.*field.value).substr(0, 6) + " ";
  }
  EXPECT_EQ(shown,
            "design_speed=100.00 min_radius=460.00 max_grade=0.0300 crest_radius=6500.0 "
            "sag_radius=3000.0 lane_width=3.5000 outer_shoulder=2.5000 inner_shoulder=1.2500 "
            "median=4.5000 deceleration=90.000 acceleration=180.00 taper=60.000 ");
}

// Centre points lie 100 m apart along +x; a count of 0 or 1 gives a line too short to accept.
CorridorSpec corridor(std::string name, std::size_t points, std::uint64_t lanes) {
  CorridorSpec spec;
  spec.name = std::move(name);
  for (std::size_t k = 0; k < points; ++k) spec.centre.push_back({100.0 * k, 0, 0});
  spec.lanes = lanes;
  return spec;
}

// Some cases break several rules to fix which is reported: the second fails on name, centre and
// lanes but is refused for its name, and m1 with one point and 0 lanes for its centre. 1 and 6
// lanes pass, 0 and 7 do not.
TEST(CheckCorridor, ChecksNameThenCentreThenLanes) {
  const struct {
    CorridorSpec spec;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {corridor("---", 2, 2), "a corridor named \"---\" has nothing to name its roads after"},
      {corridor("\t\"", 1, 0), "a corridor named \"\\t\\\"\" has nothing to name its roads after"},
      {corridor(" A4 North ", 2, 2), nullptr},
      {corridor("m1", 1, 0), "a corridor's centre line needs two points at least"},
      {corridor("m1", 0, 2), "a corridor's centre line needs two points at least"},
      {corridor("m1", 2, 0), "a corridor of 0 lanes each way is not one"},
      {corridor("m1", 2, 7), "a corridor of 7 lanes each way is not one"},
      {corridor("m1", 2, 1), nullptr},
      {corridor("m1", 3, 6), nullptr},
  };
  for (const auto& c : cases) {
    const auto checked = check_corridor(c.spec);
    if (c.refusal) {
      ASSERT_FALSE(checked.ok()) << c.refusal;
      EXPECT_EQ(checked.error().message(), c.refusal);
    } else {
      EXPECT_TRUE(checked.ok()) << c.spec.name;
    }
  }
  EXPECT_EQ(core::normalise_name(" A4 North "), "a4_north");
}

}  // namespace
}  // namespace korvane::environment
