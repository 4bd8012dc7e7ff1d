/*
 * Writes the package descriptor as JSON, walking the maps and then the props in the order they
 * were added. The water slots come from a helper that pairs names from the shared material table
 * with the caller's engine materials.
 */
#include "carla/package_descriptor.hpp"

#include "carla/package_json.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

// Slot names are read from the material table by index, so renaming a row there changes the
// descriptor too.
WaterMaterials water_material_slots(std::string_view river, std::string_view lake) {
  return WaterMaterials{
      .flowing = {std::string(core::MATERIALS[core::kMaterialWaterFlowing].name),
                  std::string(river)},
      .still = {std::string(core::MATERIALS[core::kMaterialWaterStill].name), std::string(lake)},
  };
}

// Both arrays are written even when empty. This function writes strings and flags but no numbers
// itself, and uses the unchecked package_json_text.
std::string descriptor_json(const PackageDescriptor& descriptor) {
  support::JsonWriter json = package_json_writer();
  json.begin_object();
  json.key("maps").begin_array();
  for (const DescriptorMap& map : descriptor.maps) {
    json.begin_object();
    json.key("name").string(map.name);
    json.key("source").string(map.source);
    json.key("use_carla_materials").flag(map.use_carla_materials);
    json.key("xodr").string(map.xodr);
    json.key("water").begin_object();
    write_water_material(json, "flowing", map.water.flowing);
    write_water_material(json, "still", map.water.still);
    json.end_object();
    json.end_object();
  }
  json.end_array();
  json.key("props").begin_array();
  for (const PackageProp& prop : descriptor.props) {
    json.begin_object();
    json.key("name").string(prop.name);
    json.key("source").string(prop.source);
    json.key("size").string(prop.size);
    json.key("tag").string(prop.tag);
    json.end_object();
  }
  json.end_array();
  json.end_object();
  return package_json_text(json);
}

}  // namespace korvane::carla
