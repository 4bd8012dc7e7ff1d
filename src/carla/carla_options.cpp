/*
 * Starts from the struct's defaults and derives the package name from the cleaned map name.
 */
#include "carla/carla_options.hpp"

#include <utility>

#include "carla/carla_names.hpp"

namespace korvane::carla {

CarlaExportOptions carla_options_default(std::string_view map_name) {
  CarlaExportOptions options;
  options.name = carla_safe_name(map_name);
  options.package = options.name + "Package";
  return options;
}

}  // namespace korvane::carla
