// The one error of the CARLA package export and of the point-cloud map export. Its message()
// is the whole sentence the user sees.
//
//   CarlaError::name("the map has no name").message()
//     -> "the map cannot be named for CARLA: the map has no name. Every mesh in the FBX is ..."
//   CarlaError::message_text("out/Town/furniture.manifest: Permission denied (os error 13)")
//     -> the text unchanged
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"

namespace korvane::carla {

struct CarlaError {
  enum class Kind : std::uint8_t {
    Geometry,    // the geometry error's own text
    Name,        // "the map cannot be named for CARLA: {}. Every mesh ..."
    OpenDrive,   // "the OpenDRIVE beside the meshes could not be written: {}. A CARLA map ..."
    Descriptor,  // "the package descriptor is malformed: {}"
    Message,     // the text unchanged: a file write's "{path}: {system text}", or the system's
    Projection,  // "a point of the point-cloud map could not be put in the Lanelet2 map's ..."
  };

  Kind kind = Kind::Message;
  core::GeometryError geometry;  // Geometry
  std::string text;              // every other kind

  CarlaError() = default;
  // A geometry kernel's failure passed on (KORVANE_TRY).
  CarlaError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}

  static CarlaError name(std::string reason) { return {Kind::Name, std::move(reason)}; }
  static CarlaError opendrive(std::string inner) { return {Kind::OpenDrive, std::move(inner)}; }
  static CarlaError descriptor(std::string description) {
    return {Kind::Descriptor, std::move(description)};
  }
  static CarlaError message_text(std::string text) { return {Kind::Message, std::move(text)}; }
  static CarlaError projection(std::string inner) { return {Kind::Projection, std::move(inner)}; }

  // The display text.
  std::string message() const;

  friend bool operator==(const CarlaError&, const CarlaError&) = default;

 private:
  CarlaError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

}  // namespace korvane::carla
