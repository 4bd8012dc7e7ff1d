#include <gtest/gtest.h>

#include "core/builder/fitting/station_map.hpp"

using namespace korvane::core;

TEST(RemapStation, LinearBetweenPairsClampedToTheLine) {
  // A chord of 100 m with a corner whose 10 m either side become a 15 m arc.
  const StationMap map{{{0, 0}, {90, 90}, {110, 105}, {200, 195}}, 195};
  const struct {
    double old_station;
    double new_station;
  } cases[] = {{-5, 0}, {0, 0}, {45, 45}, {90, 90}, {100, 97.5},
               {110, 105}, {150, 145}, {200, 195}, {250, 195}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(remap_station(map, c.old_station), c.new_station) << c.old_station;
  }
}

TEST(RemapStation, PairsAtOneOldStationHoldTheFirst) {
  // A corner whose tangent is 0 gives two pairs at the same old station.
  const StationMap map{{{0, 0}, {50, 50}, {50, 60}, {100, 110}}, 110};
  EXPECT_DOUBLE_EQ(remap_station(map, 50), 60);
  EXPECT_DOUBLE_EQ(remap_station(map, 49), 49);
  EXPECT_DOUBLE_EQ(remap_station(map, 75), 85);
}
