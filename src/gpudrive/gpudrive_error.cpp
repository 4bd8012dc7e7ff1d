/*
 * Builds the display sentence of a GPUDrive error and adds a place to shared errors. The format's
 * own kinds wrap their text in a fixed sentence, while Shared leaves the switch and lets the
 * carried error speak.
 */
#include "gpudrive/gpudrive_error.hpp"

#include <utility>

#include "export/geometry_place.hpp"
#include "support/format.hpp"

namespace korvane::gpudrive {

std::string GpuDriveError::message() const {
  switch (kind) {
    case Kind::NoRoute:
      return support::format(
          "no agent route could be found: {}. A GPUDrive scene is a map and the agents driving "
          "it; a scene with no objects loads, but there is nothing in it to control",
          text);
    case Kind::Unusable:
      return support::format("the scenario is unusable: {}", text);
    case Kind::Malformed:
      return support::format("the GPUDrive scene is malformed: {}", text);
    case Kind::Shared:
      break;
  }
  return shared.message();
}

GpuDriveError said_at(GpuDriveError error, std::string_view place) {
  // The format's own kinds carry no shared error to add a place to.
  if (error.kind != GpuDriveError::Kind::Shared) return error;
  return GpuDriveError(exports::said_at(std::move(error.shared), place));
}

}  // namespace korvane::gpudrive
