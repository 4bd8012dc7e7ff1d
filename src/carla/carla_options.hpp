// The settings of a CARLA export: what the mesh builders, the package writer, the CARLA
// warnings and the point-cloud map read. carla_options_default makes them for a map name;
// the Python layer then sets what its caller passed.
//
//   CarlaExportOptions options = carla_options_default("Town 01");
//   options.name                       -> "Town_01"
//   options.package                    -> "Town_01Package"
//   options.surface.kerb_height        -> 0.15
//   options.furniture->pole_spacing    -> 1.0
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/mesh/surface_options.hpp"

namespace korvane::carla {

using core::SurfaceOptions;

// The fourteen furniture values, in this order (metres, the last three seconds).
struct FurnitureSettings {
  double pole_setback = 0.6;
  double light_pole_radius = 0.14;
  double arm_radius = 0.07;
  double arm_overhang = 0.5;
  double head_width = 0.38;
  double head_depth = 0.3;
  double lamp_diameter = 0.3;
  double sign_pole_radius = 0.04;
  double plate_size = 0.7;
  double sign_setback = 2.0;
  double pole_spacing = 1.0;
  double green_duration = 10.0;
  double amber_duration = 3.0;
  double red_duration = 2.0;

  friend bool operator==(const FurnitureSettings&, const FurnitureSettings&) = default;
};

// Where the buildings go: meshes in the map, props beside it, or nowhere. Building meshes are
// made only for InMap.
enum class BuildingsPlacement : std::uint8_t { InMap = 0, Props = 1, Omitted = 2 };

inline constexpr std::string_view kRiverMaterial =
    "/Water/Materials/WaterSurface/Water_Material_River";
inline constexpr std::string_view kLakeMaterial =
    "/Water/Materials/WaterSurface/Water_Material_Lake";

struct CarlaExportOptions {
  // Lights and signs are made only when present; it also gives the lights' timing.
  std::optional<FurnitureSettings> furniture = FurnitureSettings{};
  std::string package;  // "{name}Package" by default
  std::string name;     // the CARLA-safe map name: the first word of every mesh name
  std::string river_material{kRiverMaterial};
  std::string lake_material{kLakeMaterial};
  std::optional<std::string> carla_root;
  std::optional<std::string> engine;
  SurfaceOptions surface;
  double sun_altitude = 45.0;   // degrees
  double sun_azimuth = -50.0;   // degrees
  bool use_carla_materials = true;
  BuildingsPlacement buildings = BuildingsPlacement::InMap;

  friend bool operator==(const CarlaExportOptions&, const CarlaExportOptions&) = default;
};

// The defaults for a map of that name: `name` its CARLA-safe form, `package` that followed by
// "Package", everything else as above.
CarlaExportOptions carla_options_default(std::string_view map_name);

}  // namespace korvane::carla
