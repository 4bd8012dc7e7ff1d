// The "./{folder}/{file}" form of every path the package's descriptor gives.
//
//   package_relative_path("Town", "Town.fbx")   -> "./Town/Town.fbx"
#pragma once

#include <string>
#include <string_view>

namespace korvane::carla {

std::string package_relative_path(std::string_view folder, std::string_view file);

}  // namespace korvane::carla
