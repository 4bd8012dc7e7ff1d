// What CARLA's import makes of a mesh name: its class, the words it drops a mesh for, the
// first word it matches, and the labels with their tag numbers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "carla/carla_classes.hpp"
#include "carla/carla_names.hpp"
#include "carla/carla_words.hpp"

namespace korvane::carla {
namespace {

using core::MeshKind;

// Pins down how a mesh name becomes a CARLA class, and how labels, tag numbers and tag words
// follow from classes and mesh kinds. The tables hand plain strings to the lookups, while two
// tests first build their names with mesh_name, so that the writing and the reading of names are
// checked against each other. Where several words occur in one name, the expected result fixes
// which of them is matched first. The label test goes through the enum by position, so its list
// has to keep the enumerators' order.
TEST(CarlaClassOf, Table) {
  const struct {
    const char* name;
    CarlaClass cls;
  } cases[] = {
      {"Town_Road_Road_0", CarlaClass::Road},
      {"Town_Road_Marking_0", CarlaClass::RoadLine},
      {"Town_Road_Curb_2", CarlaClass::Sidewalk},
      {"Town_Road_Sidewalk_1", CarlaClass::Sidewalk},
      {"Town_Road_Gutter_0", CarlaClass::Sidewalk},
      {"Town_Terrain_Ground_0", CarlaClass::Terrain},
      {"Town_Building_Part_5", CarlaClass::Terrain},
      {"TOWN_ROAD_ROAD_0", CarlaClass::Road},
      {"x_Roads_Road_Marking_1", CarlaClass::Road},  // roads_road before road_marking
      {"x_Roads_Sidewalk_1", CarlaClass::Sidewalk},
      {"", CarlaClass::Terrain},
      // Only A-Z fold: a dotted capital I is no "i".
      {"Road_\xC4\xB0", CarlaClass::Terrain},
  };
  for (const auto& c : cases) EXPECT_EQ(carla_class_of(c.name), c.cls) << c.name;
}

TEST(CarlaClassOf, AMapNamedTerrainTurnsItsSidewalksToTerrain) {
  // The prefix still holds the word terrain, so it is in every name built below. Road and marking
  // words win over it, but sidewalk, curb and gutter lose to it: a curb named under "Town" is
  // Sidewalk, and the same kind under this prefix is Terrain.
  const std::string prefix = carla_safe_name("My Terrain Park");
  const struct {
    MeshKind kind;
    CarlaClass cls;
  } cases[] = {
      {MeshKind::Road, CarlaClass::Road},
      {MeshKind::Marking, CarlaClass::RoadLine},
      {MeshKind::Sidewalk, CarlaClass::Terrain},
      {MeshKind::Curb, CarlaClass::Terrain},
      {MeshKind::Gutter, CarlaClass::Terrain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(carla_class_of(mesh_name(prefix, c.kind, 0)), c.cls) << mesh_name(prefix, c.kind, 0);
  }
}

TEST(CarlaClassOf, AgreesWithTheMeantLabelOfEverySurfaceKind) {
  for (const MeshKind kind : {MeshKind::Road, MeshKind::Marking, MeshKind::Sidewalk,
                              MeshKind::Curb, MeshKind::Gutter, MeshKind::Ground}) {
    EXPECT_EQ(carla_class_label(carla_class_of(mesh_name("Town", kind, 7))),
              mesh_kind_label(kind));
  }
  // A building's name holds no word that gives it a class, so it falls to Terrain while its kind
  // still says Buildings. The two answers differ, which is why Building is not in the loop above.
  EXPECT_EQ(carla_class_of(mesh_name("Town", MeshKind::Building, 0)), CarlaClass::Terrain);
  EXPECT_EQ(mesh_kind_label(MeshKind::Building), CarlaLabel::Buildings);
  EXPECT_EQ(mesh_kind_label(MeshKind::TrafficLight), CarlaLabel::TrafficLight);
  EXPECT_EQ(mesh_kind_label(MeshKind::TrafficSign), CarlaLabel::TrafficSigns);
}

TEST(CarlaNameHazard, FirstWordInOrder) {
  const struct {
    const char* name;
    std::optional<std::string_view> hazard;
  } cases[] = {
      {"Spotlight", "light"},
      {"Design_Centre", "sign"},
      {"My_Roads_Road", "Roads_Road"},  // road_road is not in it; roads_road is
      {"ROAD_ROAD", "Road_Road"},
      {"Town_Road_Marking", "Road_Marking"},
      {"Roads_Marking", "Roads_Marking"},
      {"TerrainLight", "Terrain"},
      {"Town_01", std::nullopt},
      {"", std::nullopt},
  };
  // The word comes back as the list spells it, not as the name does: "ROAD_ROAD" gives
  // "Road_Road". "TerrainLight" holds two listed words and gives "Terrain", so that one is tried
  // before "light".
  for (const auto& c : cases) EXPECT_EQ(carla_name_hazard(c.name), c.hazard) << c.name;
}

TEST(CarlaDropWord, LightBeforeSign) {
  EXPECT_EQ(carla_drop_word("Town_TrafficLight_Post_0"), "light");
  EXPECT_EQ(carla_drop_word("Town_TrafficSign_Post_0"), "sign");
  // Here sign stands before light in the name and light is still the answer, so the order of the
  // words decides and not their place in the text.
  EXPECT_EQ(carla_drop_word("SIGNAL_LIGHT"), "light");
  EXPECT_EQ(carla_drop_word("Town_Road_Road_0"), std::nullopt);
}

TEST(LowerContains, NeedleFoldedTextAsGiven) {
  EXPECT_TRUE(lower_contains("town_road_road_0", "Road_Road"));
  EXPECT_FALSE(lower_contains("TOWN_ROAD_ROAD_0", "road_road"));  // the text is folded already
  EXPECT_TRUE(lower_contains("anything", ""));
}

TEST(CarlaLabel, WordsAndTagsInOrder) {
  // A row's position is the enumerator's value and its number is the tag, and the two are not the
  // same: TrafficLight is at position 9 with tag 7.
  const std::vector<std::pair<std::string, int>> expected{
      {"None", 0},     {"Roads", 1},      {"Sidewalks", 2}, {"Buildings", 3},
      {"Fences", 5},   {"Vegetation", 9}, {"Terrain", 10},  {"RoadLines", 24},
      {"Ground", 25},  {"TrafficLight", 7}, {"TrafficSigns", 8}};
  // Has to stop the test on a mismatch, since the loop below indexes the list up to
  // kCarlaLabelCount.
  ASSERT_EQ(expected.size(), kCarlaLabelCount);
  for (std::size_t i = 0; i < kCarlaLabelCount; ++i) {
    const auto label = static_cast<CarlaLabel>(i);
    EXPECT_EQ(kCarlaLabelWords.word(label), expected[i].first);
    EXPECT_EQ(carla_label_tag(label), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(carla_class_label(CarlaClass::Road), CarlaLabel::Roads);
  EXPECT_EQ(carla_class_label(CarlaClass::RoadLine), CarlaLabel::RoadLines);
  EXPECT_EQ(carla_class_label(CarlaClass::Sidewalk), CarlaLabel::Sidewalks);
  EXPECT_EQ(carla_class_label(CarlaClass::Terrain), CarlaLabel::Terrain);
}

TEST(CarlaTagWord, Table) {
  // These words are a separate set from the label words: "Road" against "Roads", and "SideWalk"
  // with a capital W against "Sidewalks". Sidewalk, curb and gutter share one word.
  const std::vector<std::pair<MeshKind, std::string_view>> cases{
      {MeshKind::Road, "Road"},         {MeshKind::Marking, "RoadLine"},
      {MeshKind::Sidewalk, "SideWalk"}, {MeshKind::Curb, "SideWalk"},
      {MeshKind::Gutter, "SideWalk"},   {MeshKind::Ground, "Terrain"},
      {MeshKind::Building, "Building"}, {MeshKind::TrafficLight, "TrafficLight"},
      {MeshKind::TrafficSign, "TrafficSign"}};
  for (const auto& [kind, word] : cases) EXPECT_EQ(carla_tag_word(kind), word) << word;
}

}  // namespace
}  // namespace korvane::carla
