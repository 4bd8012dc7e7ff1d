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
//   auto package = export_carla_package(map, "out", carla_options_default("Town"),
//                                       {.path = "out/Town.carla.trace.json"});
//   package->labels        {Roads: 12, RoadLines: 30, Sidewalks: 40, Terrain: 2, ...}
//   package->traced        descriptor, .xodr, buildings FBX, manifest, logic, script, textures
//
// The package is an export's output (export/export_output.hpp) written by write_export: every
// file goes whole to a temporary file first and all are renamed into place only once every
// one is complete, the trace last, so a failure, a stop or a kill leaves the package that was
// there before as it was, never one file of each. The big files (the FBX files, the .xodr, the
// OBJ) are made while they are written. The stop check is asked through the mesh build and
// again as those files are made, always on the calling thread.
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
#include "export/export_output.hpp"
#include "export/made_folders.hpp"
#include "export/write_export.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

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
  std::vector<std::string> traced;             // the files the trace lists, in its order
};

struct CarlaPackageOutput {
  // The folders made for the package: taken away again (when empty) unless kept once the
  // output is written, so that a first export that fails leaves no empty folder.
  exports::MadeFolders folders;
  CarlaPackage package;          // its paths under the directory
  exports::ExportOutput output;  // its files by their paths relative to the directory
};

// Checks the names, makes the map folder with its Textures/ and builds what the files hold;
// nothing else is written. The output's trace has the format "carla" and, when written with a
// trace, the .xodr's links and then an "actor:{mesh}" link per light and sign. The map must
// outlive the output. A stop during the mesh build is the stop's sentence. With a thread to
// spare the files that need no mesh of the map (the .xodr, the lights' and signs' layers) are
// started while the meshes are built (exports::write_ahead): `traced` must say whether the
// output is written with a trace.
support::Result<CarlaPackageOutput, CarlaError> carla_package_output(
    const core::Map& map, std::string_view directory, const CarlaExportOptions& options,
    bool traced, support::Cancellation* cancellation = nullptr);

// carla_package_output written by write_export, the trace at `trace.path` when given.
support::Result<CarlaPackage, CarlaError> export_carla_package(
    const core::Map& map, std::string_view directory, const CarlaExportOptions& options,
    const exports::TraceOptions& trace = {}, support::Cancellation* cancellation = nullptr);

// "+proj=tmerc +lat_0={latitude} +lon_0={longitude} +k=1 ..." of the map's origin; a read map
// on a grid of its own keeps its grid's text, as the plain OpenDRIVE export writes it.
std::string carla_georeference(const core::Map& map);

}  // namespace korvane::carla
