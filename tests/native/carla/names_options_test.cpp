// CARLA-safe map names, mesh names and the default export options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carla/carla_names.hpp"
#include "carla/carla_options.hpp"

namespace korvane::carla {
namespace {

// The rows fix an order of steps as well as a result: other characters become underscores,
// underscores at both ends are dropped, and after that a leading digit gets an M. So "_7_" becomes
// "7" and then "M7". A name with nothing left becomes "Map". Underscores inside are not merged, as
// "a__b" shows.
TEST(CarlaSafeName, Table) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Town 01", "Town_01"},
      {"", "Map"},
      {"!!!", "Map"},
      {"__", "Map"},
      {"1st", "M1st"},
      {"_a_", "a"},
      {"_7_", "M7"},
      {"3rd Street!", "M3rd_Street"},
      {"Z\xC3\xBCrich", "Z_rich"},          // one "_" per character, not per byte
      {"a\xF0\x9F\x9A\x97" "b", "a_b"},      // a four-byte character
      {"a\xFF\xFE" "b", "a__b"},             // bytes that are not UTF-8: one each
      {"Town-A.b", "Town_A_b"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(carla_safe_name(name), safe) << name;
}

// A kind supplies two words of the name, its class and its part, between the map's name and the
// number.
TEST(MeshName, ClassAndPartWordsOfEachKind) {
  using core::MeshKind;
  const std::vector<std::pair<MeshKind, std::string>> cases{
      {MeshKind::Road, "Town_Road_Road_0"},
      {MeshKind::Marking, "Town_Road_Marking_3"},
      {MeshKind::Sidewalk, "Town_Road_Sidewalk_1"},
      {MeshKind::Curb, "Town_Road_Curb_2"},
      {MeshKind::Gutter, "Town_Road_Gutter_0"},
      {MeshKind::Ground, "Town_Terrain_Ground_0"},
      {MeshKind::Building, "Town_Building_Part_5"},
      {MeshKind::TrafficLight, "Town_TrafficLight_Post_12"},
      {MeshKind::TrafficSign, "Town_TrafficSign_Post_4294967296"},
  };
  // Paired with the cases by index, so the two lists must stay in the same order. The last number
  // is 2 to the power 32, which a 32-bit counter could not hold.
  const std::vector<std::uint64_t> numbers{0, 3, 1, 2, 0, 0, 5, 12, 4294967296};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(mesh_name("Town", cases[i].first, numbers[i]), cases[i].second);
  }
}

TEST(CarlaOptionsDefault, ForAMapName) {
  const CarlaExportOptions options = carla_options_default("Town 01");
  EXPECT_EQ(options.name, "Town_01");
  EXPECT_EQ(options.package, "Town_01Package");
  // The furniture settings are optional, and the lines below dereference them, so a missing value
  // must end the test here.
  ASSERT_TRUE(options.furniture);
  EXPECT_EQ(*options.furniture, FurnitureSettings{});
  const FurnitureSettings& f = *options.furniture;
  // Values are matched by place, and a new field has to be added at the same place in both lists.
  EXPECT_EQ((std::vector<double>{f.pole_setback, f.light_pole_radius, f.arm_radius,
                                 f.arm_overhang, f.head_width, f.head_depth, f.lamp_diameter,
                                 f.sign_pole_radius, f.plate_size, f.sign_setback,
                                 f.pole_spacing, f.green_duration, f.amber_duration,
                                 f.red_duration}),
            (std::vector<double>{0.6, 0.14, 0.07, 0.5, 0.38, 0.3, 0.3, 0.04, 0.7, 2.0, 1.0, 10.0,
                                 3.0, 2.0}));
  EXPECT_EQ(options.buildings, BuildingsPlacement::InMap);
  EXPECT_TRUE(options.use_carla_materials);
  EXPECT_FALSE(options.carla_root);
  EXPECT_FALSE(options.engine);
  EXPECT_EQ(options.sun_altitude, 45.0);
  EXPECT_EQ(options.sun_azimuth, -50.0);
  EXPECT_EQ(options.river_material, "/Water/Materials/WaterSurface/Water_Material_River");
  EXPECT_EQ(options.lake_material, "/Water/Materials/WaterSurface/Water_Material_Lake");
  EXPECT_EQ(options.river_material.size(), 50u);
  EXPECT_EQ(options.lake_material.size(), 49u);
  const SurfaceOptions& s = options.surface;
  EXPECT_EQ((std::vector<double>{s.kerb_height, s.gutter_width, s.marking_width, s.marking_lift,
                                 s.dash_length, s.dash_gap, s.verge_width, s.ground_extent,
                                 s.ground_cell}),
            (std::vector<double>{0.15, 0.3, 0.15, 0.01, 3.0, 6.0, 8.0, 150.0, 10.0}));
  // The package name is built from the safe name, so an empty map name gives "Map" and then
  // "MapPackage".
  EXPECT_EQ(carla_options_default("").package, "MapPackage");
}

}  // namespace
}  // namespace korvane::carla
