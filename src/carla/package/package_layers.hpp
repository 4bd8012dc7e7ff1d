// The furniture side of a CARLA package, as files of the package's export output in the map
// folder: one FBX layer for the traffic lights and one for the traffic signs (each only when it
// has pieces), the furniture manifest (always), and the map logic (only with lights). Each
// layer adds its prop to the descriptor's list; the manifest, when it is written with a trace,
// adds an "actor:{mesh}" link per piece (after the links of the files before it, the .xodr's).
//
//   Town_TrafficLights.fbx   the lights' bodies, each followed by its lamps
//   Town_TrafficSigns.fbx    the signs' bodies
//   furniture.manifest       entries with "/Game/{package}/Static/{tag}/{layer}/{layer}_{mesh}"
//   map_logic.carla          one TrafficLightLogic per light
//
// The OpenDRIVE ids and the controllers are computed once by the caller (OpenDriveIds::assign,
// build_controllers) and asked here per piece. The manifest and the map logic are made here;
// each layer's FBX text is made from its pieces' meshes, read in place, while the file is
// written, asking the stop through the output's relay (ExportOutput::apart) after each mesh.
// Nothing is written to disk here.
//
// The package's writers that read the furniture records stand in carla/package/: the records
// (carla/furniture/) are built on carla/, which must not include them back.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_options.hpp"
#include "carla/furniture/furniture_record.hpp"
#include "carla/map_logic.hpp"
#include "carla/package_descriptor.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "support/cancellation.hpp"
#include "support/stop_relay.hpp"

namespace korvane::carla {

// The files added, by their paths in the output (relative to the package's directory).
struct PackageLayers {
  std::string manifest;
  std::optional<std::string> lights;
  std::optional<std::string> signs;
  std::optional<std::string> map_logic;
};

struct FurnitureLayerInputs {
  std::span<const FurnitureRecord> lights{};
  std::span<const FurnitureRecord> signs{};
  std::span<const core::Mesh> building_props{};  // the buildings prop's meshes, possibly none
  // What keeps the lights and signs where they are until their layers are written: a layer's
  // FBX reads their meshes in place, copying none. None: the caller keeps them until then.
  std::shared_ptr<const void> owner{};
};

// The files of the furniture under the map folder (the options' name), in two halves, for a
// caller that makes the layers before the buildings props are known. The lights' and the
// signs' FBX layers (each only when it has pieces) added to `files`, their props to `props`
// and their paths to `layers`:
void furniture_layer_files(const CarlaExportOptions& options,
                           const FurnitureLayerInputs& furniture,
                           const std::shared_ptr<support::StopRelay>& relay,
                           std::vector<PackageProp>& props, PackageLayers& layers,
                           std::vector<exports::OutputFile>& files);
// and the manifest (always) and the map logic (with lights), their paths to `layers`.
void furniture_manifest_files(const core::Map& map, const CarlaExportOptions& options,
                              const FurnitureLayerInputs& furniture,
                              const opendrive::OpenDriveIds& ids,
                              const LightControllers& controllers, PackageLayers& layers,
                              std::vector<exports::OutputFile>& files);

// "{folder}/{file}".
std::string package_path(std::string_view folder, std::string_view file);

// A package file at `path` (relative to the package's directory) whose FBX text is made from
// `meshes` while it is written, the stop asked through `relay` (none: never) after each mesh; a
// stop ends the file with the stop's sentence.
exports::OutputFile package_fbx_file(std::string path,
                                     std::shared_ptr<const std::vector<core::Mesh>> meshes,
                                     std::shared_ptr<support::StopRelay> relay, bool listed);


// The creator text of every FBX of the package: "korvane {version}".
std::string fbx_creator();

// "/Game/{package}/Static/{tag}/{layer}/{layer}_{mesh}": the static mesh CARLA makes of a mesh
// of a prop layer.
std::string prop_asset_path(std::string_view package, std::string_view tag,
                            std::string_view layer, std::string_view mesh);

}  // namespace korvane::carla
