// What a Map object holds.
#pragma once

#include <optional>
#include <string>

#include "module/bind/values.hpp"

namespace korvane::module {

struct MapState {
  // The constructor's arguments, as converted.
  std::optional<std::string> name;
  std::optional<bind::Vec3> origin;  // latitude, longitude, altitude
  std::string projection;
  std::string handedness;
  double sampling = 2.0;
};

}  // namespace korvane::module
