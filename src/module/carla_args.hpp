// The options every CARLA-related Map method shares (export_carla, carla_warnings,
// export_pointcloud_map), laid over carla_options_default once the map is built.
//
//   KORVANE_TRY_ASSIGN(CarlaArgsResult made, carla_options_from_args(map, {.name = "3 lanes"}));
//   made.options.name     -> "M3_lanes"
//   made.options.package  -> "M3_lanesPackage"
#pragma once

#include <optional>
#include <string>

#include "carla/carla_options.hpp"
#include "core/map/map.hpp"
#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"

namespace korvane::module {

struct CarlaArgs {
  std::optional<std::string> name;
  std::optional<std::string> package;
  std::optional<std::string> buildings;
  std::optional<bool> use_carla_materials;
  std::optional<double> kerb_height;
  std::optional<double> verge_width;
  std::optional<double> ground_extent;
  std::optional<bool> furniture;  // false removes the lights and signs
};

struct CarlaArgsResult {
  const core::Map* map = nullptr;  // built
  carla::CarlaExportOptions options;
};

// The map's build error as it is; then ValueError for a `buildings` word it does not know.
// The numbers were held to their ranges as they were converted (lengths not below zero).
support::Result<CarlaArgsResult, bind::PyError> carla_options_from_args(MapState& state,
                                                                        const CarlaArgs& args);

// The placement a `buildings` word selects (ASCII case ignored, nothing trimmed); none for none.
support::Result<std::optional<carla::BuildingsPlacement>, bind::PyError> carla_buildings_word(
    const std::optional<std::string>& word);

}  // namespace korvane::module
