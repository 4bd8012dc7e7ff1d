/*
 * Writes the furniture listing as JSON through one streaming writer. furniture_manifest_json
 * creates the writer, lets write_furniture_manifest fill it and then takes the text. Lights and
 * signs share one entry writer, while buildings are written inline with two fields each. Output
 * follows call order, so moving a call moves its key, and each begin needs its matching end.
 */
#include "carla/furniture_manifest.hpp"

#include "carla/package_json.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

namespace {

void write_entry(support::JsonWriter& json, const FurnitureEntry& entry) {
  // The object is named before the entry's first number, so that the numbers below are attributed
  // to it.
  json.about(entry.object);
  json.begin_object();
  json.key("name").string(entry.name);
  json.key("asset").string(entry.asset);
  if (entry.lamps_asset) json.key("lamps_asset").string(*entry.lamps_asset);
  json.key("object").string(entry.object);
  json.key("signal").string(entry.signal);
  json.key("position").begin_array();
  for (const double v : entry.position) json.number(v);
  json.end_array();
  json.key("heading").number(entry.heading);
  if (entry.carla_state) json.key("carla_state").string(*entry.carla_state);
  json.key("arm_length").number(entry.arm_length);
  json.end_object();
}

}  // namespace

void write_furniture_entries(support::JsonWriter& json, std::string_view key,
                             const std::vector<FurnitureEntry>& entries) {
  // The array is opened whatever the count, so an empty list still gives its key with an empty
  // array.
  json.key(key).begin_array();
  for (const FurnitureEntry& entry : entries) write_entry(json, entry);
  json.end_array();
}

void write_water_material(support::JsonWriter& json, std::string_view key,
                          const WaterMaterial& water) {
  json.key(key).begin_object();
  json.key("slot").string(water.slot);
  json.key("material").string(water.material);
  json.end_object();
}

std::string furniture_manifest_json(const FurnitureManifest& manifest) {
  support::JsonWriter json = package_json_writer();
  write_furniture_manifest(json, manifest);
  return package_json_text(json);
}

void write_furniture_manifest(support::JsonWriter& json, const FurnitureManifest& manifest) {
  // No key is written here, so the writer must already stand where a value may follow.
  json.begin_object();
  json.key("package").string(manifest.package);
  json.key("map").string(manifest.map);
  json.key("lamps").begin_object();
  // Names are looked up by material row in the shared table, so a renamed material changes here as
  // well.
  json.key("red").string(core::MATERIALS[core::kMaterialLampRed].name);
  json.key("amber").string(core::MATERIALS[core::kMaterialLampAmber].name);
  json.key("green").string(core::MATERIALS[core::kMaterialLampGreen].name);
  json.end_object();
  write_furniture_entries(json, "lights", manifest.lights);
  write_furniture_entries(json, "signs", manifest.signs);
  json.key("buildings").begin_array();
  for (const BuildingEntry& building : manifest.buildings) {
    json.begin_object();
    json.key("name").string(building.name);
    json.key("asset").string(building.asset);
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

}  // namespace korvane::carla
