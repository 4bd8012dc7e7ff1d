// "<package>.json", the descriptor CARLA's Import.py reads: the one map (its FBX and
// OpenDRIVE paths beside the descriptor, whether CARLA's materials replace ours, the engine
// materials of the two water slots) and the props imported without being placed.
//
//   {
//     "maps": [{"name": "Town", "source": "./Town/Town.fbx", "use_carla_materials": true,
//               "xodr": "./Town/Town.xodr",
//               "water": {"flowing": {"slot": "M_Water_Flowing", "material": ...},
//                         "still": {"slot": "M_Water_Still", "material": ...}}}],
//     "props": [{"name": "Town_TrafficLights", "source": "./Town/Town_TrafficLights.fbx",
//                "size": "medium", "tag": "TrafficLight"}]
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "carla/furniture_manifest.hpp"

namespace korvane::carla {

struct WaterMaterials {
  WaterMaterial flowing;
  WaterMaterial still;
};

struct DescriptorMap {
  std::string name;
  std::string source;  // "./{name}/{name}.fbx"
  bool use_carla_materials = true;
  std::string xodr;  // "./{name}/{name}.xodr"
  WaterMaterials water;
};

struct PackageProp {
  std::string name;
  std::string source;
  std::string size;  // "huge" for the buildings, "medium" for the furniture
  std::string tag;   // "Building", "TrafficLight", "TrafficSign"
};

struct PackageDescriptor {
  std::vector<DescriptorMap> maps;  // the map, once
  std::vector<PackageProp> props{};  // in the order added
};

// The slots of the water rows of the material table with the river and lake materials.
WaterMaterials water_material_slots(std::string_view river, std::string_view lake);

std::string descriptor_json(const PackageDescriptor& descriptor);

}  // namespace korvane::carla
