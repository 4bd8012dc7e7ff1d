// The fixed material table every mesh draws with: a mesh's `slots` hold row numbers of
// MATERIALS. Ten rows carry a texture of the Poly Haven library (CC0 scans) with the metres of
// surface one repeat of it covers; the others are plain colours.
//
//   mesh.slots = {kMaterialRoadAsphalt};          // row 0
//   MATERIALS[0].name                             -> "M_Road_Asphalt"
//   MATERIALS[0].texture->tile                    -> 3.0
//   texture_map_word(TextureMap::NorGl)           -> "nor_gl"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::core {

// The maps of a textured row, with the words the texture files and references use.
enum class TextureMap : std::uint8_t { Diff = 0, NorGl = 1, Rough = 2 };

// Indexed by the numeric value of TextureMap, so the words must stay in the order of the
// enumerators. Swapping two of them would still compile but give a map another map's word.
inline constexpr std::array<std::string_view, 3> kTextureMapWords{"diff", "nor_gl", "rough"};

// Meant for the three enumerators only: the index is not checked, and a number of 3 or more cast
// to TextureMap would read past the table.
constexpr std::string_view texture_map_word(TextureMap map) {
  return kTextureMapWords[static_cast<std::size_t>(map)];
}

// The text members are views and own nothing, so what they point to must outlive the spec. The
// string literals used in MATERIALS last for the whole program.
struct TextureSpec {
  std::string_view slug;        // the asset's slug in the library
  std::string_view resolution;  // "2k" for every row
  std::string_view format;      // "jpg" for every row
  std::array<TextureMap, 3> maps{TextureMap::Diff, TextureMap::NorGl, TextureMap::Rough};
  // Mesh divides texture coordinates by this, so a textured row must have a tile above 0. On
  // asphalt, with 3.0, a point 6 m along gets coordinate 6 / 3 = 2, the end of the second repeat.
  double tile = 0;  // metres of surface per repeat of the texture
};

struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
};

// Rows of MATERIALS fill these fields by position, so changing the field order means changing each
// row too. A row without a texture still has a colour and roughness, and Mesh::tile_size falls
// back to kUntexturedTile for it.
struct MaterialSpec {
  std::string_view name;
  Colour colour;     // each part in [0, 1]
  double roughness;  // in [0, 1]
  std::optional<TextureSpec> texture;
};

// Must equal the number of rows written in MATERIALS. Too many rows do not compile, but too few
// do: the remaining entries at the end would be left with an empty name and no texture.
inline constexpr std::size_t kMaterialCount = 29;

// Row numbers, as `slots` holds them.
inline constexpr std::uint32_t kMaterialRoadAsphalt = 0;
// These numbers and the rows of MATERIALS are tied by position alone, and nothing here checks the
// match. A row inserted in the middle shifts the ones after it, so each later constant would name
// the wrong material; a row added at the end leaves existing numbers valid.
inline constexpr std::uint32_t kMaterialMarkingWhite = 1;
inline constexpr std::uint32_t kMaterialMarkingYellow = 2;
inline constexpr std::uint32_t kMaterialSidewalkConcrete = 3;
inline constexpr std::uint32_t kMaterialCurbConcrete = 4;
inline constexpr std::uint32_t kMaterialTerrainGrass = 5;
inline constexpr std::uint32_t kMaterialBuildingBrick = 6;
inline constexpr std::uint32_t kMaterialBuildingPlaster = 7;
inline constexpr std::uint32_t kMaterialBuildingRoofTiles = 8;
inline constexpr std::uint32_t kMaterialBuildingGlazing = 9;
inline constexpr std::uint32_t kMaterialBuildingFrame = 10;
inline constexpr std::uint32_t kMaterialBuildingDoor = 11;
inline constexpr std::uint32_t kMaterialFurnitureSteel = 12;
inline constexpr std::uint32_t kMaterialFurnitureHousing = 13;
inline constexpr std::uint32_t kMaterialLampRed = 14;
inline constexpr std::uint32_t kMaterialLampAmber = 15;
inline constexpr std::uint32_t kMaterialLampGreen = 16;
inline constexpr std::uint32_t kMaterialPlateRed = 17;
inline constexpr std::uint32_t kMaterialPlateWhite = 18;
inline constexpr std::uint32_t kMaterialPlateBlue = 19;
// Rows of one family are not contiguous: road surfaces sit at 0, 20 and 22 to 25, with terrain
// rock between them at 21. A range test on the row number therefore cannot tell road from terrain.
inline constexpr std::uint32_t kMaterialRoadGravel = 20;
inline constexpr std::uint32_t kMaterialTerrainRock = 21;
inline constexpr std::uint32_t kMaterialRoadConcrete = 22;
inline constexpr std::uint32_t kMaterialRoadCobblestone = 23;
inline constexpr std::uint32_t kMaterialRoadDirt = 24;
inline constexpr std::uint32_t kMaterialRoadSand = 25;
inline constexpr std::uint32_t kMaterialTerrainRiverbed = 26;
// Still and flowing water have the same colour and roughness and no texture, so only the row
// number and the name tell them apart.
inline constexpr std::uint32_t kMaterialWaterStill = 27;
inline constexpr std::uint32_t kMaterialWaterFlowing = 28;

