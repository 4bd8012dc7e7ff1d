// The CARLA UE5 asset package of a built map, written into `directory`:
//
//   <directory>/<package>.json                 the descriptor CARLA's Import.py reads
//   <directory>/<package>.py                   the placement script, executable
//   <directory>/<name>/<name>.fbx              every mesh of the map (buildings when in_map)
//   <directory>/<name>/<name>.xodr             geo-referenced, signals where the props stand
//   <directory>/<name>/<name>_Buildings.fbx    buildings props, when there are buildings
//   <directory>/<name>/<name>_Traffic*.fbx, furniture.manifest, map_logic.carla
//   <directory>/<name>/<name>.obj              the navigation OBJ
//   <directory>/<name>/Textures/polyhaven.manifest, CREDITS.md
//
//   auto package = export_carla_package(map, "out", carla_options_default("Town"));
//   package->labels        {Roads: 12, RoadLines: 30, Sidewalks: 40, Terrain: 2, ...}
//   package->trace.files   descriptor, .xodr, buildings FBX, manifest, logic, script, textures
//
// Files are written in that fixed order (the map's FBX first), each whole; the first failure
// ends the export and leaves what was written before it. The trace file itself is the
// caller's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_classes.hpp"
#include "carla/carla_error.hpp"
#include "carla/carla_options.hpp"
#include "carla/texture_manifest.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::carla {

struct CarlaPackage {
  std::string descriptor;
  std::string fbx;
  std::string xodr;
  std::vector<TextureFetch> textures_to_fetch;  // those whose file is not in the map folder yet
  std::string script;
  std::string obj;
  std::optional<std::string> props;      // <name>_Buildings.fbx when written
  std::optional<std::string> furniture;  // furniture.manifest when written
  std::optional<std::string> map_logic;  // map_logic.carla when written
  std::uint64_t lights = 0;
  std::uint64_t signs = 0;
  std::uint64_t meshes = 0;     // of the map's FBX
  std::uint64_t triangles = 0;  // over those meshes
  std::map<CarlaLabel, std::uint64_t> labels;  // by the label's order; labels counted only
  trace::ExportTrace trace;
};

support::Result<CarlaPackage, CarlaError> export_carla_package(const core::Map& map,
                                                               std::string_view directory,
                                                               const CarlaExportOptions& options);

// "+proj=tmerc +lat_0={latitude} +lon_0={longitude} +k=1 ..." of the map's origin.
std::string carla_georeference(const core::Map& map);

}  // namespace korvane::carla
