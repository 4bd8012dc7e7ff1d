// The one error of the CARLA package export and of the point-cloud map export. Its message()
// is the whole sentence the user sees. Its own kinds are below; a geometry kernel's failure, a
// file that cannot be written, a point that cannot be put in the Lanelet2 frame (a
// georeference that fails) and a value a file cannot hold are the kinds every export shares
// (exports::ExportError), carried as Shared.
//
//   CarlaError::name("the map has no name").message()
//     -> "the map cannot be named for CARLA: the map has no name. Every mesh in the FBX is ..."
//   CarlaError(exports::ExportError::file("out/Town/furniture.manifest", error)).message()
//     -> "out/Town/furniture.manifest: Permission denied (os error 13)"
#pragma once

#include <cstdint>
#include <string>

#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "core/mesh/mesh_check.hpp"
#include "export/export_error.hpp"

namespace korvane::carla {

struct CarlaError {
  enum class Kind : std::uint8_t {
    Name,        // "the map cannot be named for CARLA: {}. Every mesh ..."
    OpenDrive,   // "the OpenDRIVE beside the meshes could not be written: {}. A CARLA map ..."
    Descriptor,  // "the package descriptor is malformed: {}"
    Shared,      // a kind every export shares
  };

  Kind kind = Kind::Shared;
  std::string text;             // the own kinds
  exports::ExportError shared;  // Shared

  CarlaError() = default;
  CarlaError(exports::ExportError error) : kind(Kind::Shared), shared(std::move(error)) {}
  // A geometry kernel's failure passed on (KORVANE_TRY).
  CarlaError(core::GeometryError error) : CarlaError(exports::ExportError(error)) {}

  static CarlaError name(std::string reason) { return {Kind::Name, std::move(reason)}; }
  static CarlaError opendrive(std::string inner) { return {Kind::OpenDrive, std::move(inner)}; }
  static CarlaError descriptor(std::string description) {
    return {Kind::Descriptor, std::move(description)};
  }
  // "a point of the point-cloud map could not be put in the Lanelet2 map's frame: {inner}",
  // a georeference that fails.
  static CarlaError projection(std::string inner) {
    return exports::ExportError::georeference(
        "a point of the point-cloud map could not be put in the Lanelet2 map's frame",
        std::move(inner));
  }

  // The display text.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

  friend bool operator==(const CarlaError&, const CarlaError&) = default;

 private:
  CarlaError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

// A mesh's number that is not finite (a position_not_finite or uv_not_finite error), refusing
// `what` (a file's path, "the point-cloud map") as the value a file cannot hold, naming the
// mesh, its map element and the coordinate: "Town/Town.fbx cannot be written: vertex 3 of mesh
// Town_Road_Road_0 (of road/main) has the z NaN, and every number it holds must be finite".
exports::ExportError mesh_number_refusal(std::string_view what, const core::MeshError& error);

}  // namespace korvane::carla