namespace material_detail {

// Fixes the resolution, format and maps, so that a textured row states only its slug and tile. It
// has to stay constexpr because MATERIALS is a compile-time constant built from its results.
constexpr TextureSpec textured(std::string_view slug, double tile) {
  return TextureSpec{slug, "2k", "jpg", {TextureMap::Diff, TextureMap::NorGl, TextureMap::Rough},
                     tile};
}

}  // namespace material_detail

// The position of a row is its number, counted from 0: the fifth entry is kMaterialCurbConcrete,
// 4, whose texture repeats each 2.71 m.
inline constexpr std::array<MaterialSpec, kMaterialCount> MATERIALS{{
    {"M_Road_Asphalt", {0.21, 0.21, 0.22}, 0.85, material_detail::textured("asphalt_02", 3.0)},
    {"M_RoadMarking_White", {0.9, 0.9, 0.88}, 0.6, std::nullopt},
    {"M_RoadMarking_Yellow", {0.85, 0.68, 0.11}, 0.6, std::nullopt},
    {"M_Sidewalk_Concrete", {0.55, 0.54, 0.52}, 0.8,
     material_detail::textured("concrete_floor_worn_001", 3.0)},
    {"M_Curb_Concrete", {0.62, 0.61, 0.59}, 0.75,
     material_detail::textured("concrete_wall_008", 2.71)},
    {"M_Terrain_Grass", {0.24, 0.35, 0.16}, 0.95,
     material_detail::textured("aerial_grass_rock", 15.0)},
    {"M_Building_Brick", {0.46, 0.25, 0.2}, 0.85, material_detail::textured("red_brick_03", 1.0)},
    {"M_Building_Plaster", {0.72, 0.7, 0.65}, 0.8,
     material_detail::textured("painted_plaster_wall", 2.0)},
    {"M_Building_RoofTiles", {0.38, 0.2, 0.16}, 0.8,
     material_detail::textured("roof_tiles_14", 1.5)},
    {"M_Building_Glazing", {0.1, 0.13, 0.17}, 0.15, std::nullopt},
    {"M_Building_Frame", {0.88, 0.87, 0.84}, 0.5, std::nullopt},
    {"M_Building_Door", {0.28, 0.17, 0.1}, 0.6, std::nullopt},
    {"M_Furniture_Steel", {0.45, 0.46, 0.47}, 0.45, std::nullopt},
    {"M_Furniture_Housing", {0.06, 0.06, 0.06}, 0.7, std::nullopt},
    {"M_Lamp_Red", {0.9, 0.05, 0.05}, 0.2, std::nullopt},
    {"M_Lamp_Amber", {0.95, 0.55, 0.05}, 0.2, std::nullopt},
    {"M_Lamp_Green", {0.05, 0.8, 0.25}, 0.2, std::nullopt},
    {"M_Plate_Red", {0.75, 0.05, 0.05}, 0.4, std::nullopt},
    {"M_Plate_White", {0.92, 0.92, 0.9}, 0.4, std::nullopt},
    {"M_Plate_Blue", {0.05, 0.25, 0.7}, 0.4, std::nullopt},
    {"M_Road_Gravel", {0.46, 0.41, 0.35}, 0.95, material_detail::textured("rocky_trail", 4.0)},
    {"M_Terrain_Rock", {0.43, 0.39, 0.34}, 0.9,
     material_detail::textured("aerial_rocks_02", 12.0)},
    {"M_Road_Concrete", {0.6, 0.6, 0.58}, 0.8, std::nullopt},
    {"M_Road_Cobblestone", {0.42, 0.4, 0.38}, 0.85, std::nullopt},
    {"M_Road_Dirt", {0.42, 0.33, 0.24}, 0.95, std::nullopt},
    {"M_Road_Sand", {0.76, 0.68, 0.5}, 0.95, std::nullopt},
    {"M_Terrain_Riverbed", {0.35, 0.33, 0.28}, 0.85,
     material_detail::textured("river_small_rocks", 2.0)},
    {"M_Water_Still", {0.1, 0.22, 0.24}, 0.05, std::nullopt},
    {"M_Water_Flowing", {0.1, 0.22, 0.24}, 0.05, std::nullopt},
}};

}  // namespace korvane::core
