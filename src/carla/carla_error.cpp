/*
 * Builds the sentences a CARLA export failure shows: its own kinds wrap `text` in a fixed
 * explanation, while a shared kind lets the carried export error speak.
 */
#include "carla/carla_error.hpp"

#include "support/format.hpp"

namespace korvane::carla {

std::string CarlaError::message() const {
  switch (kind) {
    case Kind::Name:
      return support::format(
          "the map cannot be named for CARLA: {}. Every mesh in the FBX is named after the map, "
          "and CARLA reads those names to decide what each mesh is",
          text);
    case Kind::OpenDrive:
      return support::format(
          "the OpenDRIVE beside the meshes could not be written: {}. A CARLA map is an .fbx and "
          "an .xodr of the same name; the mesh alone is scenery",
          text);
    case Kind::Descriptor:
      return support::format("the package descriptor is malformed: {}", text);
    // Leaves the switch for the shared error's message; `text` plays no part in this kind.
    case Kind::Shared:
      break;
  }
  return shared.message();
}

exports::ExportError mesh_number_refusal(std::string_view what, const core::MeshError& error) {
  // The mesh, coordinate and number are passed on beside the sentence as well as within it.
  return exports::ExportError::unrepresentable(
      error.mesh, std::string(error.coordinate()), error.number,
      support::format("{} cannot be written: {}, and every number it holds must be finite", what,
                      error.message()));
}

}  // namespace korvane::carla
