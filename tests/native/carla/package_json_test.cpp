// The JSON files of the CARLA package and the credits note, against their copies under
// tests/data/carla/ (tests/python/test_carla_json.py reads them with json.loads), and the
// texture fetch list.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "carla/carla_golden.hpp"
#include "carla/furniture_manifest.hpp"
#include "carla/package_descriptor.hpp"
#include "carla/texture_manifest.hpp"

namespace korvane::carla {
namespace {

using testing::expect_carla_golden;

// The three lists start empty, so each test adds just the entries it is about.
FurnitureManifest manifest_base() {
  return FurnitureManifest{.package = "TownPackage", .map = "Town"};
}

TEST(FurnitureManifestJson, NothingToPlaceKeepsTheLamps) {
  const std::string text = furniture_manifest_json(manifest_base());
  expect_carla_golden("manifest_empty.json", text);
  // All three lists are written even when empty, in the order lights, signs, buildings, and they
  // close the file.
  EXPECT_NE(text.find("  \"lights\": [],\n  \"signs\": [],\n  \"buildings\": []\n}\n"),
            std::string::npos);
}

TEST(FurnitureManifestJson, LightSignAndBuilding) {
  FurnitureManifest manifest = manifest_base();
  // The light has a lamps asset and no carla_state, and the sign below is the other way round,
  // which lets the test see that an unset field leaves its key out. The quotes and the control
  // character in `object` need JSON escapes, and the NaN in `position` has no JSON number.
  manifest.lights.push_back(FurnitureEntry{
      .name = "Town_TrafficLight_Post_0",
      .asset = "/Game/TownPackage/Static/TrafficLight/Town_TrafficLights/"
               "Town_TrafficLights_Town_TrafficLight_Post_0",
      .lamps_asset = "/Game/TownPackage/Static/TrafficLight/Town_TrafficLights/"
                     "Town_TrafficLights_Town_TrafficLight_Lamps_0",
      .object = "light \"north\"\x01",
      .signal = "12",
      .position = {10.0, -3.25, std::numeric_limits<double>::quiet_NaN()},
      .heading = 1.5707963267948966,
      .arm_length = 3.0,
  });
  // The values here are at the edges: an empty signal, a very small and a very large coordinate,
  // and an infinite heading. How they are written is held by the golden file alone.
  manifest.signs.push_back(FurnitureEntry{
      .name = "Town_TrafficSign_Post_0",
      .asset = "/Game/TownPackage/Static/TrafficSign/Town_TrafficSigns/"
               "Town_TrafficSigns_Town_TrafficSign_Post_0",
      .object = "sign/4",
      .signal = "",
      .position = {1e-6, 1.5e16, 0.0},
      .heading = -std::numeric_limits<double>::infinity(),
      .carla_state = "STOP_SIGN",
      .arm_length = 0.0,
  });
  // The fields are given by position: the name first, then the asset path.
  manifest.buildings.push_back(BuildingEntry{
      "Town_Building_Part_0",
      "/Game/TownPackage/Static/Building/Town_Buildings/Town_Buildings_Town_Building_Part_0"});
  const std::string text = furniture_manifest_json(manifest);
  expect_carla_golden("manifest_full.json", text);
  EXPECT_NE(text.find("\"object\": \"light \\\"north\\\"\\u0001\""), std::string::npos);
  // An array has one number a line, whole numbers keep their ".0", and NaN becomes null so that
  // the file stays valid JSON.
  EXPECT_NE(text.find("      \"position\": [\n        10.0,\n        -3.25,\n        null\n"),
            std::string::npos);
  // The first and the last hit are the same, so the key occurs no more than once.
  EXPECT_EQ(text.find("carla_state"), text.rfind("carla_state"));  // the sign's only
  EXPECT_EQ(text.find("lamps_asset"), text.rfind("lamps_asset"));  // the light's only
}

// use_carla_materials is not set here, so the map takes the default. Goldens relies on that
// default being true.
DescriptorMap town_map() {
  return DescriptorMap{
      .name = "Town",
      .source = "./Town/Town.fbx",
      .xodr = "./Town/Town.xodr",
      .water = water_material_slots("/Water/Materials/WaterSurface/Water_Material_River",
                                    "/Water/Materials/WaterSurface/Water_Material_Lake"),
  };
}

TEST(DescriptorJson, Goldens) {
  PackageDescriptor bare{.maps = {town_map()}};
  const std::string no_props = descriptor_json(bare);
  expect_carla_golden("descriptor_no_props.json", no_props);
  EXPECT_NE(no_props.find("\n  \"props\": []\n}\n"), std::string::npos);

  PackageDescriptor own = bare;
  // The copy differs from `bare` in this flag alone, so any other difference between the two texts
  // would be a side effect of it.
  own.maps[0].use_carla_materials = false;
  const std::string own_text = descriptor_json(own);
  expect_carla_golden("descriptor_own_materials.json", own_text);
  std::string expected = no_props;
  // This swaps the first "true" in the text, which therefore has to be the flag's. If the text
  // held no "true", find would give npos and replace would throw std::out_of_range.
  expected.replace(expected.find("true"), 4, "false");
  EXPECT_EQ(own_text, expected);  // nothing else changes

  // The copy is of `bare` and not of `own`, so the flag keeps its default in the golden with
  // props.
  PackageDescriptor props = bare;
  props.props = {
      {"Town_Buildings", "./Town/Town_Buildings.fbx", "huge", "Building"},
      {"Town_TrafficLights", "./Town/Town_TrafficLights.fbx", "medium", "TrafficLight"},
      {"Town_TrafficSigns", "./Town/Town_TrafficSigns.fbx", "medium", "TrafficSign"},
  };
  expect_carla_golden("descriptor_props.json", descriptor_json(props));
}

TEST(TextureFetchList, RowsMapsAndSharedFiles) {
  const std::vector<std::uint32_t> asphalt{0};
  const std::vector<TextureFetch> files = texture_fetch_list(asphalt);
  ASSERT_EQ(files.size(), 3u);
  // A path is the slug, a word for the map, the resolution and the format: asphalt_02, diff, 2k
  // and jpg give asphalt_02_diff_2k.jpg. The word in the path is not always the one in `map`:
  // "diff" stands beside "Diffuse" and "rough" beside "Rough", while "nor_gl" is the same in both.
  const char* expected[][3] = {{"Textures/asphalt_02_diff_2k.jpg", "Diffuse"},
                               {"Textures/asphalt_02_nor_gl_2k.jpg", "nor_gl"},
                               {"Textures/asphalt_02_rough_2k.jpg", "Rough"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(files[i].path, expected[i][0]);
    EXPECT_EQ(files[i].map, expected[i][1]);
    EXPECT_EQ(files[i].slug, "asphalt_02");
    EXPECT_EQ(files[i].resolution, "2k");
    EXPECT_EQ(files[i].format, "jpg");
    EXPECT_EQ(files[i].material, "M_Road_Asphalt");
  }
  // Untextured rows add nothing.
  const std::vector<std::uint32_t> plain{1, 2, 9, 27, 28};
  EXPECT_TRUE(texture_fetch_list(plain).empty());
  // Row 0 gives its three files and rows 1 and 2 give none, so a mix counts the same as row 0
  // alone.
  const std::vector<std::uint32_t> with_plain{0, 1, 2};
  EXPECT_EQ(texture_fetch_list(with_plain).size(), 3u);
}

TEST(TextureFetchList, ARowSharingAnotherRowsFilesListsThemOnce) {
  // No two rows of the table share a slug; the list keys on the path alone, so rows whose
  // paths repeat are listed under the first row.
  const std::vector<std::uint32_t> rows{0, 0, 3};
  const std::vector<TextureFetch> files = texture_fetch_list(rows);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[3].path, "Textures/concrete_floor_worn_001_diff_2k.jpg");
  EXPECT_EQ(files[3].material, "M_Sidewalk_Concrete");
}

TEST(TextureManifestJson, Goldens) {
  // A null `credits` means that only the manifest is compared for that case. The case without rows
  // still has a manifest and a credits note of its own.
  const struct {
    std::vector<std::uint32_t> rows;
    const char* golden;
    const char* credits;
  } cases[] = {
      {{0}, "textures_asphalt.manifest", "credits_asphalt.md"},
      {{0, 3, 4}, "textures_three_rows.manifest", nullptr},
      {{}, "textures_none.manifest", "credits_none.md"},
  };
  for (const auto& c : cases) {
    const std::vector<TextureFetch> files = texture_fetch_list(c.rows);
    expect_carla_golden(c.golden, texture_manifest_json(texture_manifest(files)));
    if (c.credits) expect_carla_golden(c.credits, credits_markdown(files));
  }
  const std::vector<std::uint32_t> none;
  EXPECT_NE(texture_manifest_json(texture_manifest(texture_fetch_list(none)))
                .find("\"license\": \"CC0-1.0\",\n  \"files\": []\n}\n"),
            std::string::npos);
}

TEST(CreditsMarkdown, OneLinePerDistinctSlugInByteOrder) {
  // The rows are out of slug order on purpose, so a list left in row order would fail. Each row
  // has three files with one slug, and the nine files must come down to three lines.
  const std::vector<std::uint32_t> rows{4, 0, 3};  // slugs concrete_wall_008, asphalt_02, ...
  std::vector<TextureFetch> files = texture_fetch_list(rows);
  const std::string text = credits_markdown(files);
  const std::string tail =
      "the flat colours written into the FBX.\n\n"
      "- `asphalt_02` \xE2\x80\x94 <https://polyhaven.com/a/asphalt_02>\n"
      "- `concrete_floor_worn_001` \xE2\x80\x94 <https://polyhaven.com/a/concrete_floor_worn_001>\n"
      "- `concrete_wall_008` \xE2\x80\x94 <https://polyhaven.com/a/concrete_wall_008>\n";
  // The sizes are unsigned: with a text shorter than the tail the subtraction below would wrap and
  // substr would throw, so the test has to stop here first.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace korvane::carla
