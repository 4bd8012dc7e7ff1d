// "furniture.manifest": the lights, signs and building props of the package, each with the
// content path of the static mesh CARLA makes of it, from which the placement step stands
// them in the level.
//
//   {
//     "package": "TownPackage",
//     "map": "Town",
//     "lamps": {"red": "M_Lamp_Red", "amber": "M_Lamp_Amber", "green": "M_Lamp_Green"},
//     "lights": [{"name": ..., "asset": ..., "lamps_asset": ..., "object": ..., "signal": ...,
//                 "position": [x, y, z], "heading": ..., "arm_length": ...}],
//     "signs": [{..., "carla_state": "STOP_SIGN", "arm_length": ...}],
//     "buildings": [{"name": ..., "asset": ...}]
//   }
//
// (written in the package's readable layout, package_json.hpp). An absent optional leaves
// its key out; a position or heading that is not finite is written null, an entry's numbers
// told to the writer as its object's (JsonWriter::about) for the package's check.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_writer.hpp"

namespace korvane::carla {

struct FurnitureEntry {
  std::string name;   // the body mesh's name
  std::string asset;  // content path of the body mesh
  std::optional<std::string> lamps_asset{};
  std::string object;  // id text of the map object
  std::string signal;  // OpenDRIVE signal id, possibly empty
  std::array<double, 3> position{};
  double heading = 0;
  std::optional<std::string> carla_state{};  // the CARLA sign word of a sign that has one
  double arm_length = 0;
};

struct BuildingEntry {
  std::string name;
  std::string asset;
};

struct FurnitureManifest {
  std::string package;
  std::string map;
  std::vector<FurnitureEntry> lights{};
  std::vector<FurnitureEntry> signs{};
  std::vector<BuildingEntry> buildings{};
};

// An engine material put on one material slot of the map.
struct WaterMaterial {
  std::string slot;
  std::string material;
};

std::string furniture_manifest_json(const FurnitureManifest& manifest);
// The same object at the writer's next value.
void write_furniture_manifest(support::JsonWriter& json, const FurnitureManifest& manifest);

// `key` of the open object, and the entries as an array under it.
void write_furniture_entries(support::JsonWriter& json, std::string_view key,
                             const std::vector<FurnitureEntry>& entries);

// `key` of the open object, and {"slot": ..., "material": ...} under it.
void write_water_material(support::JsonWriter& json, std::string_view key,
                          const WaterMaterial& water);

}  // namespace korvane::carla
