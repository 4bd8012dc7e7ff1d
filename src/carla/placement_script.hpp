// "<package>.py", the script written beside a CARLA package: it copies the package into a
// CARLA UE5 checkout, fetches the textures, runs the checkout's Import.py on this package
// alone, stages the navigation builder, gives the level a sky, stands the props, dresses the
// water and prints the command that starts the simulator on the map.
//
//   placement_script({.name = "Town", .package = "TownPackage", .carla_root = "/opt/carla",
//                     .sun_altitude = 45, .sun_azimuth = -50, ...})
//     -> "#!/usr/bin/env python3\n..." with
//        PACKAGE = "TownPackage"
//        CARLA_ROOT = "/opt/carla"        (None when absent)
//        SUN_ALTITUDE = 45
//        OWN_TEXTURES = False             (use_carla_materials true)
//
// Root and engine paths are Python string literals whatever they hold: \\ \" \t \r \n, every
// other character that does not print as \xNN, \uNNNN or \UNNNNNNNN, and a byte that is not
// UTF-8 as the \udcNN that Python's file-system decoding gives it. A sun angle that is not
// finite is float("nan"), float("inf") or float("-inf"). The script runs commands as argument
// lists (never a shell) and unlinks a symlink it replaces rather than following it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::carla {

struct PlacementValues {
  std::string name;     // the map name (CARLA-safe)
  std::string package;  // the package name (CARLA-safe)
  std::optional<std::string> carla_root;
  std::optional<std::string> engine;
  double sun_altitude = 45.0;
  double sun_azimuth = -50.0;
  bool own_textures = false;  // not use_carla_materials
  bool furniture = false;
  bool water = false;
};

std::string placement_script(const PlacementValues& values);

// The text as a double-quoted Python string literal.
std::string python_string_literal(std::string_view text);
// Shortest decimal without exponent; float("nan"), float("inf"), float("-inf") otherwise.
std::string python_real(double value);

}  // namespace korvane::carla
