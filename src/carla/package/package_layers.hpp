// The furniture side of a CARLA package, written into the map folder: one FBX layer for the
// traffic lights and one for the traffic signs (each only when it has pieces), the furniture
// manifest (always), and the map logic (only with lights). Each layer adds its prop to the
// descriptor's list and each piece an "actor:{mesh}" link to the trace.
//
//   Town_TrafficLights.fbx   the lights' bodies, each followed by its lamps
//   Town_TrafficSigns.fbx    the signs' bodies
//   furniture.manifest       entries with "/Game/{package}/Static/{tag}/{layer}/{layer}_{mesh}"
//   map_logic.carla          one TrafficLightLogic per light
//
// The OpenDRIVE ids and the controllers are computed once by the caller (OpenDriveIds::assign,
// build_controllers) and asked here per piece. Files are written in that order; a failure
// stops the call and leaves what was written, and the props and links appended so far.
//
// The package's writers that read the furniture records stand in carla/package/: the records
// (carla/furniture/) are built on carla/, which must not include them back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_error.hpp"
#include "carla/carla_options.hpp"
#include "carla/furniture/furniture_record.hpp"
#include "carla/map_logic.hpp"
#include "carla/package_descriptor.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::carla {

// The paths written.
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
};

support::Result<PackageLayers, CarlaError> write_furniture_package(
    const core::Map& map, std::string_view folder, const CarlaExportOptions& options,
    const FurnitureLayerInputs& furniture, const opendrive::OpenDriveIds& ids,
    const LightControllers& controllers, std::vector<PackageProp>& props,
    trace::ExportTrace& trace);

// "{folder}/{file}".
std::string package_path(std::string_view folder, std::string_view file);

// The creator text of every FBX of the package: "korvane {version}".
std::string fbx_creator();

// "/Game/{package}/Static/{tag}/{layer}/{layer}_{mesh}": the static mesh CARLA makes of a mesh
// of a prop layer.
std::string prop_asset_path(std::string_view package, std::string_view tag,
                            std::string_view layer, std::string_view mesh);

}  // namespace korvane::carla
