// Files of the CARLA package on disk: each written whole (created or truncated, 0666 before
// the umask), the placement script made executable, and the "./{folder}/{file}" form of the
// descriptor's paths.
//
//   write_package_file("out/Town/furniture.manifest", text)
//     -> error "out/Town/furniture.manifest: Permission denied (os error 13)"
//   package_relative_path("Town", "Town.fbx")   -> "./Town/Town.fbx"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_error.hpp"
#include "support/result.hpp"

namespace korvane::carla {

// A failure is CarlaError Message "{path}: {system text}".
support::Result<void, CarlaError> write_package_file(std::string_view path,
                                                     std::string_view bytes);
// The pieces one after another (fbx_document_pieces), never joined in memory.
support::Result<void, CarlaError> write_package_file(std::string_view path,
                                                     const std::vector<std::string>& pieces);

// Adds the three execute bits (0111) to the file's permission bits. A failure is CarlaError
// Message holding the system's text alone.
support::Result<void, CarlaError> make_executable(std::string_view path);

std::string package_relative_path(std::string_view folder, std::string_view file);

}  // namespace korvane::carla
